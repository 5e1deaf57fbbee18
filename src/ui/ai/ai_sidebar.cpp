/*
 * Lays out one frame of the chat panel with ImGui, top to bottom: the header, then either the
 * history list or the chat view. In the chat view the space under the header is split into a
 * message area, which also pays for the offline banner, and an input area, whose prompt box
 * stretches to use what the fixed rows leave. Rows of several items are placed at absolute
 * positions and then claimed with one Dummy, so the layout cursor moves on by the right height.
 * The quick prompts, the box, Send and Clear share link.prompt_input, which keeps the draft
 * between frames; a sent prompt leaves through requests.pending_prompt.
 */
#include "ui/ai/ai_sidebar.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "ui/ai/offline_answers.h"
#include "ui/ai/prompt_sending.h"
#include "ui/ai/sidebar_parts.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

namespace {

void offline_banner(SidebarPainter& p, float width) {
    p.begin_frame(kOfflineBanner, width, "banner.offline");
    const float iw = p.frame_inner_width();
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const std::string g = glyph(kWarningGlyph);
    const float gw = p.measure(g, kSmallPx).x + 6.0f;
    p.label_at(row, g, {255, 200, 80}, kSmallPx, false, "banner.glyph");
    ImGui::SetCursorScreenPos(ImVec2(row.x + gw, row.y));
    // The group keeps the wrapped lines at the shifted x, beside the glyph; without it the second
    // line would start back at the left edge.
    ImGui::BeginGroup();
    p.wrapped(kOfflineNotice, {255, 210, 120}, iw - gw, kSmallPx, false, "banner.text");
    ImGui::EndGroup();
    p.end_frame();
    p.space(4.0f);
}

void hint_row(SidebarPainter& p) {
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const std::string g = glyph(kInfoGlyph);
    p.label_at(row, g, {255, 190, 60}, kSmallPx, false, "hint.glyph");
    p.label_at(ImVec2(row.x + p.measure(g, kSmallPx).x + 6.0f, row.y), kAnswerHint, {255, 200, 90}, kSmallPx, true,
               "hint.text");
    ImGui::Dummy(ImVec2(1.0f, p.line_height(kSmallPx) + 2.0f));
    p.space(2.0f);
}

void quick_prompts(SidebarPainter& p, std::string& prompt_input, bool disabled, float width) {
    const ButtonLook look{{26, 34, 46}, {200, 220, 240}, kSmallPx};
    const float h = 22.0f, gap = 4.0f;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    float x = start.x, y = start.y;
    for (std::size_t i = 0; i < kQuickPrompts.size(); ++i) {
        const QuickPrompt& q = kQuickPrompts[i];
        const std::string caption = glyph(q.glyph) + std::string(q.caption);
        const float bw = p.button_width(caption, look);
        // A button that would cross the right edge starts a new row, except the first of a row,
        // which stays even when wider than the panel. With width 200 and buttons 90 wide, the
        // third would start at 188 and end at 278, so it goes to the next row, 26 pixels down.
        if (x > start.x && x + bw > start.x + width) {
            x = start.x;
            y += h + gap;
        }
        // A click replaces the whole draft and sends nothing; the user can still edit the text
        // first.
        if (p.button_at(ImVec2(x, y), "ai.quick:" + std::to_string(i), caption, ImVec2(bw, h), look, disabled))
            prompt_input = std::string(q.prompt);
        if (!disabled) p.tooltip(q.hover);
        x += bw + gap;
    }
    // Claims all rows as one block: two rows are 22 + 4 + 22 = 48 pixels high.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(width, y + h - start.y));
}

void prompt_box(SidebarPainter& p, AiLink& link, bool awaiting, float width, float height) {
    ImGui::BeginDisabled(link.generating);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 6.0f));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(12, 16, 22, 255));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(16, 21, 29, 255));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(16, 21, 29, 255));
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(44, 58, 78, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::InputTextMultiline("##ai_prompt", &link.prompt_input, ImVec2(width, height));
    probe_item("ai.prompt");
    // Refers to the last submitted item, so it has to be read before another widget follows the
    // box.
    const bool active = ImGui::IsItemActive();
    // Three style variables and four colours were pushed above; a change to the pushes has to
    // change these counts too.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(4);
    ImGui::EndDisabled();
    if (link.prompt_input.empty() && !active) {
        // The box has no hint of its own: paint one over it while it is empty.
        const std::string_view hint = awaiting ? kPromptHintAwaiting : kPromptHint;
        ShapeList s;
        for (const std::string& line : p.wrap(hint, width - 16.0f)) {
            // The number of shapes already in the list serves as the line index, so nothing but
            // hint lines may be added to it.
            s.text({pos.x + 8.0f, pos.y + 6.0f + float(s.size()) * p.line_height()}, line, rgba(SidebarPainter::weak()),
                   p.px(0.0f), "prompt.hint");
            // Stops when the next line would not fit. At a line height of 17 and a box of 46, one
            // line leaves 6 + 34 = 40 within the limit of 42, so a second is added; a third would
            // need 57.
            if (pos.y + 6.0f + float(s.size() + 1) * p.line_height() > pos.y + height - 4.0f) break;
        }
        p.paint(s);
    }
}

