// The shell's own scenes: the start screen at the default and the minimum window size.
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

}  // namespace
