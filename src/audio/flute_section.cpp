#include "audio/flute_section.h"

#include "audio/engine_state.h"

namespace lyrabox {

void apply_flute_command(EngineState&, const AudioCommand&) {}

StereoFrame render_flute_frame(EngineState&) { return {}; }

}  // namespace lyrabox
