// Parameter and factory preset tables of Harmia.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/harmia.h"

namespace lyrabox {

// A row's position is the parameter's index, and each preset below lists its values in this same
// order, so a row moved here has to move in all six presets too. For example, the eleventh row,
// Formant Resonance, runs from 1 to 12 and takes the eleventh preset value, 4.0 in Resynth
// Strings. The Time rows start at 0.001, so an in-range time is never zero.
const std::array<ParamSpec, 22> kHarmiaParamSpecs = {{
    {ParamKind::Unit, "Harmonics Used", 0.0f, 1.0f},
    {ParamKind::Unit, "Spectral Tilt", 0.0f, 1.0f},
    {ParamKind::Unit, "Peak Position", 0.0f, 1.0f},
    {ParamKind::Unit, "Peak Width", 0.0f, 1.0f},
    {ParamKind::Unit, "Peak Gain", 0.0f, 1.0f},
    {ParamKind::Unit, "Odd / Even Bias", 0.0f, 1.0f},
    {ParamKind::Unit, "Inharmonicity", 0.0f, 1.0f},
    {ParamKind::Unit, "Spectral Stretch", 0.0f, 1.0f},
    {ParamKind::Unit, "Phase Drift", 0.0f, 1.0f},
    {ParamKind::Unit, "Formant Mix", 0.0f, 1.0f},
    {ParamKind::Ratio, "Formant Resonance", 1.0f, 12.0f},
    {ParamKind::Unit, "Noise Bed", 0.0f, 1.0f},
    {ParamKind::Unit, "Noise Tone", 0.0f, 1.0f},
    {ParamKind::Time, "Attack", 0.001f, 3.0f},
    {ParamKind::Time, "Decay", 0.001f, 3.0f},
    {ParamKind::Unit, "Sustain", 0.0f, 1.0f},
    {ParamKind::Time, "Release", 0.001f, 5.0f},
    {ParamKind::Unit, "Tremolo Depth", 0.0f, 1.0f},
    {ParamKind::Frequency, "Tremolo Rate", 0.5f, 14.0f},
    {ParamKind::Unit, "Stereo Decay", 0.0f, 1.0f},
    {ParamKind::Unit, "Shimmer", 0.0f, 1.0f},
    {ParamKind::Unit, "Unison Detune", 0.0f, 1.0f},
}};

// Each entry is a name, a category and 22 values in the parameters' own units, not scaled to 0..1:
// Frozen Spectrum's Release of 1.5 lies in 0.001..5. A value left out would compile and leave
// zeros at the end of the list. Tremolo Rate stays inside its 0.5..14 range even where Tremolo
// Depth is 0.
const std::array<StudioPreset, 6> kHarmiaPresets = {{
    {"Resynth Strings", "Strings", {0.8f, 0.65f, 0.25f, 0.35f, 0.55f, 0.5f, 0.02f, 0.05f, 0.25f, 0.35f, 4.0f, 0.08f, 0.4f, 0.25f, 0.3f, 0.8f, 0.55f, 0.0f, 5.0f, 0.4f, 0.1f, 0.06f}},
    {"Glass Harmonics", "Bells", {0.5f, 0.9f, 0.55f, 0.15f, 0.8f, 0.2f, 0.25f, 0.3f, 0.12f, 0.55f, 6.0f, 0.04f, 0.6f, 0.002f, 1.8f, 0.0f, 1.6f, 0.1f, 4.5f, 0.6f, 0.35f, 0.02f}},
    {"Drift Choir", "Vocal", {0.9f, 0.6f, 0.2f, 0.4f, 0.6f, 0.5f, 0.01f, 0.02f, 0.4f, 0.75f, 5.0f, 0.1f, 0.3f, 0.4f, 0.35f, 0.85f, 0.8f, 0.08f, 5.5f, 0.5f, 0.05f, 0.1f}},
    {"Inharmonic Gongs", "Metal", {0.75f, 0.8f, 0.4f, 0.25f, 0.7f, 0.35f, 0.55f, 0.4f, 0.2f, 0.2f, 3.0f, 0.05f, 0.5f, 0.004f, 2.2f, 0.05f, 2.0f, 0.0f, 4.0f, 0.7f, 0.2f, 0.03f}},
    {"Raw Saw Resynth", "Resynth", {1.0f, 0.9f, 0.1f, 0.6f, 0.4f, 0.5f, 0.0f, 0.0f, 0.08f, 0.1f, 2.0f, 0.03f, 0.7f, 0.01f, 0.25f, 0.7f, 0.2f, 0.0f, 5.0f, 0.3f, 0.0f, 0.05f}},
    {"Frozen Spectrum", "Resynth", {0.7f, 0.5f, 0.3f, 0.5f, 0.9f, 0.5f, 0.1f, 0.15f, 0.9f, 0.45f, 7.0f, 0.15f, 0.25f, 0.8f, 0.5f, 0.9f, 1.5f, 0.2f, 3.0f, 0.8f, 0.5f, 0.2f}},
}};

}  // namespace lyrabox
