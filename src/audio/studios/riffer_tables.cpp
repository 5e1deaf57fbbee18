// Parameter and factory preset tables of Riffer.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/riffer.h"

#include <string_view>

namespace lyrabox {

namespace {
}  // namespace

// The rows must stay in the order of Riffer::Param, which the engine uses to index its values: row
// 9, counting from 0, is CabLowpass. Master Tune is added to the note number, so its range is one
// semitone either way.
const std::array<ParamSpec, 20> kRifferParamSpecs = {{
    {ParamKind::Unit, "Pick Position", 0.0f, 1.0f},
    {ParamKind::Unit, "Pick Hardness", 0.0f, 1.0f},
    {ParamKind::Unit, "String Damping", 0.0f, 1.0f},
    {ParamKind::Unit, "Sustain", 0.0f, 1.0f},
    {ParamKind::Unit, "Palm Mute", 0.0f, 1.0f},
    {ParamKind::Unit, "Pinch Harmonics", 0.0f, 1.0f},
    {ParamKind::Unit, "Slap Noise", 0.0f, 1.0f},
    {ParamKind::Unit, "Drive", 0.0f, 1.0f},
    {ParamKind::Unit, "Drive Tone", 0.0f, 1.0f},
    {ParamKind::Frequency, "Cab Lowpass", 1500.0f, 9000.0f},
    {ParamKind::Frequency, "Cab Highpass", 40.0f, 300.0f},
    {ParamKind::Unit, "Body Resonance", 0.0f, 1.0f},
    {ParamKind::Unit, "Tremolo Arm", 0.0f, 1.0f},
    {ParamKind::Frequency, "Arm Rate", 0.5f, 8.0f},
    {ParamKind::Bipolar, "Master Tune", -1.0f, 1.0f},
    {ParamKind::Unit, "String Pan Spread", 0.0f, 1.0f},
    {ParamKind::Unit, "Reverb Send", 0.0f, 1.0f},
    {ParamKind::Unit, "Level", 0.0f, 1.0f},
    {ParamKind::Unit, "Fret Buzz", 0.0f, 1.0f},
    {ParamKind::Unit, "Stereo Chorus", 0.0f, 1.0f},
}};

// Each preset lists its 20 values in the same order as the parameter table. They are all plain
// floats, so a swapped pair still compiles and only changes the sound. Sustain and Palm Mute work
// together in note_on: Stadium Crunch (0.75, 0.05) gives 0.965 x 2.65, about 2.56, a fade of
// roughly 10 s, while Doom Palm Mute (0.45, 0.75) gives 0.475 x 1.75, about 0.83, or 3.3 s.
const std::array<StudioPreset, 4> kRifferPresets = {{
    {"Stadium Crunch", "Rock", {0.3f, 0.7f, 0.45f, 0.75f, 0.05f, 0.0f, 0.15f, 0.55f, 0.55f, 4200.0f, 95.0f, 0.5f, 0.0f, 3.0f, 0.0f, 0.3f, 0.1f, 0.75f, 0.15f, 0.0f}},
    {"Clean Chime", "Clean", {0.22f, 0.35f, 0.3f, 0.9f, 0.0f, 0.0f, 0.1f, 0.12f, 0.35f, 6500.0f, 80.0f, 0.6f, 0.0f, 3.0f, 0.0f, 0.4f, 0.2f, 0.85f, 0.05f, 0.35f}},
    {"Doom Palm Mute", "Metal", {0.45f, 0.85f, 0.7f, 0.45f, 0.75f, 0.0f, 0.05f, 0.8f, 0.45f, 3000.0f, 110.0f, 0.4f, 0.0f, 3.0f, 0.0f, 0.2f, 0.05f, 0.7f, 0.3f, 0.0f}},
    {"Surf Twang", "Surf", {0.15f, 0.5f, 0.25f, 0.85f, 0.0f, 0.25f, 0.2f, 0.3f, 0.65f, 5500.0f, 85.0f, 0.7f, 0.3f, 5.5f, 0.0f, 0.5f, 0.25f, 0.85f, 0.1f, 0.4f}},
}};

}  // namespace lyrabox
