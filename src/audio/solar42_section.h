// The Solar 42 model's place in the engine: its state inside EngineState, the commands
// it serves and its per-frame output.
#pragma once

#include "audio/audio_command.h"
#include "audio/solar42_model.h"
#include <cstddef>

namespace lyrabox {

struct EngineState;

// Everything the Solar 42 model keeps on the audio thread (built once for the sample rate).
using Solar42Section = Solar42Model;

// Solar42PlateOn .. Solar42Enable (state.solar42_enabled already set), Solar42SetOctave
// and AllNotesOff. Commands arrive whether or not the section is enabled.
void apply_solar42_command(EngineState& state, const AudioCommand& command);

// The Solar 42 output for `frames` frames, written to left and right; called only while the
// section is enabled.
void render_solar42_block(EngineState& state, float* left, float* right, std::size_t frames);

}  // namespace lyrabox
