// The shell's own scenes: the start screen, and the questions asked over unsaved edits (closing
// the window, File > New Project), at the default and the minimum window size.
#include "shots/scene.h"

namespace {

using lyrabox::Workspace;
using lyrabox::ui::StudioApp;

const shots::Register start_default({
    .name = "shell.start",
    .setup = [](StudioApp& app) { app.workspace = Workspace::Playlist; },
});

const shots::Register start_min({
    .name = "shell.start.min",
    .width = 1024,
    .height = 700,
    .setup = [](StudioApp& app) { app.workspace = Workspace::Playlist; },
});

void unsaved(StudioApp& app, bool new_project) {
    app.workspace = Workspace::Playlist;
    app.project.modified = true;
    (new_project ? app.new_project_dialog_open : app.close_dialog_open) = true;
}

const shots::Register close_question({
    .name = "shell.close_dialog",
    .setup = [](StudioApp& app) { unsaved(app, false); },
});

const shots::Register new_project_question({
    .name = "shell.new_project_dialog",
    .setup = [](StudioApp& app) { unsaved(app, true); },
});

const shots::Register new_project_question_min({
    .name = "shell.new_project_dialog.min",
    .width = 1024,
    .height = 700,
    .setup = [](StudioApp& app) { unsaved(app, true); },
});

}  // namespace
