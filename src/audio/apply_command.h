// Applying one AudioCommand to the engine state (audio thread).
#pragma once

#include "audio/audio_command.h"

namespace lyrabox {

struct EngineState;

// Clamps on arrival, stores the fields the engine core owns, then hands the
// command to the section that serves it. Never allocates or frees.
void apply_command(EngineState& state, const AudioCommand& command);

}  // namespace lyrabox
