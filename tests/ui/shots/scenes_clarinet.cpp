// The clarinet editor: the Keywork page with the 3D clarinet (idle, and a key held with the
// register open), the faceplate picture, the Note Editor page and the acoustic matrix, at the
// default and the minimum window size.
#include <string>

#include "shots/scene.h"
#include "ui/clarinet/clarinet_phrases.h"
#include "ui/clarinet/clarinet_tables.h"
#include "ui/clarinet/clarinet_view3d.h"

namespace {

using lyrabox::Workspace;
using lyrabox::ui::ClarinetEditorState;
using lyrabox::ui::ClarinetEditorTab;
using lyrabox::ui::StudioApp;
namespace cl = lyrabox::ui::clarinet;

void clarinet(StudioApp& app, ClarinetEditorTab tab, bool faceplate) {
    app.workspace = Workspace::Clarinet;
    app.clarinet_editor.view = tab;
    app.clarinet_editor.show_faceplate = faceplate;
}

shots::Scene scene(std::string name, bool min, ClarinetEditorTab tab, bool faceplate) {
    shots::Scene s;
    s.name = std::move(name);
    if (min) {
        s.width = 1024;
        s.height = 700;
    }
    s.setup = [tab, faceplate](StudioApp& app) { clarinet(app, tab, faceplate); };
    return s;
}

const shots::Register keywork(scene("clarinet.keywork", false, ClarinetEditorTab::Keywork, false));
const shots::Register keywork_min(scene("clarinet.keywork.min", true, ClarinetEditorTab::Keywork, false));
const shots::Register faceplate(scene("clarinet.faceplate", false, ClarinetEditorTab::Keywork, true));
const shots::Register faceplate_min(scene("clarinet.faceplate.min", true, ClarinetEditorTab::Keywork, true));
const shots::Register notes(scene("clarinet.notes", false, ClarinetEditorTab::NoteEditor, false));
const shots::Register notes_min(scene("clarinet.notes.min", true, ClarinetEditorTab::NoteEditor, false));
const shots::Register matrix(scene("clarinet.matrix", false, ClarinetEditorTab::Matrix, false));
const shots::Register matrix_min(scene("clarinet.matrix.min", true, ClarinetEditorTab::Matrix, false));

// The rosewood theme, the Turkish G clarinet turned, holes 1 to 3 closed and the register key
// open: the clarion fingering sounds, its ring spreading.
const shots::Register playing({
    .name = "clarinet.keywork.playing",
    .frames = 14,
    .setup =
        [](StudioApp& app) {
            clarinet(app, ClarinetEditorTab::Keywork, false);
            ClarinetEditorState& c = app.clarinet_editor;
            c.view_material = 1;
            c.family = 6;
            c.register_key_toggle = c.register_key_open = true;
            c.camera_yaw = 0.3f;
            c.camera_pitch = -0.28f;
            c.auto_rotate = false;
            c.keys_closed[cl::kThumb] = c.keys_closed[cl::kRing1] = c.keys_closed[cl::kRing2] =
                c.keys_closed[cl::kRing3] = true;
            c.view_note_on = true;
            c.view_note_key = c.fingering_note();
        },
    .draw =
        [](StudioApp& app, int frame) {
            if (frame == 8) app.clarinet_editor.ripple(app.clarinet_editor.fingering_note(), {700.0f, 330.0f});
        },
});

// The Note Editor with the Klezmer phrase while the preview plays, just after a save.
const shots::Register notes_phrase({
    .name = "clarinet.notes.phrase",
    .frames = 24,
    .setup =
        [](StudioApp& app) {
            clarinet(app, ClarinetEditorTab::NoteEditor, false);
            ClarinetEditorState& c = app.clarinet_editor;
            c.push_undo();
            c.notes.clear();
            lyrabox::ui::winds::append_phrase(c.notes, c.next_note_id, cl::kClarinetPhrases[2].notes);
            c.status = {{"Clarinet solo pattern successfully saved to Project & autosaved!", 3.0f}};
            c.preview_playing = true;
            c.loop_position = 1300;
        },
});

// BLOW held down with the pointer: the button reads BLOWING..., the pressure glides up past 90 %
// and the mouthpiece pulses.
const shots::Register blowing({
    .name = "clarinet.keywork.blowing",
    .frames = 20,
    .setup = [](StudioApp& app) { clarinet(app, ClarinetEditorTab::Keywork, false); },
    .input =
        [](StudioApp&, int frame, ImGuiIO& io) {
            io.MousePos = ImVec2(99.0f, 484.0f);
            io.MouseDown[0] = frame >= 2;
        },
});

// The 12th key held down with the pointer on the turned instrument: the lever sinks, its label
// lights, the register opens and the fingering sounds a twelfth up.
const shots::Register twelfth_held({
    .name = "clarinet.keywork.twelfth",
    .frames = 16,
    .setup =
        [](StudioApp& app) {
            clarinet(app, ClarinetEditorTab::Keywork, false);
            ClarinetEditorState& c = app.clarinet_editor;
            c.auto_rotate = false;
            c.camera_yaw = 0.35f;
            c.camera_pitch = -0.35f;
            c.camera_zoom = 1.3f;
            c.keys_closed[cl::kThumb] = true;
        },
    .input =
        [](StudioApp& app, int frame, ImGuiIO& io) {
            const ClarinetEditorState& c = app.clarinet_editor;
            const float width = io.DisplaySize.x - 16.0f;
            const lyrabox::ui::Rect2 area{c.view_corner.x, c.view_corner.y, c.view_corner.x + width, c.view_corner.y + 250.0f};
            const cl::ClarinetDimensions d = cl::clarinet_view_dimensions(c.family, width);
            const lyrabox::ui::Point2 p = lyrabox::ui::mesh3d::project_point(
                cl::clarinet_view_camera(c, area, d), cl::clarinet_key_point(cl::clarinet_key_labels()[0], d));
            io.MousePos = ImVec2(p.x, p.y);
            io.MouseDown[0] = frame >= 3;
        },
});

// A Clarion trigger (A5) held at the minimum size, the register latch on.
const shots::Register trigger_held({
    .name = "clarinet.keywork.trigger.min",
    .width = 1024,
    .height = 700,
    .frames = 16,
    .setup =
        [](StudioApp& app) {
            clarinet(app, ClarinetEditorTab::Keywork, false);
            app.clarinet_editor.register_key_toggle = app.clarinet_editor.register_key_open = true;
        },
    .input =
        [](StudioApp&, int frame, ImGuiIO& io) {
            io.MousePos = ImVec2(937.0f, 597.0f);
            io.MouseDown[0] = frame >= 2;
        },
});

// The contrabass in the silver theme at the minimum size: the longest body on the narrowest view.
const shots::Register contrabass({
    .name = "clarinet.keywork.contrabass.min",
    .width = 1024,
    .height = 700,
    .setup =
        [](StudioApp& app) {
            clarinet(app, ClarinetEditorTab::Keywork, false);
            app.clarinet_editor.family = 11;
            app.clarinet_editor.view_material = 3;
            app.clarinet_editor.auto_rotate = false;
        },
});

// The matrix with the bass clarinet, the Oehler system and the Turkish style chosen.
const shots::Register matrix_oehler({
    .name = "clarinet.matrix.oehler.min",
    .width = 1024,
    .height = 700,
    .setup =
        [](StudioApp& app) {
            clarinet(app, ClarinetEditorTab::Matrix, false);
            ClarinetEditorState& c = app.clarinet_editor;
            c.family = 9;
            c.key_system = 1;
            c.style = 3;
            c.status = {{"Switched to B\u266d Bass", 2.0f}};
        },
});

// The faceplate picture on its own, as large as the window allows.
const shots::Register picture({
    .name = "clarinet.faceplate.picture",
    .setup = [](StudioApp& app) { clarinet(app, ClarinetEditorTab::Keywork, true); },
    .draw =
        [](StudioApp& app, int) {
            const auto& tex = app.clarinet_editor.faceplate_texture;
            const ImGuiIO& io = ImGui::GetIO();
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(io.DisplaySize);
            ImGui::SetNextWindowFocus();
            if (ImGui::Begin("faceplate_picture", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings) &&
                tex) {
                const float w = io.DisplaySize.x, h = w * 768.0f / 1376.0f;
                ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(*tex)),
                                                     ImVec2(0, 0), ImVec2(w, h));
            }
            ImGui::End();
        },
});

}  // namespace
