// The shell's co-producer step: every frame it takes the workers' results off their channel; while
// the side panel is open it docks the panel at the right edge, draws it and serves what it asked for.
#include <imgui.h>

#include <algorithm>

#include "ui/ai/action_executor.h"
#include "ui/ai/action_summary.h"
#include "ui/ai/ai_sidebar.h"
#include "ui/ai/chat_history.h"
#include "ui/ai/clarification.h"
#include "ui/ai/prompt_sending.h"
#include "ui/ai/sidebar_layout.h"
#include "ui/shell/studio_app.h"
#include "ui/widgets/theme.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

namespace {

AiServices services_of(StudioApp& app) {
    AiServices s;
    s.clock = [&app] { return app.environment().wall_unix_nanos() / 1'000'000; };
    s.save = [&app] { app.save_now(); };
    return s;
}

void serve_requests(StudioApp& app, AiSidebarRequests& r, const std::string& base,
                    const std::optional<std::string>& token, const AiServices& services) {
    if (r.pending_prompt) send_ai_prompt(app.ai, std::move(*r.pending_prompt), app.project, base, token, services);
    if (r.revert) {
        // The message is marked before the save, so the mark survives a restart.
        if (revert_chat_turn(app.project, app.sequencer, r.revert->first, r.revert->second, app.ai.status_text))
            app.save_now();
    }
    if (r.new_chat) {
        start_new_chat(app.project, services.clock);
        app.save_now();
        app.ai.show_history = false;
    }
    if (r.select_chat) {
        select_chat(app.project, *r.select_chat);
        app.ai.show_history = false;
    }
    if (r.delete_chat) {
        delete_chat(app.project, *r.delete_chat);
        app.save_now();
    }
    if (r.apply_action) {
        std::optional<Workspace> requested;
        // A replaced working clip bumps the transport's clip generation; the note editor drops its
        // history of the old clip when it sees that.
        apply_daw_action(*r.apply_action, app.project, app.sequencer, requested, app.ai.status_text);
        if (requested) app.workspace = *requested;
        app.save_now();
    }
}

// The panel's left edge: dragging it moves the edge and so sets the width.
void resize_edge(AiLink& link, float window_width) {
    const ImVec2 pos = ImGui::GetWindowPos();
    const float h = ImGui::GetWindowHeight();
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(pos);
    // The edge lies in the window's padding, outside its usual clip rectangle.
    ImGui::PushClipRect(pos, ImVec2(pos.x + 6.0f, pos.y + h), false);
    ImGui::InvisibleButton("##ai_resize", ImVec2(6.0f, std::max(1.0f, h)));
    ImGui::PopClipRect();
    probe_item("ai.resize");
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    if (ImGui::IsItemActive()) {
        const float dx = ImGui::GetIO().MouseDelta.x;
        link.sidebar_width = sidebar_panel_width(sidebar_panel_width(link.sidebar_width, window_width) - dx, window_width);
    }
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) {
        ImGui::GetWindowDrawList()->AddLine(ImVec2(pos.x + 1.0f, pos.y), ImVec2(pos.x + 1.0f, pos.y + h),
                                            IM_COL32(0, 180, 240, 255), 2.0f);
    }
    ImGui::SetCursorScreenPos(cursor);
}

}  // namespace

void StudioApp::ai_step() {
    const AiServices services = services_of(*this);
    // Results are taken every frame, open panel or not, so a closed panel never holds a reply back.
    drain_ai_results(ai, project, services);
    if (!ai.sidebar_open) return;

    const std::string base = ai_server_base;
    const std::optional<std::string> token = ai_access_token;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float top = ImGui::GetFrameHeight();  // the main menu bar
    const float width = sidebar_panel_width(ai.sidebar_width, vp->Size.x);
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x - width, vp->Pos.y + top));
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, width), std::max(1.0f, vp->Size.y - top)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, panel_fill());
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(34, 42, 56, 255));
    ImGui::Begin("##ai_sidebar", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    resize_edge(ai, vp->Size.x);

    AiSidebarRequests requests;
    project.active_chat_or_new(services.clock);
    AiSidebarView view;
    view.awaiting_answer = awaiting_answer(project);
    view.has_token = token.has_value();
    view.fonts = font_lookup();
    show_ai_sidebar(ai, project, requests, view);
    ImGui::End();

    serve_requests(*this, requests, base, token, services);
}

}  // namespace lyrabox::ui
