// The faceplates of all thirteen studios at the default size, a few at the minimum size, and the
// controls in use: a knob turned with its value shown, a pad held, the Sazra strings played.
#include "shots/scene.h"

#include <string>

#include "ui/studio/faceplates/faceplate_layout.h"
#include "ui/studio/faceplates/faceplate_painter.h"
#include "ui/widgets/widget_probe.h"

namespace {

using lyrabox::StudioKind;
using lyrabox::studio_workspace;
using lyrabox::ui::StudioApp;

std::function<void(StudioApp&)> open(StudioKind kind, bool sidebar = false) {
    return [=](StudioApp& app) {
        app.workspace = studio_workspace(kind);
        app.song_mode = false;
        app.studio_panel.wait_for_pictures = true;
        app.ai.sidebar_open = sidebar;
        lyrabox::ui::WidgetProbe::instance().enable(true);
    };
}

// The faceplate view, chosen on the first frame once the state exists.
std::function<void(StudioApp&, int)> faceplate(StudioKind kind) {
    return [=](StudioApp& app, int frame) {
        if (frame != 0) return;
        auto it = app.studio_panel.studio_states.find(static_cast<std::uint8_t>(kind));
        if (it == app.studio_panel.studio_states.end()) return;
        it->second.section = 0;
        it->second.view.faceplate_view = true;
    };
}

// The pointer on control `index` of the kind's layout from frame 4, pressed from `press` on and
// moved by `drag` points a frame while pressed.
std::function<void(StudioApp&, int, ImGuiIO&)> pointer_on(StudioKind kind, std::size_t index, int press = 99,
                                                          ImVec2 drag = {}) {
    return [=](StudioApp&, int frame, ImGuiIO& io) {
        auto r = lyrabox::ui::WidgetProbe::instance().find("studio.faceplate");
        if (!r || frame < 4) return;
        // The middle of where the control answers the pointer (for a string, the middle of its band).
        const auto& c = lyrabox::ui::faceplate_layout(kind)[index];
        const lyrabox::ui::Rect2 hit = lyrabox::ui::faceplate_hit_box({r->min.x, r->min.y, r->max.x, r->max.y}, c);
        const lyrabox::ui::Point2 p{(hit.x0 + hit.x1) * 0.5f, (hit.y0 + hit.y1) * 0.5f};
        const int moved = frame > press ? frame - press : 0;
        io.MousePos = ImVec2(p.x + drag.x * float(moved), p.y + drag.y * float(moved));
        io.MouseDown[0] = frame >= press;
    };
}

struct Init {
    Init() {
        for (StudioKind kind : lyrabox::kAllStudioKinds) {
            std::string name(lyrabox::variant_name(kind));
            for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            shots::Register{{.name = "faceplate." + name, .frames = 12, .setup = open(kind), .draw = faceplate(kind)}};
        }
        for (StudioKind kind : {StudioKind::Harmia, StudioKind::Zororu, StudioKind::Sazra, StudioKind::Biotox,
                                StudioKind::KeyForge, StudioKind::Slicebox, StudioKind::Riffer}) {
            std::string name(lyrabox::variant_name(kind));
            for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            shots::Register{{.name = "faceplate." + name + ".min", .width = 1024, .height = 700, .frames = 12,
                             .setup = open(kind), .draw = faceplate(kind)}};
        }
        // The narrowest faceplate: the minimum window with the co-producer's panel open.
        for (StudioKind kind : {StudioKind::Sazra, StudioKind::Biotox, StudioKind::KeyForge, StudioKind::Slicebox,
                                StudioKind::Riffer}) {
            std::string name(lyrabox::variant_name(kind));
            for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            shots::Register{{.name = "faceplate." + name + ".sidebar.min", .width = 1024, .height = 700, .frames = 12,
                             .setup = open(kind, true), .draw = faceplate(kind)}};
        }
        // Fluxa's CUTOFF knob (row 8) turned up, its value shown.
        shots::Register{{.name = "faceplate.fluxa.knob_turned", .frames = 14, .setup = open(StudioKind::Fluxa),
                         .input = pointer_on(StudioKind::Fluxa, 8, 8, ImVec2(0, -6)), .draw = faceplate(StudioKind::Fluxa)}};
        // A Slicebox pad held (the first of the grid, row 20 of the table).
        shots::Register{{.name = "faceplate.slicebox.pad_held", .frames = 14, .setup = open(StudioKind::Slicebox),
                         .input = pointer_on(StudioKind::Slicebox, 20, 8), .draw = faceplate(StudioKind::Slicebox)}};
        // A Sazra string held: it vibrates and shows its name.
        shots::Register{{.name = "faceplate.sazra.string_held", .frames = 14, .setup = open(StudioKind::Sazra),
                         .input = pointer_on(StudioKind::Sazra, 2, 8), .draw = faceplate(StudioKind::Sazra)}};
        shots::Register{{.name = "faceplate.sazra.string_held.min", .width = 1024, .height = 700, .frames = 14,
                         .setup = open(StudioKind::Sazra), .input = pointer_on(StudioKind::Sazra, 2, 8),
                         .draw = faceplate(StudioKind::Sazra)}};
        shots::Register{{.name = "faceplate.sazra.string_held.sidebar.min", .width = 1024, .height = 700, .frames = 14,
                         .setup = open(StudioKind::Sazra, true), .input = pointer_on(StudioKind::Sazra, 5, 8),
                         .draw = faceplate(StudioKind::Sazra)}};
    }
} init;

}  // namespace
