// Closing the main window over unsaved edits: the close request of each frame, the menu's Exit,
// and the "Unsaved Changes" dialog that asks whether to save, discard or go back.
#pragma once

#include <functional>

#include "platform/gui_shell.h"
#include "project/project.h"

namespace lyrabox::ui {

// Each frame: a close asked for while the project is modified is cancelled and the dialog opens
// instead; otherwise the close goes ahead.
void close_request_step(bool project_modified, platform::ShellFrame& frame, bool& close_dialog_open);

// The menu's Exit: the dialog while modified, else the close command.
void exit_request(bool project_modified, platform::ShellFrame& frame, bool& close_dialog_open);

// SIGTERM (logout, shutdown, a service manager): no question is asked. A modified project is
// saved as "Save & Exit" saves it (`save`), and the run ends; a failed save ends it with the
// reason as its error (the file keeps what it held). True when it acted.
bool end_on_terminate(Project& project, platform::ShellFrame& frame, const std::function<SaveResult()>& save);

// Writes the project; true on success. On failure it keeps `modified` set and shows the error.
using SaveProject = std::function<bool()>;

// The dialog body: the question and the three buttons. "Save & Exit" closes only when `save`
// succeeded; after a failed save the dialog stays open.
void show_close_dialog(Project& project, bool& close_dialog_open, platform::ShellFrame& frame,
                       const SaveProject& save);
void close_dialog_body(Project& project, bool& close_dialog_open, platform::ShellFrame& frame,
                       const SaveProject& save);

// The window around it while `close_dialog_open`: 440 x 160, centred, fixed, no close button.
void close_dialog_window(Project& project, bool& close_dialog_open, platform::ShellFrame& frame,
                         const SaveProject& save);

}  // namespace lyrabox::ui
