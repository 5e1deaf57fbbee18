#include "audio/solar42_section.h"

#include "audio/engine_state.h"

namespace lyrabox {

void apply_solar42_command(EngineState&, const AudioCommand&) {}

StereoFrame render_solar42_frame(EngineState&) { return {}; }

}  // namespace lyrabox
