// The darbuka's place in the engine: its voices inside EngineState, the commands
// it serves and its per-frame output. The darbuka voices fill these in.
#pragma once

#include "audio/audio_command.h"

namespace lyrabox {

struct EngineState;

// Darbuka voices and the round-robin / repeat memory (built once for the sample rate).
struct DarbukaSection {
  explicit DarbukaSection(float sample_rate) { (void)sample_rate; }
};

// DarbukaHit, SetDarbukaSettings (state.darbuka_settings already replaced) and
// AllNotesOff.
void apply_darbuka_command(EngineState& state, const AudioCommand& command);

// The mono darbuka sum for one frame, already scaled by 0.95.
float render_darbuka_frame(EngineState& state);

}  // namespace lyrabox
