// Parameter and factory preset tables of Phazor.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/phazor.h"

namespace lyrabox {

// Rows must follow the order of Phazor::Param, because v(Glide) reads the stored value at index
// 18, which is the Glide row here. The limits are not applied when a value is stored: store_param
// checks only the index and that the number is finite, so the renderer applies its own bounds
// where it needs them.
const std::array<ParamSpec, 22> kPhazorParamSpecs = {{
    {ParamKind::Unit, "PD 1 Corner", 0.0f, 1.0f},
    {ParamKind::Unit, "PD 1 Resonance", 0.0f, 1.0f},
    {ParamKind::Unit, "PD 1 Level", 0.0f, 1.0f},
    {ParamKind::Unit, "PD 2 Corner", 0.0f, 1.0f},
    {ParamKind::Bipolar, "PD 2 Detune", -0.5f, 0.5f},
    {ParamKind::Unit, "PD 2 Level", 0.0f, 1.0f},
    {ParamKind::Unit, "Ring Mod", 0.0f, 1.0f},
    {ParamKind::Unit, "Sub Square", 0.0f, 1.0f},
    {ParamKind::Frequency, "DCW Cutoff", 200.0f, 14000.0f},
    {ParamKind::Unit, "DCW Env", 0.0f, 1.0f},
    {ParamKind::Ratio, "DCW Resonance", 0.4f, 10.0f},
    {ParamKind::Time, "Attack", 0.001f, 3.0f},
    {ParamKind::Time, "Decay", 0.001f, 3.0f},
    {ParamKind::Unit, "Sustain", 0.0f, 1.0f},
    {ParamKind::Time, "Release", 0.001f, 4.0f},
    {ParamKind::Unit, "Metal Noise", 0.0f, 1.0f},
    {ParamKind::Unit, "Pulse Width", 0.0f, 1.0f},
    {ParamKind::Unit, "Detune Spread", 0.0f, 1.0f},
    {ParamKind::Time, "Glide", 0.001f, 0.3f},
    {ParamKind::Bipolar, "Octave", -2.0f, 2.0f},
    {ParamKind::Frequency, "Vibrato Rate", 0.5f, 12.0f},
    {ParamKind::Unit, "Vibrato Depth", 0.0f, 1.0f},
}};

// Values are in Phazor::Param order and are copied unchanged by load_preset. The first row is also
// what the constructor loads and default_values returns. A Glide of 0.0 turns gliding off, since
// the renderer requires more than 0.001. Only Crystal Bells uses RingMod: 0.25 becomes a gain of
// 0.4.
const std::array<StudioPreset, 5> kPhazorPresets = {{
    {"Trance Blade", "Lead", {0.72f, 0.1f, 0.7f, 0.78f, 0.07f, 0.45f, 0.0f, 0.15f, 4200.0f, 0.55f, 2.0f, 0.004f, 0.2f, 0.6f, 0.25f, 0.0f, 0.35f, 0.1f, 0.02f, 0.0f, 5.8f, 0.06f}},
    {"Synthwave Cruiser", "Lead", {0.85f, 0.05f, 0.65f, 0.92f, -0.08f, 0.5f, 0.0f, 0.2f, 3300.0f, 0.4f, 1.5f, 0.01f, 0.3f, 0.55f, 0.45f, 0.12f, 0.5f, 0.14f, 0.0f, 0.0f, 4.5f, 0.08f}},
    {"Crystal Bells", "Bell", {0.35f, 0.0f, 0.6f, 0.62f, 0.02f, 0.3f, 0.25f, 0.0f, 6800.0f, 0.15f, 1.0f, 0.002f, 1.5f, 0.0f, 1.2f, 0.0f, 0.15f, 0.05f, 0.0f, 1.0f, 5.0f, 0.03f}},
    {"Punchy House Bass", "Bass", {0.88f, 0.02f, 0.8f, 0.5f, -0.01f, 0.2f, 0.0f, 0.4f, 1100.0f, 0.8f, 3.0f, 0.002f, 0.15f, 0.2f, 0.1f, 0.0f, 0.1f, 0.05f, 0.0f, -1.0f, 0.0f, 0.0f}},
    {"Digital Flute", "Wind", {0.5f, 0.0f, 0.5f, 0.52f, 0.01f, 0.35f, 0.0f, 0.0f, 2600.0f, 0.3f, 1.2f, 0.08f, 0.2f, 0.85f, 0.4f, 0.15f, 0.05f, 0.08f, 0.0f, 0.0f, 5.2f, 0.1f}},
}};

}  // namespace lyrabox
