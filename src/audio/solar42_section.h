// The Solar 42 model's place in the engine: its state inside EngineState, the commands
// it serves and its per-frame output. The Solar 42 model fills these in.
#pragma once

#include "audio/audio_command.h"
#include "audio/stereo_frame.h"

namespace lyrabox {

struct EngineState;

// Everything the Solar 42 model keeps on the audio thread (built once for the sample rate).
struct Solar42Section {
  explicit Solar42Section(float sample_rate) { (void)sample_rate; }
};

// Solar42PlateOn .. Solar42Enable (state.solar42_enabled already set)
// and AllNotesOff. Commands arrive whether or not the section is enabled.
void apply_solar42_command(EngineState& state, const AudioCommand& command);

// The Solar 42 output for one frame; called only while the section is enabled.
StereoFrame render_solar42_frame(EngineState& state);

}  // namespace lyrabox
