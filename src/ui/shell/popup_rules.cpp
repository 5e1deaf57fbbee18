#include "ui/shell/popup_rules.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>

namespace lyrabox::ui {
namespace {

bool is_open(const ImGuiContext& g, ImGuiID id) {
    for (const ImGuiPopupData& p : g.OpenPopupStack)
        if (p.PopupId == id) return true;
    return false;
}

bool topmost_is_modal(const ImGuiContext& g) {
    const ImGuiWindow* w = g.OpenPopupStack.back().Window;
    return w && (w->Flags & ImGuiWindowFlags_Modal);
}

}  // namespace

bool settle_popups_before_views(PopupPress& press, bool escape_pressed) {
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    if (!ctx || ctx->OpenPopupStack.Size == 0) return false;
    ImGuiContext& g = *ctx;
    if (topmost_is_modal(g)) return false;  // a modal window answers for itself
    if (escape_pressed) {
        ImGui::ClosePopupToLevel(g.OpenPopupStack.Size - 1, true);
        // The press was the popup's: the views below don't see Escape in this frame.
        const int esc = ImGui::GetKeyIndex(ImGuiKey_Escape);
        if (esc >= 0 && esc < IM_ARRAYSIZE(g.IO.KeysDownDuration) && g.IO.KeysDownDuration[esc] == 0.0f)
            g.IO.KeysDownDuration[esc] = FLT_MIN;
        return true;
    }
    int button = -1;
    for (int b = 0; b < 3 && button < 0; ++b)
        if (g.IO.MouseClicked[b]) button = b;
    if (button < 0) return false;
    std::vector<ImGuiID> before;
    for (const ImGuiPopupData& p : g.OpenPopupStack) before.push_back(p.PopupId);
    // What the toolkit does at the end of the frame, after the press was dropped: the window under
    // the press takes the focus, which closes the popups above it.
    ImGui::FocusWindow(g.HoveredWindow);
    std::vector<std::uint32_t> closed;
    for (ImGuiID id : before)
        if (!is_open(g, id)) closed.push_back(id);
    if (!closed.empty()) press = {std::move(closed), button};
    return false;
}

void settle_popups_after_views(PopupPress& press) {
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    if (!ctx || press.button < 0) return;
    ImGuiContext& g = *ctx;
    if (press.button == 0) {
        // Opened again by the same press: the press was on its own control, which toggles it.
        for (std::uint32_t id : press.closed) {
            for (int i = 0; i < g.OpenPopupStack.Size; ++i) {
                if (g.OpenPopupStack[i].PopupId == id) {
                    ImGui::ClosePopupToLevel(i, true);
                    break;
                }
            }
        }
    }
    if (!g.IO.MouseDown[press.button]) press = {};
}

}  // namespace lyrabox::ui
