// Parameter and factory preset tables of Sazra.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/sazra.h"

#include <string_view>

namespace lyrabox {

namespace {
}  // namespace

// Rows follow Sazra::Param, which indexes the parameter values, so a row and its enumerator must
// move together. The Stroke Layers range of 1 to 4 is the same one pluck clamps to after rounding;
// widening it here alone has no effect on the sound.
const std::array<ParamSpec, 20> kSazraParamSpecs = {{
    {ParamKind::Unit, "String Length", 0.0f, 1.0f},
    {ParamKind::Unit, "Pick Position", 0.0f, 1.0f},
    {ParamKind::Unit, "Pick Hardness", 0.0f, 1.0f},
    {ParamKind::Unit, "Bridge Buzz", 0.0f, 1.0f},
    {ParamKind::Unit, "Body Resonance", 0.0f, 1.0f},
    {ParamKind::Frequency, "Body Mode 1", 90.0f, 280.0f},
    {ParamKind::Frequency, "Body Mode 2", 200.0f, 500.0f},
    {ParamKind::Unit, "Damping", 0.0f, 1.0f},
    {ParamKind::Unit, "Brightness", 0.0f, 1.0f},
    {ParamKind::Unit, "Course Detune", 0.0f, 1.0f},
    {ParamKind::Frequency, "Course Beat Rate", 0.0f, 4.0f},
    {ParamKind::Unit, "Mute Strokes", 0.0f, 1.0f},
    {ParamKind::Bipolar, "Master Tune", -1.0f, 1.0f},
    {ParamKind::Bipolar, "Koma Shift", -0.5f, 0.5f},
    {ParamKind::Frequency, "Tremolo Rate", 3.0f, 14.0f},
    {ParamKind::Unit, "Tremolo", 0.0f, 1.0f},
    {ParamKind::Unit, "Reverb Send", 0.0f, 1.0f},
    {ParamKind::Unit, "Level", 0.0f, 1.0f},
    {ParamKind::Steps, "Stroke Layers", 1.0f, 4.0f},
    {ParamKind::Unit, "Sympathetic Buzz", 0.0f, 1.0f},
}};

// Values are matched by position to Sazra::Param. Mute Strokes stays below 0.8 in all four
// presets, so the velocity limit of 60 in note_on does not apply and only very low velocity gains
// mute a stroke. Meditation Drone is the one with Tremolo above 0; the others take the path that
// skips its sine.
const std::array<StudioPreset, 4> kSazraPresets = {{
    {"Traditional Short-Neck", "Baglama", {0.62f, 0.28f, 0.55f, 0.3f, 0.55f, 160.0f, 340.0f, 0.35f, 0.7f, 0.06f, 0.5f, 0.5f, 0.0f, 0.0f, 6.0f, 0.0f, 0.2f, 0.85f, 2.0f, 0.2f}},
    {"Long-Neck Deep", "Baglama", {0.78f, 0.35f, 0.4f, 0.22f, 0.7f, 130.0f, 280.0f, 0.55f, 0.55f, 0.05f, 0.6f, 0.45f, -0.04f, 0.0f, 5.0f, 0.0f, 0.3f, 0.85f, 1.0f, 0.3f}},
    {"Garmoni Bright", "Baglama", {0.58f, 0.2f, 0.75f, 0.42f, 0.45f, 180.0f, 380.0f, 0.28f, 0.85f, 0.08f, 0.45f, 0.55f, 0.02f, 0.0f, 7.0f, 0.0f, 0.15f, 0.9f, 3.0f, 0.25f}},
    {"Meditation Drone", "Ambient", {0.85f, 0.4f, 0.3f, 0.15f, 0.85f, 120.0f, 250.0f, 0.75f, 0.45f, 0.04f, 0.8f, 0.3f, -0.07f, 0.0f, 4.2f, 0.35f, 0.55f, 0.8f, 1.0f, 0.5f}},
}};

}  // namespace lyrabox
