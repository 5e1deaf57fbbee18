// The flute editor: the Device tab with the 3D flute (idle, and a key held with the air column
// sounding, and the rings struck notes leave), the faceplate picture, the Note Editor tab and the
// acoustic matrix, at the default and the minimum window size.
#include <string>

#include "shots/scene.h"
#include "ui/flute/flute_live_keys.h"

namespace {

using lyrabox::Workspace;
using lyrabox::ui::FluteEditorState;
using lyrabox::ui::FluteEditorTab;
using lyrabox::ui::StudioApp;

void flute(StudioApp& app, FluteEditorTab tab, bool faceplate) {
    app.workspace = Workspace::Flute;
    app.flute_editor.view = tab;
    app.flute_editor.show_faceplate = faceplate;
}

shots::Scene scene(std::string name, bool min, FluteEditorTab tab, bool faceplate) {
    shots::Scene s;
    s.name = std::move(name);
    if (min) {
        s.width = 1024;
        s.height = 700;
    }
    s.setup = [tab, faceplate](StudioApp& app) { flute(app, tab, faceplate); };
    return s;
}

const shots::Register device(scene("flute.device", false, FluteEditorTab::Device, false));
const shots::Register device_min(scene("flute.device.min", true, FluteEditorTab::Device, false));
const shots::Register faceplate(scene("flute.faceplate", false, FluteEditorTab::Device, true));
const shots::Register faceplate_min(scene("flute.faceplate.min", true, FluteEditorTab::Device, true));
const shots::Register notes(scene("flute.notes", false, FluteEditorTab::NoteEditor, false));
const shots::Register notes_min(scene("flute.notes.min", true, FluteEditorTab::NoteEditor, false));
const shots::Register matrix(scene("flute.matrix", false, FluteEditorTab::Matrix, false));
const shots::Register matrix_min(scene("flute.matrix.min", true, FluteEditorTab::Matrix, false));

// The gold theme, overblown, the flute turned and a fingering closed: its air column sounds.
const shots::Register playing({
    .name = "flute.device.playing",
    .frames = 14,
    .setup =
        [](StudioApp& app) {
            flute(app, FluteEditorTab::Device, false);
            FluteEditorState& f = app.flute_editor;
            f.view_material = 1;
            f.overblow_toggle = f.overblow_on = true;
            f.camera_yaw = 0.2f;
            f.camera_pitch = -0.3f;
            f.breath_on = true;  // as if BLOW were held for the frame the picture is taken
            f.keys_closed[lyrabox::ui::flute::kL1] = true;
            f.keys_closed[lyrabox::ui::flute::kL2] = true;
            f.keys_closed[lyrabox::ui::flute::kL3] = true;
        },
    .draw =
        [](StudioApp& app, int frame) {
            (void)frame;
            app.flute_editor.breath_on = true;
        },
});

// Rings of a live key, a register trigger and the preview loop, where each lies in the 3D view.
shots::Scene rings(std::string name, bool min) {
    shots::Scene s = scene(std::move(name), min, FluteEditorTab::Device, false);
    s.frames = 12;
    s.draw = [](StudioApp& app, int frame) {
        FluteEditorState& f = app.flute_editor;
        const double now = app.now();
        if (frame == 6) f.flash_in_view(72, lyrabox::ui::flute::kLiveFlashPoint, now);
        if (frame == 8) f.flash_in_view(88, {380.0f, 110.0f}, now);
        if (frame == 10) f.flash_in_view(96, {450.0f, 110.0f}, now);
    };
    return s;
}
const shots::Register device_rings(rings("flute.device.rings", false));
const shots::Register device_rings_min(rings("flute.device.rings.min", true));

}  // namespace

namespace {

// The faceplate picture on its own, as large as the window allows.
const shots::Register picture({
    .name = "flute.faceplate.picture",
    .setup = [](StudioApp& app) { flute(app, FluteEditorTab::Device, true); },
    .draw =
        [](StudioApp& app, int) {
            const auto& tex = app.flute_editor.faceplate_texture;
            const ImGuiIO& io = ImGui::GetIO();
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(io.DisplaySize);
            ImGui::SetNextWindowFocus();
            if (ImGui::Begin("faceplate_picture", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings) &&
                tex) {
                const float w = io.DisplaySize.x, h = w * 9.0f / 16.0f;
                ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(*tex)),
                                                     ImVec2(0, 0), ImVec2(w, h));
            }
            ImGui::End();
        },
});

}  // namespace
