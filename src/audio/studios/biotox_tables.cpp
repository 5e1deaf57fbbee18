// Parameter and factory preset tables of Biotox.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/biotox.h"

namespace lyrabox {

namespace {

// The position in this list is the stored value of the Wave choice, so "Square" is 4. The six
// names cover the range 0 to 5 given in its row below and match wave_count, so a new table needs
// changes in all three places.
constexpr std::string_view kBiotoxOptions0[] = {"Saw Stack", "Hollow", "Nasal", "Organ", "Square", "Sine"};
// Labels for the Unison values 0, 1 and 2, in that order.
constexpr std::string_view kBiotoxOptions5[] = {"Off", "2x", "3x"};

}  // namespace

// Rows must stay in the order of Biotox::Param, because a parameter is read by its enum position.
// Cutoff, for instance, is enumerator 9 and therefore the tenth row here. Moving a row alone would
// make the engine read another parameter's value.
const std::array<ParamSpec, 24> kBiotoxParamSpecs = {{
    {ParamKind::Choice, "Wave", 0.0f, 5.0f, kBiotoxOptions0},
    {ParamKind::Unit, "Wave Morph", 0.0f, 1.0f},
    {ParamKind::Unit, "Wave Level", 0.0f, 1.0f},
    {ParamKind::Ratio, "FM Ratio", 0.5f, 8.0f},
    {ParamKind::Unit, "FM Depth", 0.0f, 1.0f},
    {ParamKind::Choice, "Unison", 0.0f, 2.0f, kBiotoxOptions5},
    {ParamKind::Unit, "Super Spread", 0.0f, 1.0f},
    {ParamKind::Unit, "Sub Level", 0.0f, 1.0f},
    {ParamKind::Unit, "Noise Level", 0.0f, 1.0f},
    {ParamKind::Frequency, "Cutoff", 80.0f, 12000.0f},
    {ParamKind::Ratio, "Resonance", 0.4f, 10.0f},
    {ParamKind::Unit, "Filter Env", 0.0f, 1.0f},
    {ParamKind::Unit, "Bitcrush", 0.0f, 1.0f},
    {ParamKind::Unit, "Drive", 0.0f, 1.0f},
    {ParamKind::Time, "Attack", 0.001f, 3.0f},
    {ParamKind::Time, "Decay", 0.001f, 3.0f},
    {ParamKind::Unit, "Sustain", 0.0f, 1.0f},
    {ParamKind::Time, "Release", 0.001f, 4.0f},
    {ParamKind::Unit, "Punch", 0.0f, 1.0f},
    {ParamKind::Unit, "Delay Mix", 0.0f, 1.0f},
    {ParamKind::Unit, "Delay Feedback", 0.0f, 1.0f},
    {ParamKind::Time, "Delay Time", 0.001f, 0.9f},
    {ParamKind::Bipolar, "Octave", -2.0f, 2.0f},
    {ParamKind::Unit, "Stereo Width", 0.0f, 1.0f},
}};

// Each preset lists its 24 values in the order of the rows above, in the same units. In "Bio Bass
// Attack" the value at index 9 is a cutoff of 950 and the one at index 22 an octave of -1.
// Inserting a parameter shifts every later value in all five presets.
const std::array<StudioPreset, 5> kBiotoxPresets = {{
    {"Bio Bass Attack", "Bass", {0.0f, 0.35f, 0.85f, 2.0f, 0.35f, 0.0f, 0.15f, 0.5f, 0.05f, 950.0f, 5.0f, 0.85f, 0.15f, 0.35f, 0.002f, 0.2f, 0.3f, 0.1f, 0.55f, 0.0f, 0.0f, 0.25f, -1.0f, 0.25f}},
    {"Toxic Stab", "Pluck", {1.0f, 0.55f, 0.75f, 4.0f, 0.45f, 1.0f, 0.25f, 0.15f, 0.0f, 2600.0f, 4.0f, 0.6f, 0.2f, 0.25f, 0.002f, 0.25f, 0.15f, 0.18f, 0.45f, 0.15f, 0.3f, 0.22f, 0.0f, 0.4f}},
    {"Hybrid Growl", "Bass", {2.0f, 0.75f, 0.7f, 1.5f, 0.65f, 1.0f, 0.35f, 0.4f, 0.08f, 680.0f, 7.0f, 0.9f, 0.35f, 0.45f, 0.004f, 0.35f, 0.45f, 0.15f, 0.35f, 0.0f, 0.0f, 0.3f, -1.0f, 0.5f}},
    {"Radio Lead", "Lead", {3.0f, 0.45f, 0.65f, 3.0f, 0.25f, 1.0f, 0.2f, 0.1f, 0.12f, 3400.0f, 3.0f, 0.5f, 0.45f, 0.2f, 0.005f, 0.3f, 0.65f, 0.3f, 0.2f, 0.2f, 0.35f, 0.28f, 0.0f, 0.55f}},
    {"Mutant Keys", "Keys", {4.0f, 0.5f, 0.6f, 2.0f, 0.4f, 0.0f, 0.1f, 0.2f, 0.02f, 4200.0f, 2.0f, 0.4f, 0.1f, 0.1f, 0.003f, 0.8f, 0.25f, 0.5f, 0.15f, 0.25f, 0.25f, 0.35f, 0.0f, 0.3f}},
}};

}  // namespace lyrabox