void input_row(SidebarPainter& p, AiLink& link, bool awaiting, float width, AiSidebarRequests& requests) {
    // While a request runs, Abort takes the place of both Send and Clear.
    if (link.generating) {
        const ButtonLook look{kAbortFill, kAbortText, 0.0f, true};
        if (p.button("ai.abort", with_icon(kStopGlyph, "Abort Generation"), ImVec2(width, kInputRowHeight), look))
            abort_generation(link);
        return;
    }
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const ButtonLook send_look = awaiting ? ButtonLook{kSendFillAwaiting, kSendTextAwaiting, 0.0f, true}
                                          : ButtonLook{kSendFill, kSendText, 0.0f, true};
    const float send_w = std::max(40.0f, width - kSendGap);
    if (p.button_at(row, "ai.send", with_icon(kSendGlyph, "Send to AI"), ImVec2(send_w, kInputRowHeight), send_look)) {
        // With a question open or a draft of nothing but blanks, the click does nothing and the
        // draft stays.
        if (!awaiting && !trim_prompt(link.prompt_input).empty()) {
            requests.pending_prompt = std::move(link.prompt_input);
            // A moved-from string has an unspecified value, so it is emptied explicitly.
            link.prompt_input.clear();
        }
    }
    const ButtonLook clear_look{{34, 42, 56}, {210, 222, 238}};
    if (p.button_at(ImVec2(row.x + width - kClearWidth, row.y), "ai.clear", "Clear", ImVec2(kClearWidth, kInputRowHeight),
                    clear_look))
        link.prompt_input.clear();
    ImGui::SetCursorScreenPos(row);
    ImGui::Dummy(ImVec2(width, kInputRowHeight));
}

}  // namespace

void show_ai_sidebar(AiLink& link, Project& project, AiSidebarRequests& requests, const AiSidebarView& view) {
    if (link.view_cache) link.view_cache->next_frame();
    SidebarPainter p(view.fonts, view.painted, link.view_cache.get());
    // Vertical item spacing is zero, so the gaps come from the explicit space calls and the height
    // sums below hold. Both ways out of the function have to pop it.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, 0.0f));
    const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    show_sidebar_header(p, link, project.ai_chats.size(), requests, width);

    const float free_top = ImGui::GetCursorScreenPos().y;
    const float free_h = std::max(0.0f, ImGui::GetContentRegionAvail().y);
    // Read after the header was drawn, so a click on the chat count switches the view within the
    // same frame.
    if (link.show_history) {
        show_chat_history(p, link, project, requests, ImVec2(width, free_h));
        ImGui::PopStyleVar();
        return;
    }

    const ChatViewSplit split = chat_view_split(free_h, view.awaiting_answer);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Message area.
    if (!view.has_token) offline_banner(p, width);
    // The banner's height comes out of the message area: 400 for the area with a 50 pixel banner
    // leaves a list of 350, and the input area does not move.
    const float list_h = std::max(1.0f, split.message_height - (ImGui::GetCursorScreenPos().y - free_top));
    show_chat_messages(p, link, project, requests, ImVec2(width, list_h));

    // Input area, directly below the message area even where that runs past the panel.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, free_top + split.message_height));
    ImGui::BeginGroup();
    const float input_top = ImGui::GetCursorScreenPos().y;
    probe_rect("ai.input_area", ImVec2(origin.x, input_top), ImVec2(origin.x + width, input_top + split.reserve));
    p.separator(width, 6.0f);
    p.space(2.0f);
    if (view.awaiting_answer) hint_row(p);
    // Runs before the box is sized, so a prompt picked here already counts in the rows below.
    quick_prompts(p, link.prompt_input, link.generating, width);
    p.space(3.0f);
    // The box takes what the rest of the area leaves, at least two text rows.
    const float status_h = link.status_text.empty() ? 0.0f : 2.0f + p.line_height(kMetaPx);
    const float below = 3.0f + kInputRowHeight + status_h;
    // Counts typed line breaks, not lines wrapped by width; an empty draft is one row.
    const float rows = float(std::count(link.prompt_input.begin(), link.prompt_input.end(), '\n') + 1);
    const float min_h = 2.0f * p.line_height() + 12.0f;
    const float room = input_top + split.reserve - ImGui::GetCursorScreenPos().y - below;
    // At a line height of 17 the box is at least 46 high. Five rows ask for 97 and get 80 when
    // only 80 is left; when only 30 is left the minimum wins and the area runs past its reserve.
    const float box_h = std::max(min_h, std::min(rows * p.line_height() + 12.0f, room));
    prompt_box(p, link, view.awaiting_answer, width, box_h);
    p.space(3.0f);
    input_row(p, link, view.awaiting_answer, width, requests);
    if (!link.status_text.empty()) {
        p.space(2.0f);
        p.label(p.fit(link.status_text, width, kMetaPx), SidebarPainter::weak(), kMetaPx, false, "status");
    }
    ImGui::EndGroup();
    ImGui::PopStyleVar();
}

}  // namespace lyrabox::ui
