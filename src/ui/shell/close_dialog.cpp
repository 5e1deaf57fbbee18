/*
 * Settles what happens when the run is asked to end or the project is to be replaced while edits
 * are unsaved. The three request functions write their answer into the frame or into the dialog
 * flag, and the window functions then draw the question for as long as that flag is set. Both
 * questions share one window and one body. Only their texts, their probe names and the `go_on`
 * callback differ, and the callback runs after a successful save or a discard.
 */
#include "ui/shell/close_dialog.h"

#include <imgui.h>

#include <string>

#include "ui/widgets/icons.h"
#include "ui/widgets/text_styles.h"
#include "ui/widgets/theme.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// Channels run from 0 to 255 and are scaled to ImGui's 0 to 1, so 60 becomes about 0.235; alpha is
// full.
ImVec4 rgb(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// A null `text` keeps the current text colour. The push and the pop hang on the same test, so
// ImGui's style stack stays balanced either way.
bool coloured_button(const std::string& label, const ImVec4* text, const char* probe) {
    if (text) ImGui::PushStyleColor(ImGuiCol_Text, *text);
    const bool clicked = ImGui::Button(label.c_str());
    state_border();
    if (text) ImGui::PopStyleColor();
    probe_item(probe);
    return clicked;
}

}  // namespace

void close_request_step(bool project_modified, platform::ShellFrame& frame, bool& close_dialog_open) {
    if (frame.close_requested && project_modified) {
        // Repeated requests while the dialog is already up only set the same two flags again.
        frame.cancel_close = true;
        close_dialog_open = true;
    }
}

bool end_on_terminate(Project& project, platform::ShellFrame& frame, const std::function<SaveResult()>& save) {
    if (!frame.terminate_requested) return false;
    // Set before the save is tried: an unmodified project, an empty `save` or a successful save
    // all leave this empty text, which ends the run without an error.
    frame.end_now = std::string();
    if (project.modified && save) {
        const SaveResult r = save();
        if (!r.ok()) frame.end_now = "ended by SIGTERM without saving the project: " + r.error;
    }
    return true;
}

void exit_request(bool project_modified, platform::ShellFrame& frame, bool& close_dialog_open) {
    if (project_modified) close_dialog_open = true;
    else frame.close = true;
}

const UnsavedQuestion& close_question() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const UnsavedQuestion q{
        "Close Quorvane?", "###close_dialog", "Are you sure you want to close Quorvane?",
        "You have unsaved changes in your project. Would you like to save your progress before exiting?",
        "Save & Exit", "Discard & Exit", "close", false};
    return q;
}

const UnsavedQuestion& new_project_question() {
    static const UnsavedQuestion q{
        "New Project?", "###new_project_dialog", "Start a new project?",
        "You have unsaved changes in your project. Would you like to save your progress before starting a "
        "new one?",
        "Save & New", "Discard & New", "new_project", true};
    return q;
}

void unsaved_dialog_body(const UnsavedQuestion& q, Project& project, bool& open, const SaveProject& save,
                         const std::function<void()>& go_on, bool escape) {
    const ImVec4 green = rgb(60, 220, 120), red = rgb(255, 100, 100);
    // Held as a std::string so that the suffixes can be appended; each joined name lives until its
    // button call returns.
    const std::string probe = q.probe;
    if (coloured_button(with_icon(0xE248, q.save), &green, (probe + ".save").c_str())) {
        // Only over a saved project: a failed write keeps the dialog and `modified`.
        if (save && save()) {
            // `modified` is cleared before `go_on` runs, so whatever that starts already sees a
            // project without unsaved edits.
            project.modified = false;
            open = false;
            if (go_on) go_on();
        }
    }
    ImGui::SameLine(0.0f, 8.0f);
    if (coloured_button(with_icon(0xE4A6, q.discard), &red, (probe + ".discard").c_str())) {
        project.modified = false;
        open = false;
        if (go_on) go_on();
    }
    ImGui::SameLine(0.0f, 8.0f);
    // The button stands first because `||` skips its right side: with the Escape test in front,
    // Cancel would not be drawn in the frame of the key press.
    if (coloured_button("Cancel", nullptr, (probe + ".cancel").c_str()) || (escape && q.escape_cancels)) open = false;
}

void unsaved_dialog_window(const UnsavedQuestion& q, Project& project, bool& open, const SaveProject& save,
                           const std::function<void()>& go_on, bool escape) {
    if (!open) return;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot of 0.5, 0.5 puts the window's middle, not its corner, on the centre, and Always
    // repeats this each frame.
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // This is the size of the content alone; title bar and padding come on top.
    ImGui::SetNextWindowContentSize(ImVec2(440.0f, 160.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoScrollbar;
    // ImGui derives a window's id from "###" onwards, so the icon and title can change without
    // making it a different window.
    const std::string title = with_icon(0xE4E0, q.title) + q.window_id;
    if (begin_window(title.c_str(), nullptr, flags)) {
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        heading_text(with_icon(0xE4E0, "Unsaved Changes"));
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        ImGui::TextUnformatted(q.question);
        ImGui::PushStyleColor(ImGuiCol_Text, rgb(210, 220, 230));
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(q.detail);
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        ImGui::Dummy(ImVec2(0.0f, 14.0f));
        ImGui::Dummy(ImVec2(0.0f, 3.0f));
        ImGui::Separator();
        ImGui::Dummy(ImVec2(0.0f, 3.0f));
        ImGui::Dummy(ImVec2(0.0f, 8.0f));
        unsaved_dialog_body(q, project, open, save, go_on, escape);
    }
    // Stands outside the `if`, since ImGui wants an End for every Begin, even one that returned
    // false.
    ImGui::End();
}

void close_dialog_window(Project& project, bool& close_dialog_open, platform::ShellFrame& frame,
                         const SaveProject& save) {
    // The callback is run, if at all, before this call returns, so it may hold `frame` by
    // reference.
    unsaved_dialog_window(close_question(), project, close_dialog_open, save, [&frame] { frame.close = true; }, false);
}

}  // namespace lyrabox::ui
