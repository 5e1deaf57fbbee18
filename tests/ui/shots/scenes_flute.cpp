// The flute editor: the Device tab with the 3D flute (idle, and a key held with the air column
// sounding), the faceplate picture, the Note Editor tab and the acoustic matrix, at the default
// and the minimum window size.
#include <string>

#include "shots/scene.h"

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
