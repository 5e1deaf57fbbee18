// Closing the main window over unsaved edits: the close request of each frame, the menu's Exit,
// and the "Unsaved Changes" dialog that asks whether to save, discard or go back (which File >
// New Project asks too).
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

// The texts of one "Unsaved Changes" question: closing the window, or File > New Project.
struct UnsavedQuestion {
    const char* title;      // the window's title, after its icon
    const char* window_id;  // "###…", the window's id
    const char* question;
    const char* detail;
    const char* save;       // the button that saves, then goes on
    const char* discard;    // the button that goes on without saving
    const char* probe;      // the buttons are probed as "{probe}.save", ".discard" and ".cancel"
    bool escape_cancels;
};
const UnsavedQuestion& close_question();        // "Save & Exit", "Discard & Exit", "Cancel"
const UnsavedQuestion& new_project_question();  // "Save & New", "Discard & New", "Cancel" (and Escape)

// The question and its three buttons. The save button goes on (`go_on`) only when `save`
// succeeded; after a failed save the dialog stays open. Discard clears `modified` and goes on;
// Cancel only hides the dialog. `escape`: Escape was pressed this frame and no popup took it.
void unsaved_dialog_body(const UnsavedQuestion& q, Project& project, bool& open, const SaveProject& save,
                         const std::function<void()>& go_on, bool escape);

// The window around it while `open`: 440 x 160, centred, fixed, no close button.
void unsaved_dialog_window(const UnsavedQuestion& q, Project& project, bool& open, const SaveProject& save,
                           const std::function<void()>& go_on, bool escape);

// The close question while `close_dialog_open`: its save and discard close the window.
void close_dialog_window(Project& project, bool& close_dialog_open, platform::ShellFrame& frame,
                         const SaveProject& save);

}  // namespace lyrabox::ui
