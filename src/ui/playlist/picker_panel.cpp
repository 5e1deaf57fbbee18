// The picker panel: the browser in its column and the six windows of the audio pool, each drawn
// while its flag is set and the picker is expanded; the audio editor's results applied after it.
#include <imgui.h>

#include <string>

#include "ui/playlist/audio_pool_dialogs.h"
#include "ui/playlist/picker_browser.h"
#include "ui/playlist/playlist_windows.h"
#include "ui/playlist/sample_dialogs.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// A window with a close button in its title bar, of `w` x `h` at first; false when it is hidden.
// `id` keeps the window's identity whatever its title says.
// It first shows left of the middle of the screen, each window of the table a little further down
// and right, so two open windows do not hide each other's title.
template <typename Body>
void picker_window(const std::string& title, const char* id, int order, float w, float h, bool& open, Body&& body) {
    const ImVec2 c = ImGui::GetMainViewport()->GetCenter();
    const float step = 28.0f * float(order);
    ImGui::SetNextWindowPos(ImVec2(c.x - 330.0f + step, c.y - 300.0f + step), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(w, h), ImGuiCond_FirstUseEver);
    bool keep = true;
    if (ImGui::Begin((title + "###" + id).c_str(), &keep)) body();
    ImGui::End();
    if (!keep) open = false;
}

}  // namespace

void show_picker_panel(PlaylistScreenState& s, Project& p, const PickerEnv& env) {
    if (s.picker_collapsed) {
        if (ImGui::Button("\xE2\x96\xB6 Picker")) s.picker_collapsed = false;
        probe_item("picker.expand");
        return;
    }
    const ImVec2 wp = ImGui::GetWindowPos(), ws = ImGui::GetWindowSize();
    ImGui::BeginGroup();
    show_picker_browser(env, s, p, {wp.x, wp.y, wp.x + ws.x, wp.y + ws.y});
    ImGui::EndGroup();

    // The windows in their order. The recorder's clock runs only while its window is drawn.
    if (s.record_dialog_open) {
        if (s.recording_active) s.record_elapsed_secs += ImGui::GetIO().DeltaTime;
        picker_window(with_icon(0xE326, "Audio Recorder"), "picker_recorder", 1, 360.0f, 420.0f, s.record_dialog_open,
                      [&] { show_recording_dialog(env, s, p); });
        if (!s.record_dialog_open) s.recording_active = false;
    }
    if (s.import_dialog_open)
        picker_window(with_icon(0xE256, "Import Audio Sample"), "picker_import", 2, 420.0f, 420.0f, s.import_dialog_open,
                      [&] { show_import_dialog(env, s, p); });
    if (s.audio_editor_open && s.audio_editor_target)
        if (const AudioSampleItem* item = find_sample(p, *s.audio_editor_target)) {
            const AudioEditorView view = audio_editor_view(*item);
            AudioEditorRequests requests;
            picker_window(with_icon(0xE30C, "Audio Editor / Waveform Inspector"), "picker_audio_editor", 3, 500.0f,
                          420.0f, s.audio_editor_open, [&] { show_audio_editor(env, view, s, requests); });
            apply_audio_editor(requests, s, p, env.saver);
        }
    if (s.rename_dialog_open)
        picker_window(with_icon(0xE3B4, "Rename Audio Item"), "picker_rename", 4, 320.0f, 420.0f, s.rename_dialog_open,
                      [&] { show_rename_dialog(env, s.rename_dialog_open, s.rename_target, s.rename_text, p); });
    if (s.reorder_dialog_open)
        picker_window("\xE2\x86\x95 Reorder Audio Pool (Live-Synced)", "picker_reorder", 5, 380.0f, 420.0f,
                      s.reorder_dialog_open, [&] { show_reorder_dialog(env, p, s.reorder_dialog_open); });
    if (s.color_dialog_open)
        picker_window(with_icon(0xE6C8, "Choose Sample Color"), "picker_color", 6, 260.0f, 420.0f, s.color_dialog_open,
                      [&] { show_color_dialog(env, s.color_dialog_open, s.color_target, p); });
}

}  // namespace lyrabox::ui
