// Parameter and factory preset tables of Savor.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/savor.h"

namespace lyrabox {

namespace {

// One list serves both oscillator wave parameters, and a stored value is an index into it, so
// reordering the names changes what the presets play. Its four entries go with the 0 to 3 range
// those two rows declare; a fifth name needs both ranges raised.
constexpr std::string_view kSavorOptions0[] = {"Sawtooth", "Pulse 50%", "Pulse 25%", "Pulse 10%"};

}  // namespace

// Rows stand in the order of Savor::Param, whose enumerators index the parameter values. A row
// moved here without its enumerator gives one parameter the name and range of another.
const std::array<ParamSpec, 26> kSavorParamSpecs = {{
    {ParamKind::Choice, "Osc 1 Wave", 0.0f, 3.0f, kSavorOptions0},
    {ParamKind::Unit, "Osc 1 Level", 0.0f, 1.0f},
    {ParamKind::Unit, "PWM Width", 0.0f, 1.0f},
    {ParamKind::Choice, "Osc 2 Wave", 0.0f, 3.0f, kSavorOptions0},
    {ParamKind::Bipolar, "Osc 2 Detune", -0.5f, 0.5f},
    {ParamKind::Unit, "Osc 2 Level", 0.0f, 1.0f},
    {ParamKind::Unit, "Sub Level", 0.0f, 1.0f},
    {ParamKind::Unit, "Noise Level", 0.0f, 1.0f},
    {ParamKind::Time, "Glide", 0.001f, 0.4f},
    {ParamKind::Frequency, "Cutoff", 60.0f, 9000.0f},
    {ParamKind::Ratio, "Resonance", 0.5f, 16.0f},
    {ParamKind::Unit, "Filter Env", 0.0f, 1.0f},
    {ParamKind::Unit, "Key Tracking", 0.0f, 1.0f},
    {ParamKind::Unit, "Overdrive", 0.0f, 1.0f},
    {ParamKind::Time, "Attack", 0.001f, 3.0f},
    {ParamKind::Time, "Decay", 0.001f, 3.0f},
    {ParamKind::Unit, "Sustain", 0.0f, 1.0f},
    {ParamKind::Time, "Release", 0.001f, 4.0f},
    {ParamKind::Frequency, "Vibrato Rate", 0.5f, 12.0f},
    {ParamKind::Unit, "Vibrato Depth", 0.0f, 1.0f},
    {ParamKind::Unit, "Punch", 0.0f, 1.0f},
    {ParamKind::Unit, "Analog Leak", 0.0f, 1.0f},
    {ParamKind::Bipolar, "Octave", -2.0f, 2.0f},
    {ParamKind::Frequency, "LFO Rate", 0.2f, 12.0f},
    {ParamKind::Unit, "LFO Filter Depth", 0.0f, 1.0f},
    {ParamKind::Unit, "Master Tone", 0.0f, 1.0f},
}};

// The numbers are matched to parameters by position, in the order of Savor::Param, so a new
// parameter needs a number at the same place in all five rows. In Funky Bass the fourth number, 1,
// picks Pulse 50% for oscillator 2, and the fourth from the end, -1, is the Octave value.
const std::array<StudioPreset, 5> kSavorPresets = {{
    {"Warm Lead", "Lead", {0.0f, 0.7f, 0.2f, 0.0f, 0.06f, 0.4f, 0.2f, 0.0f, 0.02f, 1500.0f, 6.0f, 0.7f, 0.5f, 0.3f, 0.01f, 0.25f, 0.6f, 0.3f, 5.5f, 0.05f, 0.3f, 0.35f, 0.0f, 5.0f, 0.15f, 0.6f}},
    {"Funky Bass", "Bass", {0.0f, 0.8f, 0.05f, 1.0f, -0.03f, 0.3f, 0.5f, 0.0f, 0.0f, 900.0f, 8.0f, 0.9f, 0.35f, 0.4f, 0.003f, 0.18f, 0.35f, 0.12f, 0.0f, 0.0f, 0.5f, 0.25f, -1.0f, 4.0f, 0.0f, 0.5f}},
    {"Fat Brasses", "Brass", {0.0f, 0.65f, 0.1f, 0.0f, 0.1f, 0.5f, 0.15f, 0.0f, 0.0f, 1800.0f, 5.0f, 0.8f, 0.6f, 0.25f, 0.05f, 0.22f, 0.65f, 0.25f, 0.0f, 0.0f, 0.35f, 0.3f, 0.0f, 5.0f, 0.1f, 0.7f}},
    {"Analog Pads", "Pad", {0.0f, 0.55f, 0.35f, 0.0f, 0.09f, 0.55f, 0.2f, 0.05f, 0.0f, 1300.0f, 3.5f, 0.4f, 0.4f, 0.15f, 0.6f, 0.5f, 0.7f, 0.9f, 0.0f, 0.0f, 0.1f, 0.5f, 0.0f, 2.5f, 0.35f, 0.5f}},
    {"Acid Line", "Acid", {0.0f, 0.75f, 0.0f, 1.0f, -0.07f, 0.15f, 0.2f, 0.0f, 0.03f, 700.0f, 14.0f, 1.0f, 0.8f, 0.2f, 0.002f, 0.15f, 0.2f, 0.1f, 0.0f, 0.0f, 0.6f, 0.2f, 0.0f, 0.0f, 0.0f, 0.8f}},
}};

}  // namespace lyrabox
