// The area below the top bar: the transport and oscilloscope row, then the view of the workspace.
#pragma once

#include <cstdint>
#include <string>

#include "project/enums.h"

namespace lyrabox::ui {

// The place of the transport in a studio's two-bar pattern: the position as a tick, mod 3840.
std::uint32_t studio_view_tick(float position);

// What the placeholder view of a workspace is called.
std::string workspace_title(Workspace w);

}  // namespace lyrabox::ui
