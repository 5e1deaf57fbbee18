// Parameter and factory preset tables of KeyForge.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/keyforge.h"

#include <string_view>

namespace lyrabox {

namespace {
}  // namespace

// Row order is the parameter index: the presets below hold bare numbers that match these rows by
// position, so moving a row means moving a value in every preset. Index 11, Body Frequency, pairs
// with 180.0 in the first preset, inside its range of 90 to 320.
const std::array<ParamSpec, 16> kKeyForgeParamSpecs = {{
    {ParamKind::Unit, "Brightness", 0.0f, 1.0f},
    {ParamKind::Unit, "Hammer Noise", 0.0f, 1.0f},
    {ParamKind::Unit, "Inharmonicity", 0.0f, 1.0f},
    {ParamKind::Unit, "Decay Length", 0.0f, 1.0f},
    {ParamKind::Unit, "String Stretch", 0.0f, 1.0f},
    {ParamKind::Unit, "Damper Feel", 0.0f, 1.0f},
    {ParamKind::Unit, "Stereo Width", 0.0f, 1.0f},
    {ParamKind::Bipolar, "Master Tune", -1.0f, 1.0f},
    {ParamKind::Ratio, "Sustain Length", 0.3f, 2.0f},
    {ParamKind::Unit, "Dynamic Range", 0.0f, 1.0f},
    {ParamKind::Unit, "Body Resonance", 0.0f, 1.0f},
    {ParamKind::Frequency, "Body Frequency", 90.0f, 320.0f},
    {ParamKind::Unit, "Hall Send", 0.0f, 1.0f},
    {ParamKind::Unit, "Lid Opening", 0.0f, 1.0f},
    {ParamKind::Unit, "Soft Pedal", 0.0f, 1.0f},
    {ParamKind::Unit, "Master Level", 0.0f, 1.0f},
}};

// A row is a name, a category and 16 values in the order of the specs above. In the first row the
// values at indices 0 to 4, 7 and 8 equal the defaults of KeyForgeTone, starting with 0.62 for
// brightness and 0.45 for hammer noise.
const std::array<StudioPreset, 4> kKeyForgePresets = {{
    {"Concert Grand", "Grand", {0.62f, 0.45f, 0.35f, 0.65f, 0.3f, 0.4f, 0.5f, 0.0f, 1.0f, 0.6f, 0.35f, 180.0f, 0.25f, 0.6f, 0.0f, 0.8f}},
    {"Dark Upright", "Upright", {0.42f, 0.55f, 0.28f, 0.45f, 0.18f, 0.55f, 0.3f, -0.03f, 0.7f, 0.5f, 0.5f, 220.0f, 0.15f, 0.35f, 0.0f, 0.85f}},
    {"Bright Pop Piano", "Pop", {0.85f, 0.6f, 0.42f, 0.8f, 0.35f, 0.25f, 0.6f, 0.02f, 0.9f, 0.75f, 0.25f, 160.0f, 0.3f, 0.75f, 0.0f, 0.75f}},
    {"Ballad Soft", "Ballad", {0.5f, 0.3f, 0.3f, 0.7f, 0.25f, 0.5f, 0.45f, 0.0f, 1.2f, 0.45f, 0.4f, 190.0f, 0.4f, 0.45f, 0.25f, 0.9f}},
}};

}  // namespace lyrabox
