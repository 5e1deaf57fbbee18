// The top bar and the themes: each theme at the default size, the bar at the minimum width with
// unsaved edits and a failed save, and a hovered button in Neon.
#include "shots/scene.h"
#include "ui/widgets/theme.h"

namespace {

using lyrabox::Workspace;
using lyrabox::ui::StudioApp;
using lyrabox::ui::Theme;

void theme(StudioApp& app, Theme t) {
    app.settings.theme = t;
    lyrabox::ui::apply_theme(t);
}

const shots::Register neon({
    .name = "theme.neon",
    .setup = [](StudioApp& app) {
        theme(app, Theme::Neon);
        app.settings_open = true;
    },
});

const shots::Register cutie({
    .name = "theme.cutie",
    .setup = [](StudioApp& app) {
        theme(app, Theme::Cutie);
        app.settings_open = true;
    },
});

const shots::Register neon_hover({
    .name = "theme.neon.hover",
    .setup = [](StudioApp& app) { theme(app, Theme::Neon); },
    // Over the AI button, near the right end of the bar.
    .input = [](StudioApp&, int, ImGuiIO& io) { io.MousePos = ImVec2(1100.0f, 11.0f); },
});

const shots::Register bar_min_failed({
    .name = "bar.min.save_failed",
    .width = 1024,
    .height = 700,
    .setup = [](StudioApp& app) {
        app.workspace = Workspace::Solar42;
        app.project.modified = true;
        app.save_status = {{"Autosave failed: cannot create a temporary file beside /home/someone/music/"
                            "project_autosave.json: Read-only file system",
                            0.0}};
    },
});

const shots::Register bar_default_unsaved({
    .name = "bar.default.unsaved",
    .setup = [](StudioApp& app) {
        app.project.modified = true;
        app.workspace = Workspace::Clarinet;
    },
});

}  // namespace
