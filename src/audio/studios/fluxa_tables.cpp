// Parameter and factory preset tables of Fluxa.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/fluxa.h"

namespace lyrabox {

namespace {

// Both oscillators share this list: the Osc 1 Wave and Osc 2 Wave rows each point here, so the
// position of a name is its stored value. Their range of 0 to 6 covers exactly these seven names
// and agrees with Fluxa::wave_count. Adding a name means raising all three together, and
// reordering names relabels the numbers already stored in the presets, where 5.0 reads as Hollow
// Pad.
constexpr std::string_view kFluxaOptions0[] = {"Analog Saw", "Square", "Triangle", "Sine", "Organ", "Hollow Pad", "Nasal Reed"};
// The number in each list's name is the index of the parameter that uses it, here UnisonVoices at
// 6. The stored value is the position, not a voice count: 1.0 selects 2x.
constexpr std::string_view kFluxaOptions6[] = {"Off", "2x"};
// Positions 0 to 2 match the Filter Mode range. Every factory preset stores 0.0 here, so none of
// them exercises the other two modes.
constexpr std::string_view kFluxaOptions8[] = {"Low Pass", "High Pass", "Band Pass"};

}  // namespace

// Row order must follow Fluxa::Param, because the engine reads values by that index: Cutoff is
// enumerator 9 and the tenth row. Moving a row means moving the enumerator and that column in
// every preset. Too many rows fail to compile, but a missing one does not: later rows shift up and
// the last entry is left value-initialized. The extern declaration in the header gives this const
// array external linkage.
const std::array<ParamSpec, 24> kFluxaParamSpecs = {{
    {ParamKind::Choice, "Osc 1 Wave", 0.0f, 6.0f, kFluxaOptions0},
    {ParamKind::Bipolar, "Osc 1 Octave", -2.0f, 2.0f},
    {ParamKind::Unit, "Osc 1 Level", 0.0f, 1.0f},
    {ParamKind::Choice, "Osc 2 Wave", 0.0f, 6.0f, kFluxaOptions0},
    {ParamKind::Bipolar, "Osc 2 Octave", -2.0f, 2.0f},
    {ParamKind::Unit, "Osc 2 Level", 0.0f, 1.0f},
    {ParamKind::Choice, "Unison Voices", 0.0f, 1.0f, kFluxaOptions6},
    {ParamKind::Unit, "Detune Spread", 0.0f, 1.0f},
    {ParamKind::Choice, "Filter Mode", 0.0f, 2.0f, kFluxaOptions8},
    {ParamKind::Frequency, "Cutoff", 60.0f, 12000.0f},
    {ParamKind::Ratio, "Resonance", 0.4f, 12.0f},
    {ParamKind::Unit, "Filter Env Amount", 0.0f, 1.0f},
    {ParamKind::Unit, "Drive", 0.0f, 1.0f},
    {ParamKind::Time, "Amp Attack", 0.001f, 3.0f},
    {ParamKind::Time, "Amp Decay", 0.001f, 3.0f},
    {ParamKind::Unit, "Amp Sustain", 0.0f, 1.0f},
    {ParamKind::Time, "Amp Release", 0.001f, 4.0f},
    {ParamKind::Time, "Filter Attack", 0.001f, 3.0f},
    {ParamKind::Time, "Filter Decay", 0.001f, 3.0f},
    {ParamKind::Unit, "Filter Sustain", 0.0f, 1.0f},
    {ParamKind::Time, "Filter Release", 0.001f, 4.0f},
    {ParamKind::Unit, "Chorus", 0.0f, 1.0f},
    {ParamKind::Time, "Glide", 0.001f, 0.4f},
    {ParamKind::Unit, "Pan Spread", 0.0f, 1.0f},
}};

// Each entry is a name, a category and 24 plain numbers in Fluxa::Param order, with choices stored
// as whole floats. Sub Gravity starts 0, -1, 0.9, then 1, -2, 0.5: an Analog Saw one octave down
// at level 0.9 over a Square two octaves down at 0.5. Its tenth number, 320, is the cutoff.
// Concert Bell and Harp Whispers set Amp Sustain to 0, so a held note dies away over its long
// decay.
const std::array<StudioPreset, 16> kFluxaPresets = {{
    {"Sub Gravity", "Bass", {0.0f, -1.0f, 0.9f, 1.0f, -2.0f, 0.5f, 0.0f, 0.02f, 0.0f, 320.0f, 3.0f, 0.7f, 0.35f, 0.004f, 0.18f, 0.35f, 0.12f, 0.003f, 0.1f, 0.1f, 0.06f, 0.05f, 0.0f, 0.0f}},
    {"Analog Rake", "Bass", {0.0f, -1.0f, 0.8f, 0.0f, 0.0f, 0.55f, 1.0f, 0.12f, 0.0f, 520.0f, 4.5f, 0.85f, 0.45f, 0.003f, 0.25f, 0.25f, 0.1f, 0.002f, 0.14f, 0.15f, 0.08f, 0.0f, 0.0f, 0.15f}},
    {"Digital House", "Bass", {1.0f, -1.0f, 0.85f, 3.0f, -1.0f, 0.4f, 0.0f, 0.05f, 0.0f, 700.0f, 2.5f, 0.6f, 0.25f, 0.002f, 0.15f, 0.15f, 0.08f, 0.001f, 0.1f, 0.05f, 0.05f, 0.15f, 0.0f, 0.35f}},
    {"Reese Growl", "Bass", {0.0f, -1.0f, 0.75f, 0.0f, -1.0f, 0.6f, 1.0f, 0.35f, 0.0f, 480.0f, 6.0f, 0.4f, 0.3f, 0.01f, 0.4f, 0.5f, 0.35f, 0.01f, 0.3f, 0.4f, 0.25f, 0.2f, 0.0f, 0.5f}},
    {"Aurora Silk", "Pad", {5.0f, 0.0f, 0.6f, 6.0f, 0.0f, 0.6f, 1.0f, 0.18f, 0.0f, 2600.0f, 1.5f, 0.3f, 0.05f, 0.9f, 0.5f, 0.8f, 1.4f, 0.8f, 0.6f, 0.7f, 0.9f, 0.55f, 0.0f, 0.6f}},
    {"Glass Cathedral", "Pad", {6.0f, 0.0f, 0.55f, 5.0f, 1.0f, 0.5f, 1.0f, 0.22f, 0.0f, 3400.0f, 2.0f, 0.25f, 0.0f, 1.2f, 0.6f, 0.85f, 1.8f, 1.0f, 0.7f, 0.75f, 1.1f, 0.65f, 0.0f, 0.75f}},
    {"Velvet Choir", "Pad", {5.0f, 0.0f, 0.6f, 3.0f, 0.0f, 0.35f, 1.0f, 0.15f, 0.0f, 2200.0f, 1.2f, 0.2f, 0.0f, 0.7f, 0.4f, 0.85f, 1.2f, 0.5f, 0.4f, 0.8f, 0.7f, 0.6f, 0.0f, 0.5f}},
    {"Solar Drift", "Pad", {4.0f, 1.0f, 0.5f, 5.0f, 0.0f, 0.6f, 1.0f, 0.3f, 0.0f, 1900.0f, 3.0f, 0.45f, 0.1f, 1.0f, 0.8f, 0.7f, 1.6f, 0.9f, 1.0f, 0.6f, 1.0f, 0.7f, 0.0f, 0.8f}},
    {"Concert Bell", "Keys", {3.0f, 0.0f, 0.9f, 5.0f, 1.0f, 0.25f, 0.0f, 0.05f, 0.0f, 5200.0f, 1.0f, 0.15f, 0.0f, 0.002f, 1.4f, 0.0f, 0.9f, 0.001f, 0.5f, 0.0f, 0.3f, 0.3f, 0.0f, 0.3f}},
    {"Vintage E-Piano", "Keys", {3.0f, 0.0f, 0.85f, 4.0f, 1.0f, 0.2f, 0.0f, 0.04f, 0.0f, 3600.0f, 1.5f, 0.25f, 0.08f, 0.003f, 0.9f, 0.25f, 0.4f, 0.002f, 0.35f, 0.1f, 0.2f, 0.4f, 0.0f, 0.2f}},
    {"Crystal Clav", "Keys", {1.0f, 0.0f, 0.7f, 0.0f, 1.0f, 0.45f, 0.0f, 0.06f, 0.0f, 4200.0f, 2.2f, 0.35f, 0.15f, 0.002f, 0.5f, 0.2f, 0.25f, 0.001f, 0.2f, 0.1f, 0.12f, 0.2f, 0.0f, 0.3f}},
    {"Dream Pluck", "Keys", {0.0f, 0.0f, 0.6f, 3.0f, 1.0f, 0.4f, 1.0f, 0.1f, 0.0f, 3000.0f, 2.0f, 0.4f, 0.1f, 0.003f, 0.7f, 0.2f, 0.5f, 0.002f, 0.3f, 0.15f, 0.2f, 0.45f, 0.0f, 0.4f}},
    {"String Ensemble", "Orchestral", {5.0f, 0.0f, 0.65f, 0.0f, 0.0f, 0.4f, 1.0f, 0.16f, 0.0f, 2900.0f, 1.0f, 0.25f, 0.0f, 0.35f, 0.3f, 0.85f, 0.8f, 0.3f, 0.25f, 0.8f, 0.5f, 0.5f, 0.0f, 0.55f}},
    {"Brass Fanfare", "Orchestral", {5.0f, 0.0f, 0.75f, 0.0f, 0.0f, 0.35f, 1.0f, 0.1f, 0.0f, 2400.0f, 3.5f, 0.75f, 0.2f, 0.06f, 0.25f, 0.75f, 0.3f, 0.05f, 0.22f, 0.7f, 0.2f, 0.2f, 0.0f, 0.3f}},
    {"Harp Whispers", "Orchestral", {2.0f, 0.0f, 0.8f, 3.0f, 1.0f, 0.2f, 0.0f, 0.05f, 0.0f, 4600.0f, 1.0f, 0.1f, 0.0f, 0.002f, 1.8f, 0.0f, 1.2f, 0.001f, 0.7f, 0.0f, 0.5f, 0.35f, 0.0f, 0.45f}},
    {"Cathedral Horn", "Orchestral", {6.0f, 0.0f, 0.7f, 5.0f, 0.0f, 0.3f, 1.0f, 0.12f, 0.0f, 1800.0f, 2.0f, 0.5f, 0.12f, 0.12f, 0.5f, 0.8f, 0.9f, 0.12f, 0.4f, 0.75f, 0.6f, 0.6f, 0.0f, 0.5f}},
}};

}  // namespace lyrabox
