#include "audio/darbuka_section.h"

#include "audio/engine_state.h"

namespace lyrabox {

void apply_darbuka_command(EngineState&, const AudioCommand&) {}

float render_darbuka_frame(EngineState&) { return 0.0f; }

}  // namespace lyrabox
