// The studio workspaces: three studios in each section, at the default and the minimum size.
#include "shots/scene.h"

#include <string>

namespace {

using lyrabox::StudioKind;
using lyrabox::Workspace;
using lyrabox::studio_workspace;
using lyrabox::ui::StudioApp;

// The studio's workspace in pattern mode; its state is made by the first frame.
std::function<void(StudioApp&)> open(StudioKind kind) {
    return [=](StudioApp& app) {
        app.workspace = studio_workspace(kind);
        app.song_mode = false;
        app.studio_panel.wait_for_pictures = true;  // the pictures in the first frame
    };
}

// Chooses the section (and view) on the first frame, after the state was made.
std::function<void(StudioApp&, int)> choose(StudioKind kind, std::uint8_t section, bool faceplate = false) {
    return [=](StudioApp& app, int frame) {
        if (frame != 0) return;
        auto it = app.studio_panel.studio_states.find(static_cast<std::uint8_t>(kind));
        if (it == app.studio_panel.studio_states.end()) return;
        it->second.section = section;
        it->second.view.faceplate_view = faceplate;
    };
}

void add(const std::string& name, StudioKind kind, std::uint8_t section, bool faceplate = false) {
    shots::Register{shots::Scene{.name = name, .setup = open(kind), .draw = choose(kind, section, faceplate)}};
    shots::Register{shots::Scene{.name = name + ".min",
                                 .width = 1024,
                                 .height = 700,
                                 .setup = open(kind),
                                 .draw = choose(kind, section, faceplate)}};
}

// A pad held down in the Slicebox strip: the press lands on its third pad.
const shots::Register slicebox_pad({
    .name = "studio.slicebox.pad_held",
    .frames = 14,
    .setup = open(StudioKind::Slicebox),
    .input =
        [](StudioApp&, int frame, ImGuiIO& io) {
            // The third pad of the first row, as the default window lays the strip out.
            io.MousePos = ImVec2(8.0f + 248.0f + 2 * 66.0f + 20.0f, 582.0f);
            io.MouseDown[0] = frame >= 8;
        },
});

struct Init {
    Init() {
        add("studio.fluxa.device", StudioKind::Fluxa, 0);
        add("studio.slicebox.device", StudioKind::Slicebox, 0);
        add("studio.sazra.device", StudioKind::Sazra, 0);
        add("studio.sygnus.matrix", StudioKind::Sygnus, 1);
        add("studio.keyforge.notes", StudioKind::KeyForge, 3);
        add("studio.riffer.presets", StudioKind::Riffer, 2);
        add("studio.zororuexo.faceplate", StudioKind::ZororuExo, 0, true);
    }
} init;

}  // namespace
