#include "audio/piano_section.h"

#include "audio/engine_state.h"

namespace lyrabox {

void apply_piano_command(EngineState&, const AudioCommand&) {}

StereoFrame render_piano_frame(EngineState&) { return {}; }

}  // namespace lyrabox
