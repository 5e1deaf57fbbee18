// The software-update window: the last check's outcome, the server row, and the install progress.
#pragma once

#include "services/updater.h"

namespace lyrabox::ui {

// Draws the window while `state.show_window` is set; clears it when the window is closed.
void show_update_window(UpdaterState& state);
void update_window_body(UpdaterState& state);
void show_server_row(UpdaterState& state);

}  // namespace lyrabox::ui
