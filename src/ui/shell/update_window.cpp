/*
 * Draws the update window in immediate mode: each frame reads the shared updater state afresh, and
 * clicks act on that same state by starting a check, starting an install or clearing the flag that
 * shows the window. The outer function owns the window frame and hands its inside to the body,
 * which puts the server row first and then one outcome: an error, nothing yet, a newer release, or
 * an up-to-date notice. Both release outcomes start the same install and give way to the same
 * progress view while it runs.
 */
#include "ui/shell/update_window.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cmath>

#include "ui/widgets/icons.h"
#include "ui/widgets/text_styles.h"
#include "ui/widgets/theme.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

ImVec4 rgb(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// A dummy item of no width moves the layout cursor down by `h`; ImGui adds its usual item spacing
// on top.
void gap(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

void strong_colored(const ImVec4& c, const std::string& text) { strong_text(text, c); }

// The text goes through "%s", so a percent sign in an error message is printed and not read as a
// format.
void weak(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

// The hover and pressed colours are derived from `fill`, 10 % brighter and 10 % darker: a channel
// of 200/255 = 0.78 becomes 0.86 or 0.71. A full channel goes above 1.0 when hovered, which ImGui
// saturates when it packs the colour.
bool wide_button(const std::string& label, const ImVec4& fill, const ImVec4& text) {
    ImGui::PushStyleColor(ImGuiCol_Button, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(fill.x * 1.1f, fill.y * 1.1f, fill.z * 1.1f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(fill.x * 0.9f, fill.y * 0.9f, fill.z * 0.9f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, text);
    bool clicked = false;
    {
        StrongFont bold;  // the wide buttons' text is strong
        clicked = ImGui::Button(label.c_str(), ImVec2(ImGui::GetContentRegionAvail().x, 32.0f));
    }
    state_border();
    ImGui::PopStyleColor(4);
    return clicked;
}

// `what` is "update" or "build". Without a content length the share is unknown: the line and the
// bar's label show the bytes received instead, over an empty bar.
void progress_view(UpdaterState& state, const char* what, const char* footer) {
    // One snapshot feeds both the text and the bar, so the two agree within a frame. A fraction of
    // 0.456 reads as "46%".
    const InstallProgress p = state.read_progress();
    const std::string line = std::string("Downloading ") + what + ": " +
                             (p.fraction ? std::to_string(int(std::lround(double(*p.fraction) * 100.0))) + "%"
                                         : format_bytes(p.received) + " received");
    ImGui::TextUnformatted(line.c_str());
    probe_item("update.progress");
    if (p.fraction) {
        ImGui::ProgressBar(std::clamp(*p.fraction, 0.0f, 1.0f), ImVec2(-1.0f, 0.0f));
    } else {
        ImGui::ProgressBar(0.0f, ImVec2(-1.0f, 0.0f), format_bytes(p.received).c_str());
    }
    weak(footer);
}

}  // namespace

// Text has no frame padding of its own, so it is first aligned with the framed input and button
// that share its line. The field edits `server_base` in place, and a check started by the button
// comes after that edit.
void show_server_row(UpdaterState& state) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Server:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(190.0f);
    ImGui::InputText("##update_server", &state.server_base);
    ImGui::SameLine();
    const bool check = ImGui::Button(with_icon(0xE30C, "Check").c_str());
    probe_item("update.check");
    if (check) state.run_check();
}

// The order of the tests matters: an error hides any result still stored, and without a result
// only the server row is shown.
void update_window_body(UpdaterState& state) {
    show_server_row(state);
    gap(6.0f);
    ImGui::Separator();
    gap(6.0f);
    if (state.error) {
        strong_colored(rgb(255, 100, 100), with_icon(0xE4E2, "Update Check Error"));
        gap(4.0f);
        weak(*state.error);
        gap(8.0f);
        if (ImGui::Button("Dismiss")) state.show_window = false;
        probe_item("update.dismiss");
        return;
    }
    if (!state.result) return;
    // `r` refers into the state, so it is taken after the server row, which can start a check.
    // Nothing below reads it once start_install has been called.
    const UpdateCheckResponse& r = *state.result;
    // Read once, so that the whole frame chooses either the button or the progress view, even if
    // the flag changes meanwhile.
    const bool installing = state.installing->load();
    if (r.has_update) {
        strong_colored(rgb(0, 220, 255), with_icon(0xE6A2, "New Update Available!"));
        gap(4.0f);
        ImGui::Text("Installed version: v%s", CLIENT_VERSION);
        strong_colored(rgb(255, 200, 50), "Latest release: v" + r.latest_version);
        if (r.notes) {
            gap(6.0f);
            ImGui::PushStyleColor(ImGuiCol_ChildBg, rgb(20, 24, 32));
            ImGui::PushStyleColor(ImGuiCol_Border, rgb(45, 55, 75));
            ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6.0f);
            ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1.0f);
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f));
            // The notes are measured at the width left inside 8 px of padding on both sides, then
            // 16 px are added for top and bottom. Text 60 px high gives a 76 px box; text 200 px
            // high would need 216, so the box stops at 160 and scrolls.
            const float h = ImGui::CalcTextSize(r.notes->c_str(), nullptr, false,
                                                ImGui::GetContentRegionAvail().x - 16.0f).y + 16.0f;
            ImGui::BeginChild("##notes", ImVec2(0.0f, std::min(h, 160.0f)), true,
                              ImGuiWindowFlags_AlwaysUseWindowPadding);
            // TextUnformatted does not wrap by itself; a wrap position of 0 wraps at the right
            // edge of the child's content, in keeping with the measurement above.
            ImGui::PushTextWrapPos(0.0f);
            ImGui::TextUnformatted(r.notes->c_str());
            ImGui::PopTextWrapPos();
            ImGui::EndChild();
            ImGui::PopStyleVar(3);
            ImGui::PopStyleColor(2);
        }
        gap(8.0f);
        if (!installing) {
            const bool go = wide_button(with_icon(0xE20C, "Download & Restart"), rgb(0, 200, 255), rgb(0, 0, 0));
            probe_item("update.install");
            if (go) state.start_install();
        } else {
            progress_view(state, "update", "Quorvane will restart automatically when complete.");
        }
        return;
    }
    strong_colored(rgb(100, 255, 150), with_icon(0xE184, "You are running the latest version!"));
    ImGui::Text("Installed Version: v%s", CLIENT_VERSION);
    ImGui::TextUnformatted(("Latest Cloudflare R2 Build: v" + r.latest_version).c_str());
    gap(8.0f);
    if (!installing) {
        const bool go = wide_button(with_icon(0xE094, "Reinstall / Replace with Latest R2 Build"), rgb(35, 65, 95),
                                    rgb(255, 255, 255));
        probe_item("update.reinstall");
        if (go) state.start_install();
        // The hover test concerns the last item submitted, so it has to stay before the "Close"
        // button.
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Redownloads the latest build from Cloudflare R2 and self-replaces the executable");
        gap(4.0f);
        if (ImGui::Button("Close")) state.show_window = false;
        probe_item("update.close");
    } else {
        progress_view(state, "build", "Quorvane will self-replace and restart automatically.");
    }
}

void show_update_window(UpdaterState& state) {
    if (!state.show_window) return;
    bool open = true;
    ImGui::SetNextWindowSize(ImVec2(380.0f, 420.0f), ImGuiCond_Always);
    // ImGui takes the window's identity from the part after "###", so the icon and title can
    // change without making it a new window.
    const std::string title = with_icon(0xE094, "Quorvane Software Update") + "###update_window";
    if (begin_window(title.c_str(), &open, ImGuiWindowFlags_NoResize)) update_window_body(state);
    ImGui::End();
    // `open` only reports the title bar's close button. The body may have cleared `show_window`
    // already, so the flag is cleared here but not written back from `open`.
    if (!open) state.show_window = false;
}

}  // namespace lyrabox::ui
