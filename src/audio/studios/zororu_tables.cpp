// Parameter and factory preset tables of Zororu.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/zororu.h"

#include <string_view>

namespace lyrabox {

namespace {
}  // namespace

// Rows follow the order of Zororu::Param, whose values index values_ throughout the engine;
// swapping two rows would put a label and range on the wrong parameter. The array size is fixed at
// 24, so an extra row fails to compile, but a missing one leaves an empty spec at the end. Octave
// counts octaves, which note_on turns into semitones by multiplying by 12.
const std::array<ParamSpec, 24> kZororuParamSpecs = {{
    {ParamKind::Unit, "Pulse / Saw Blend", 0.0f, 1.0f},
    {ParamKind::Unit, "Saw Level", 0.0f, 1.0f},
    {ParamKind::Unit, "Sub Level", 0.0f, 1.0f},
    {ParamKind::Unit, "PWM Width", 0.0f, 1.0f},
    {ParamKind::Frequency, "Highpass", 20.0f, 800.0f},
    {ParamKind::Frequency, "Cutoff", 80.0f, 12000.0f},
    {ParamKind::Ratio, "Resonance", 0.4f, 10.0f},
    {ParamKind::Unit, "Filter Env", 0.0f, 1.0f},
    {ParamKind::Time, "Amp Attack", 0.001f, 3.0f},
    {ParamKind::Time, "Amp Decay", 0.001f, 3.0f},
    {ParamKind::Unit, "Amp Sustain", 0.0f, 1.0f},
    {ParamKind::Time, "Amp Release", 0.001f, 4.0f},
    {ParamKind::Time, "Flt Attack", 0.001f, 3.0f},
    {ParamKind::Time, "Flt Decay", 0.001f, 3.0f},
    {ParamKind::Unit, "Flt Sustain", 0.0f, 1.0f},
    {ParamKind::Time, "Flt Release", 0.001f, 4.0f},
    {ParamKind::Unit, "Chorus Mix", 0.0f, 1.0f},
    {ParamKind::Frequency, "Chorus Rate", 0.2f, 6.0f},
    {ParamKind::Unit, "Chorus Depth", 0.0f, 1.0f},
    {ParamKind::Unit, "Overdrive", 0.0f, 1.0f},
    {ParamKind::Frequency, "Vibrato Rate", 0.5f, 12.0f},
    {ParamKind::Unit, "Vibrato Depth", 0.0f, 1.0f},
    {ParamKind::Bipolar, "Octave", -2.0f, 1.0f},
    {ParamKind::Unit, "Stereo Spread", 0.0f, 1.0f},
}};

// load_preset copies each row straight into values_, so the numbers must keep the order of the
// specs. These are the plain settings; an Exo engine alters cutoff, resonance and overdrive after
// the copy. The last row must stay at index 3, because preset_name picks it by that number to
// avoid adding a second "Exo " to its name.
const std::array<StudioPreset, 4> kZororuPresets = {{
    {"Classic Strings", "Strings", {0.5f, 0.75f, 0.15f, 0.1f, 0.05f, 2600.0f, 1.2f, 0.25f, 0.12f, 0.25f, 0.8f, 0.7f, 0.14f, 0.3f, 0.7f, 0.55f, 0.55f, 0.8f, 0.4f, 0.0f, 5.6f, 0.04f, 0.0f, 0.5f}},
    {"Synth Pop Brass", "Brass", {0.35f, 0.8f, 0.2f, 0.05f, 0.0f, 1900.0f, 2.8f, 0.7f, 0.02f, 0.2f, 0.7f, 0.2f, 0.02f, 0.25f, 0.65f, 0.15f, 0.2f, 0.6f, 0.3f, 0.12f, 0.0f, 0.0f, 0.0f, 0.35f}},
    {"Crystal Poly Pad", "Pad", {0.6f, 0.65f, 0.25f, 0.2f, 0.08f, 3200.0f, 1.0f, 0.2f, 0.4f, 0.35f, 0.85f, 1.1f, 0.45f, 0.4f, 0.75f, 0.9f, 0.65f, 0.5f, 0.45f, 0.0f, 6.0f, 0.05f, 0.0f, 0.65f}},
    {"Exo Burn Lead", "Lead", {0.3f, 0.85f, 0.3f, 0.15f, 0.0f, 1500.0f, 4.5f, 0.85f, 0.01f, 0.18f, 0.6f, 0.18f, 0.01f, 0.2f, 0.6f, 0.12f, 0.15f, 0.7f, 0.35f, 0.55f, 5.5f, 0.06f, -1.0f, 0.3f}},
}};

}  // namespace lyrabox
