// The flute model's place in the engine: its state inside EngineState, the commands
// it serves and its per-frame output.
#pragma once

#include "audio/audio_command.h"
#include "audio/flute_model.h"
#include <cstddef>

namespace lyrabox {

struct EngineState;

// Everything the flute model keeps on the audio thread (built once for the sample rate).
using FluteSection = FluteModel;

// FluteNoteOn .. FluteEnable (state.flute_enabled already set)
// and AllNotesOff. Commands arrive whether or not the section is enabled.
void apply_flute_command(EngineState& state, const AudioCommand& command);

// The flute voices for `frames` frames, their mono sum written to both left and right; called
// only while the section is enabled.
void render_flute_block(EngineState& state, float* left, float* right, std::size_t frames);

}  // namespace lyrabox
