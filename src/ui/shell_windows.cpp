// Hooks of the shell's windows and services, called by start-up and the frame update in their
// fixed places. The splash view, the shortcut help, the close dialog, the settings window and the
// rich-presence client fill these in from their own files.
#include <imgui.h>

#include "ui/studio_app.h"

namespace lyrabox::ui {

void StudioApp::start_presence() {}

void StudioApp::draw_splash(float) {
    const ImVec2 size = ImGui::GetWindowSize();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetWindowPos();
    const float w = std::min(420.0f, size.x * 0.6f);
    const ImVec2 a(p.x + (size.x - w) * 0.5f, p.y + size.y * 0.5f);
    dl->AddRectFilled(a, ImVec2(a.x + w, a.y + 6.0f), IM_COL32(30, 36, 48, 255), 3.0f);
    dl->AddRectFilled(a, ImVec2(a.x + w * splash.progress, a.y + 6.0f), IM_COL32(0, 200, 255, 255), 3.0f);
}

void StudioApp::presence_step() {}

void StudioApp::close_request_step(platform::ShellFrame& frame) {
    // Unsaved edits: keep the window and ask instead.
    if (frame.close_requested && project.modified) {
        frame.cancel_close = true;
        close_dialog_open = true;
    }
}

void StudioApp::ai_step() {}

void StudioApp::shortcut_help_window() {}

void StudioApp::shell_windows() {}

void StudioApp::pattern_preview_step() {}

}  // namespace lyrabox::ui
