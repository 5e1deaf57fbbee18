// The area below the top bar: the transport and oscilloscope row, then the view of the workspace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "project/enums.h"

namespace lyrabox::ui {

// A double-click on a pattern clip asks to open the pattern in its editor.
struct PatternOpenRequest {
    TrackInstrument instrument;
    std::string pattern_id;
};

// What the placeholder view of a workspace is called.
std::string workspace_title(Workspace w);

}  // namespace lyrabox::ui
