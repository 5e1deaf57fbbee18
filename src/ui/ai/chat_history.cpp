/*
 * Adds, selects and deletes the chats of a project, and draws the panel's header row and the
 * history list. The drawing functions leave the project alone: a click on New, Open or delete is
 * noted in the frame's requests, while closing the panel and switching between chat and history
 * change flags of the link directly. The three functions at the top do the editing and keep
 * active_ai_chat_id in step with the list, so they belong after the frame's drawing, not inside
 * the loop over the cards.
 */
#include "ui/ai/chat_history.h"

#include <algorithm>
#include <cmath>

#include "ui/ai/sidebar_parts.h"
#include "ui/widgets/icons.h"

namespace lyrabox::ui {

void start_new_chat(Project& project, const WallClock& clock) {
    // An empty clock falls back to the system time. The one reading serves both the id and the
    // displayed time, so the two agree.
    const std::int64_t now = clock ? clock() : system_clock_unix_ms();
    ChatSession s;
    s.id = unique_chat_id(project, now);
    // The number is the list's size after adding: with two chats present the new one is "Chat 3".
    // Chats are told apart by id, not by title.
    s.title = "Chat " + std::to_string(project.ai_chats.size() + 1);
    s.created_at = time_of_day_text(now);
    // Has to come before the push, which moves the session and its id away.
    project.active_ai_chat_id = s.id;
    project.ai_chats.push_back(std::move(s));
}

// The id is stored without a lookup, so it should come from a listed chat.
void select_chat(Project& project, const std::string& id) { project.active_ai_chat_id = id; }

// The id must not refer to a string inside the list, because erasing moves and destroys those
// strings while they are compared; the requests hold a copy. An id not in the list removes
// nothing.
void delete_chat(Project& project, const std::string& id) {
    auto& chats = project.ai_chats;
    chats.erase(std::remove_if(chats.begin(), chats.end(), [&](const ChatSession& c) { return c.id == id; }),
                chats.end());
    // Deleting another chat keeps the active one. With a, b, c and b active, deleting b makes a
    // active; deleting the last chat leaves none active.
    if (project.active_ai_chat_id == id) {
        if (chats.empty()) project.active_ai_chat_id.reset();
        else project.active_ai_chat_id = chats.front().id;
    }
}

namespace {

constexpr Rgb kTitleColour{0, 215, 255};
constexpr float kHeaderButtonHeight = 24.0f;

}  // namespace

void show_sidebar_header(SidebarPainter& p, AiLink& link, std::size_t chat_count, AiSidebarRequests& requests,
                         float width) {
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const float h = kHeaderButtonHeight;

    // Right to left: close, the chat count, new; the title takes what they leave.
    float x = row.x + width;
    const ButtonLook close_look{{28, 36, 48}, {200, 210, 225}};
    // x is the left edge of the latest button and moves left by each width plus a gap of 4. With a
    // width of 300, a count button of 70 and a New button of 50, it goes 276, 202, 148.
    x -= h;
    if (p.button_at(ImVec2(x, row.y), "ai.close", glyph(kCloseGlyph), ImVec2(h, h), close_look)) link.sidebar_open = false;
    p.tooltip("Close sidebar");

    const std::string count = chat_count_caption(chat_count);
    // Chosen before the click is handled, so the highlight follows the switched view one frame
    // later.
    const ButtonLook count_look = link.show_history ? ButtonLook{{0, 140, 200}, kWhite} : ButtonLook{{28, 36, 48}, {180, 200, 220}};
    const float cw = p.button_width(count, count_look);
    x -= 4.0f + cw;
    if (p.button_at(ImVec2(x, row.y), "ai.chats", count, ImVec2(cw, h), count_look)) link.show_history = !link.show_history;
    p.tooltip("View all project chat histories");

    const std::string fresh = with_icon(kPlusGlyph, "New");
    const ButtonLook new_look{{20, 36, 52}, {0, 230, 255}, 0.0f, true};
    const float nw = p.button_width(fresh, new_look);
    x -= 4.0f + nw;
    if (p.button_at(ImVec2(x, row.y), "ai.new", fresh, ImVec2(nw, h), new_look)) requests.new_chat = true;
    p.tooltip("Start a fresh chat conversation");

    // The title is cut to what remains less a gap of 6: 142 pixels when x ended 148 from the left
    // edge.
    const std::string title = p.fit(with_icon(kSparkleGlyph, std::string(kSidebarTitle)), x - row.x - 6.0f,
                                    kHeaderTitlePx, true);
    const Point2 ts = p.measure(title, kHeaderTitlePx, true);
    // Centred with the offset rounded down to a whole pixel: text 17 high in a row of 24 starts 3
    // down, not 3.5.
    p.label_at(ImVec2(row.x, row.y + std::floor((h - ts.y) * 0.5f)), title, kTitleColour, kHeaderTitlePx, true,
               "header.title");

    // The items above were placed absolutely; going back and claiming the full row puts what
    // follows below it at a known height.
    ImGui::SetCursorScreenPos(row);
    ImGui::Dummy(ImVec2(width, h));
    p.space(4.0f);
    p.separator(width, 6.0f);
    p.space(2.0f);
}

void show_chat_history(SidebarPainter& p, AiLink& link, const Project& project, AiSidebarRequests& requests,
                       ImVec2 size) {
    const float width = size.x;
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const float h = 24.0f;
    const Point2 ts = p.measure(kHistoryTitle, kHistoryTitlePx, true);
    p.label_at(ImVec2(row.x, row.y + std::floor((h - ts.y) * 0.5f)), kHistoryTitle, kStrongText, kHistoryTitlePx, true,
               "history.title");
    const std::string back = with_icon(kBackGlyph, "Back to Chat");
    const ButtonLook back_look{{28, 36, 48}, {200, 215, 235}};
    const float bw = p.button_width(back, back_look);
    if (p.button_at(ImVec2(row.x + width - bw, row.y), "ai.history.back", back, ImVec2(bw, h), back_look))
        link.show_history = false;
    ImGui::SetCursorScreenPos(row);
    ImGui::Dummy(ImVec2(width, h));
    p.space(4.0f);
    p.wrapped(kHistoryNote, SidebarPainter::weak(), width, kSmallPx, false, "history.note");
    p.space(6.0f);

    // Takes what the title row and the note left of the given height. The minimum of 1 matters
    // because ImGui reads a child size of zero or less as relative to the remaining space.
    const float list_h = std::max(1.0f, size.y - (ImGui::GetCursorScreenPos().y - row.y));
    ImGui::BeginChild("##ai_history", ImVec2(width, list_h), false);
    // Measured inside the child, so a visible scrollbar is already taken off the card width.
    const float w = ImGui::GetContentRegionAvail().x;
    if (project.ai_chats.empty()) {
        p.space(20.0f);
        const Point2 ns = p.measure(kNoChatsText);
        // Centres the text; in a panel narrower than the text the offset stays 0, so it does not
        // start left of the edge.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (w - ns.x) * 0.5f));
        p.label(kNoChatsText, SidebarPainter::weak(), 0.0f, false, "history.empty");
        p.space(8.0f);
        const std::string first = with_icon(kPlusGlyph, "Start First Chat");
        const ButtonLook first_look{{0, 140, 200}, kWhite, 0.0f, true};
        const float fw = p.button_width(first, first_look) + 16.0f;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (w - fw) * 0.5f));
        if (p.button("ai.history.first", first, ImVec2(fw, 28.0f), first_look)) requests.new_chat = true;
    }
    for (std::size_t i = 0; i < project.ai_chats.size(); ++i) {
        const ChatSession& chat = project.ai_chats[i];
        // With no active id no card is marked, and all of them offer Open.
        const bool active = project.active_ai_chat_id && *project.active_ai_chat_id == chat.id;
        // Gives the widgets of each card an id scope of their own; the matching PopID comes after
        // the frame is closed.
        ImGui::PushID(int(i));
        p.begin_frame(active ? kActiveHistoryCard : kHistoryCard, w, "history.card:" + std::to_string(i));
        const float iw = p.frame_inner_width();
        const ImVec2 top = ImGui::GetCursorScreenPos();
        const float bh = 24.0f;

        // Right to left: delete, then Open on every card but the active one.
        float x = top.x + iw - bh;
        const float by = top.y + 3.0f;
        const ButtonLook del_look{{32, 18, 22}, {220, 80, 80}, 14.0f};
        // Only notes the id, so the list stays unchanged while this loop holds a reference into
        // it.
        if (p.button_at(ImVec2(x, by), "ai.history.delete:" + std::to_string(i), glyph(kTrashGlyph), ImVec2(bh, bh),
                        del_look))
            requests.delete_chat = chat.id;
        p.tooltip("Delete this chat permanently");
        if (!active) {
            const ButtonLook open_look{{30, 40, 56}, {210, 225, 245}};
            const float ow = p.button_width("Open", open_look) + 8.0f;
            x -= 4.0f + ow;
            if (p.button_at(ImVec2(x, by), "ai.history.open:" + std::to_string(i), "Open", ImVec2(ow, bh), open_look))
                requests.select_chat = chat.id;
        }

        // What the buttons leave for text. With an inner width of 260, delete starts at 236 and an
        // Open button of 50 at 182, which leaves 174. The lower bound keeps the width positive in
        // a very narrow panel.
        const float text_w = std::max(20.0f, x - top.x - 8.0f);
        const std::string mark = active ? "(Active)" : "";
        const float mark_w = active ? p.measure(mark, kSmallPx).x + 6.0f : 0.0f;
        // Room for the mark is set aside before the title is cut, so a long title cannot push
        // "(Active)" under the buttons.
        const std::string title = p.fit(history_card_title(chat), std::max(10.0f, text_w - mark_w), kHistoryTitlePx, true);
        p.label_at(top, title, active ? Rgb{0, 220, 255} : kWhite, kHistoryTitlePx, true, "history.card.title");
        if (active) {
            // Measures the title as cut, so the mark sits right behind the visible text.
            const float tw = p.measure(title, kHistoryTitlePx, true).x;
            p.label_at(ImVec2(top.x + tw + 6.0f, top.y + 2.0f), mark, {80, 230, 130}, kSmallPx, false,
                       "history.card.active");
        }
        const float meta_y = top.y + p.line_height(kHistoryTitlePx) + 2.0f;
        p.label_at(ImVec2(top.x, meta_y), p.fit(history_card_meta(chat), text_w, kSmallPx), SidebarPainter::weak(),
                   kSmallPx, false, "history.card.meta");
        ImGui::SetCursorScreenPos(top);
        // The card is as high as the taller of the button with 3 pixels above and below, 30 in
        // all, and the two text lines; lines of 20 and 16 with a gap of 2 make it 38.
        ImGui::Dummy(ImVec2(iw, std::max(bh + 6.0f, meta_y + p.line_height(kSmallPx) - top.y)));
        p.end_frame();
        ImGui::PopID();
        p.space(4.0f);
    }
    // Reached for an empty list as well, since ImGui needs an EndChild for every BeginChild,
    // whatever that returned.
    ImGui::EndChild();
}

}  // namespace lyrabox::ui
