// The Solar 42 editor: the faceplate over our picture and painted, at the default and the minimum
// window size, playing (lit arcs, lamps and display, held plates and units), and the note editor
// and parameter pages.
#include "shots/scene.h"

#include "ui/solar42/faceplate_picture.h"

namespace {

using lyrabox::Workspace;
using lyrabox::ui::StudioApp;

// The picture is made on a worker when the view first shows; a still waits for it.
void open_solar42(StudioApp& app, bool photo, std::uint8_t view = 0) {
    lyrabox::ui::load_solar42_faceplate_now(app.solar42_editor,
                                            {app.file_path("assets/textures"), app.file_path("../assets/textures")});
    app.workspace = Workspace::Solar42;
    app.solar42_editor.show_photo = photo;
    app.solar42_editor.view = view;
}

// Scrolls the editor down so the whole faceplate is in view (further in the smaller window).
void scroll_to_faceplate(StudioApp&, int frame, ImGuiIO& io) {
    io.MousePos = ImVec2(io.DisplaySize.x - 180.0f, 140.0f);
    io.MouseWheel = frame == 3 ? (io.DisplaySize.x < 1100.0f ? -2.6f : -1.2f) : 0.0f;
}

// Plays: the loop runs, two plates and a unit are held, one unit is latched.
void playing_setup(StudioApp& app, bool photo) {
    open_solar42(app, photo);
    auto& ed = app.solar42_editor;
    ed.preview_playing = true;
    ed.unit_latched[1] = true;
    ed.unit_keyed[3] = true;
    ed.plate_keys_held[4] = ed.plate_keys_held[7] = true;
    ed.switches[2] = true;
    ed.filter_modes = {1, 2};
    ed.joystick = {0.4f, 0.3f};
    ed.joystick_return = false;
    ed.pulser_step = 2;
    ed.pulser_rate = 0.2f;
}

const shots::Register photo({
    .name = "solar42.photo",
    .setup = [](StudioApp& app) { open_solar42(app, true); },
    .input = scroll_to_faceplate,
});

const shots::Register painted({
    .name = "solar42.painted",
    .setup = [](StudioApp& app) { open_solar42(app, false); },
    .input = scroll_to_faceplate,
});

const shots::Register photo_top({
    .name = "solar42.photo.top",
    .setup = [](StudioApp& app) { open_solar42(app, true); },
});

const shots::Register photo_min({
    .name = "solar42.photo.min",
    .width = 1024,
    .height = 700,
    .setup = [](StudioApp& app) { open_solar42(app, true); },
    .input = scroll_to_faceplate,
});

const shots::Register painted_min({
    .name = "solar42.painted.min",
    .width = 1024,
    .height = 700,
    .setup = [](StudioApp& app) { open_solar42(app, false); },
    .input = scroll_to_faceplate,
});

const shots::Register photo_playing({
    .name = "solar42.photo.playing",
    .frames = 30,
    .setup = [](StudioApp& app) { playing_setup(app, true); },
    .input = scroll_to_faceplate,
});

const shots::Register painted_playing({
    .name = "solar42.painted.playing",
    .frames = 30,
    .setup = [](StudioApp& app) { playing_setup(app, false); },
    .input = scroll_to_faceplate,
});

// The quick controls under the faceplate.
const shots::Register quick({
    .name = "solar42.quick",
    .setup = [](StudioApp& app) { open_solar42(app, true); },
    .input = [](StudioApp&, int frame, ImGuiIO& io) {
        io.MousePos = ImVec2(1100.0f, 140.0f);
        io.MouseWheel = frame == 3 ? -30.0f : 0.0f;
    },
});

const shots::Register notes_page({
    .name = "solar42.notes",
    .frames = 20,
    .setup = [](StudioApp& app) {
        open_solar42(app, true, 1);
        app.solar42_editor.preview_playing = true;
        app.solar42_editor.status = {{"Ambient pattern successfully saved to Project & auto-saved!", 3.0f}};
    },
});

const shots::Register notes_min({
    .name = "solar42.notes.min",
    .width = 1024,
    .height = 700,
    .setup = [](StudioApp& app) { open_solar42(app, true, 1); },
});

const shots::Register parameters({
    .name = "solar42.parameters",
    .setup = [](StudioApp& app) { open_solar42(app, true, 2); },
});

const shots::Register parameters_lower({
    .name = "solar42.parameters.lower",
    .setup = [](StudioApp& app) { open_solar42(app, true, 2); },
    .input = [](StudioApp&, int frame, ImGuiIO& io) {
        io.MousePos = ImVec2(640.0f, 400.0f);
        io.MouseWheel = frame == 3 ? -30.0f : 0.0f;
    },
});

const shots::Register parameters_min({
    .name = "solar42.parameters.min",
    .width = 1024,
    .height = 700,
    .setup = [](StudioApp& app) { open_solar42(app, true, 2); },
    .input = [](StudioApp&, int frame, ImGuiIO& io) {
        io.MousePos = ImVec2(640.0f, 400.0f);
        io.MouseWheel = frame == 3 ? -8.0f : 0.0f;
    },
});

}  // namespace
