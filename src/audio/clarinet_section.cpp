#include "audio/clarinet_section.h"

#include "audio/engine_state.h"

namespace lyrabox {

void apply_clarinet_command(EngineState&, const AudioCommand&) {}

StereoFrame render_clarinet_frame(EngineState&) { return {}; }

}  // namespace lyrabox
