// The darbuka editor: each drum family at the default size, the minimum size, the flat-shaded
// drum, the lower panels, and a pattern playing with strokes ringing on the drum.
#include "shots/scene.h"

#include <chrono>
#include <string>
#include <thread>

#include "project/darbuka_rhythms.h"
#include "ui/darbuka/drum_textures.h"

namespace {

using lyrabox::DarbukaType;
using lyrabox::Workspace;
using lyrabox::ui::StudioApp;

// The drum pictures are made on a worker when the view first shows; a still waits for them.
void open_darbuka(StudioApp& app, DarbukaType type) {
    lyrabox::ui::load_drum_textures_now(app.darbuka_editor, app.file_path("assets/textures"));
    app.workspace = Workspace::Darbuka;
    app.darbuka_editor.darbuka_type = type;
    app.darbuka_editor.pattern.darbuka_type = type;
}

// Scrolls the editor down to its sound panels.
void scroll_down(StudioApp&, int frame, ImGuiIO& io) {
    io.MousePos = ImVec2(400.0f, 500.0f);
    io.MouseWheel = frame == 3 ? -30.0f : 0.0f;
}

const shots::Register egyptian({
    .name = "darbuka.egyptian",
    .setup = [](StudioApp& app) { open_darbuka(app, DarbukaType::EgyptianCastAluminum); },
});

const shots::Register turkish({
    .name = "darbuka.turkish",
    .setup = [](StudioApp& app) {
        open_darbuka(app, DarbukaType::TurkishHammered);
        app.darbuka_editor.load_pattern(lyrabox::malfuf_pattern());
    },
});

const shots::Register clay({
    .name = "darbuka.clay",
    .setup = [](StudioApp& app) {
        open_darbuka(app, DarbukaType::ClayCeramic);
        app.darbuka_editor.heat_lamp = 38.0f;
    },
});

const shots::Register arabian({
    .name = "darbuka.arabian",
    .setup = [](StudioApp& app) {
        app.darbuka_editor.load_pattern(lyrabox::chiftitelli_pattern());
        open_darbuka(app, DarbukaType::VintageArabian);
    },
});

const shots::Register flat({
    .name = "darbuka.flat",
    .setup = [](StudioApp& app) {
        open_darbuka(app, DarbukaType::VintageArabian);
        app.darbuka_editor.pbr_enabled = false;
    },
});

const shots::Register clay_flat({
    .name = "darbuka.clay.flat",
    .setup = [](StudioApp& app) {
        open_darbuka(app, DarbukaType::ClayCeramic);
        app.darbuka_editor.pbr_enabled = false;
    },
});

const shots::Register minimum({
    .name = "darbuka.min",
    .width = 1024,
    .height = 700,
    .setup = [](StudioApp& app) { open_darbuka(app, DarbukaType::EgyptianCastAluminum); },
});

const shots::Register panels({
    .name = "darbuka.panels",
    .setup = [](StudioApp& app) { open_darbuka(app, DarbukaType::ClayCeramic); },
    .input = scroll_down,
});

const shots::Register panels_min({
    .name = "darbuka.panels.min",
    .width = 1024,
    .height = 700,
    .setup = [](StudioApp& app) {
        open_darbuka(app, DarbukaType::ClayCeramic);
        app.darbuka_editor.step_count = 32;
        app.darbuka_editor.pattern.length_ticks = 3840;
    },
    .input = scroll_down,
});

// The pattern preview running with 32 steps: the playhead column and rings on the drum.
const shots::Register playing({
    .name = "darbuka.playing",
    .frames = 40,
    .setup = [](StudioApp& app) {
        open_darbuka(app, DarbukaType::TurkishHammered);
        app.darbuka_editor.step_count = 32;
        app.darbuka_editor.pattern.length_ticks = 3840;
        app.song_mode = false;
        app.sequencer.start_preview(14);
    },
    .input = [](StudioApp&, int, ImGuiIO& io) { io.MousePos = ImVec2(700.0f, 260.0f); },
});

// The pointer on the head just below the Slap zone's middle: that zone lights and the tooltip
// names the stroke a press there plays.
void point_below_centre(StudioApp& app, int frame, ImGuiIO& io) {
    const auto head = app.darbuka_editor.drum_head;
    if (frame >= 3 && head) io.MousePos = ImVec2(head->x, head->y + 22.0f);
}
const shots::Register hover({
    .name = "darbuka.hover",
    .frames = 12,
    .setup = [](StudioApp& app) { open_darbuka(app, DarbukaType::EgyptianCastAluminum); },
    .input = point_below_centre,
});
const shots::Register hover_min({
    .name = "darbuka.hover.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup = [](StudioApp& app) { open_darbuka(app, DarbukaType::EgyptianCastAluminum); },
    .input = point_below_centre,
});
const shots::Register hover_sidebar({
    .name = "darbuka.hover.sidebar.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup =
        [](StudioApp& app) {
            open_darbuka(app, DarbukaType::EgyptianCastAluminum);
            app.ai.sidebar_open = true;
        },
    .input = point_below_centre,
});

}  // namespace

namespace {

// The first show without waiting: the pictures come from the worker a few frames later.
const shots::Register first_show({
    .name = "darbuka.first_show",
    .frames = 80,
    .setup = [](StudioApp& app) { app.workspace = Workspace::Darbuka; },
    .input =
        [](StudioApp& app, int frame, ImGuiIO&) {
            if (frame > 2 && !app.darbuka_editor.textures[0]) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        },
});

}  // namespace
