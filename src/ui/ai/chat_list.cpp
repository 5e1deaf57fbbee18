// The conversation of the active chat: one bubble a message, with the question card of a
// clarification and the card of a reply's edit commands, and a busy line while a request runs.
#include <algorithm>
#include <cmath>

#include "ui/ai/action_summary.h"
#include "ui/ai/ai_worker.h"
#include "ui/ai/clarification.h"
#include "ui/ai/sidebar_parts.h"
#include "ui/widgets/icons.h"

namespace lyrabox::ui {

namespace {

constexpr Rgb kYouColour{100, 200, 255};
constexpr Rgb kCoProducerColour{0, 220, 255};
constexpr Rgb kReplyText{220, 230, 245};
constexpr Rgb kQuestionGlyphColour{255, 190, 60};
constexpr Rgb kQuestionColour{255, 220, 140};
constexpr Rgb kAnsweredGlyphColour{80, 230, 130};
constexpr Rgb kAnsweredColour{140, 220, 170};
constexpr Rgb kNoticeGlyphColour{255, 190, 60};
constexpr Rgb kNoticeColour{255, 205, 130};
constexpr float kCardButtonHeight = 26.0f;

// A glyph in one colour, then text wrapped beside it in another; one item.
void glyph_row(SidebarPainter& p, char32_t g, Rgb glyph_colour, std::string_view text, Rgb text_colour, float width,
               float px, bool bold, const std::string& tag) {
    const std::string gs = glyph(g);
    const float gw = p.measure(gs, px).x + 6.0f;
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    p.label_at(pos, gs, glyph_colour, px, false, tag + ".glyph");
    ImGui::SetCursorScreenPos(ImVec2(pos.x + gw, pos.y));
    ImGui::BeginGroup();
    // The text column keeps at least 20 points even when the glyph takes up nearly the whole
    // width, so the wrap width stays positive.
    p.wrapped(text, text_colour, std::max(20.0f, width - gw), px, bold, tag);
    ImGui::EndGroup();
}

// The label at the left of a bubble's header row, centred in its height.
void header_left(SidebarPainter& p, ImVec2 row, char32_t g, std::string_view caption, Rgb colour, float h) {
    const std::string text = glyph(g) + std::string(caption);
    const Point2 ts = p.measure(text, kSmallPx, true);
    // The offset is floored to whole points: with a row of 18 and a text 13 high, 2.5 becomes 2.
    p.label_at(ImVec2(row.x, row.y + std::floor((h - ts.y) * 0.5f)), text, colour, kSmallPx, true, "bubble.header");
}

// A weak meta text of a header row ending at `right`; `x` becomes its left edge.
void meta_at(SidebarPainter& p, float right, float y, float h, const std::string& text, float& x) {
    // An empty text leaves `x` as it was, so the next item to the left takes the free place.
    if (text.empty()) return;
    const Point2 ts = p.measure(text, kMetaPx);
    x = right - ts.x;
    p.label_at(ImVec2(x, y + std::floor((h - ts.y) * 0.5f)), text, SidebarPainter::weak(), kMetaPx, false, "meta");
}

// Lays the header out by absolute positions from the right edge inwards, then the message text
// below it. The message itself is read only; a press on the revert button leaves a request in
// `requests` for the caller to carry out.
void user_bubble(SidebarPainter& p, const ChatMessage& m, std::size_t index, float width, AiSidebarRequests& requests) {
    p.begin_frame(kUserBubble, width, "bubble.user:" + std::to_string(index));
    const float iw = p.frame_inner_width();
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const float h = 18.0f;
    header_left(p, row, kUserGlyph, " You", kYouColour, h);

    // Right to left: the time, then the revert control when the message kept a snapshot.
    const RevertControl rc = revert_control(m);
    float x = row.x + iw;
    // `x` goes in by value as the right edge and by reference as the result, so it moves from the
    // row's right edge to the left edge of the time.
    meta_at(p, x, row.y, h, rc.timestamp, x);
    if (rc.kind == RevertControl::Kind::RevertedLabel) {
        const Point2 ts = p.measure(kRevertedLabel, kMetaPx);
        x -= 6.0f + ts.x;
        p.label_at(ImVec2(x, row.y + std::floor((h - ts.y) * 0.5f)), kRevertedLabel, SidebarPainter::weak(), kMetaPx,
                   false, message_widget_id("reverted", index));
    } else if (rc.kind == RevertControl::Kind::RevertButton) {
        const std::string caption = glyph(kRevertGlyph) + std::string(kRevertCaption);
        const ButtonLook look{kRevertFill, kRevertTextColour, kMetaPx, false, 4.0f};
        const float bw = p.button_width(caption, look);
        x -= 6.0f + bw;
        if (p.button_at(ImVec2(x, row.y), message_widget_id("revert", index), caption, ImVec2(bw, h), look)) {
            // revert_request may return none; a request already stored is then left as it is.
            if (auto r = revert_request(m)) requests.revert = std::move(*r);
        }
        p.tooltip(kRevertHover);
    }
    // Placing labels and buttons by position has moved the cursor. It goes back to the row's start
    // and one Dummy claims the full row, so the text below starts under the header whichever
    // controls were shown.
    ImGui::SetCursorScreenPos(row);
    ImGui::Dummy(ImVec2(iw, h));
    p.space(3.0f);
    p.wrapped(m.text, kWhite, iw, 0.0f, false, message_widget_id("text", index));
    p.end_frame();
}

// Draws the question and the widgets of its current form. A press writes the answer into `c`,
// which belongs to the chat message, and puts the resulting prompt into `requests`. The form is
// chosen once per call, so the card turns into its answered form on the next frame.
void clarification_card(SidebarPainter& p, AiLink& link, AiClarification& c, std::size_t index, float width,
                        AiSidebarRequests& requests) {
    p.begin_frame(kClarificationCard, width, "card.clarification:" + std::to_string(index));
    const float iw = p.frame_inner_width();
    glyph_row(p, kQuestionGlyph, kQuestionGlyphColour, c.question, kQuestionColour, iw, 0.0f, true,
              message_widget_id("question", index));
    p.space(4.0f);
    switch (clarification_form(c)) {
    case ClarificationForm::Answered:
        glyph_row(p, kCheckGlyph, kAnsweredGlyphColour, answered_line(c), kAnsweredColour, iw, 0.0f, false,
                  message_widget_id("answered", index));
        break;
    case ClarificationForm::MultiSelect: {
        for (std::size_t i = 0; i < c.options.size(); ++i) {
            const std::string& option = c.options[i];
            // Ticks are kept in the link by option text, not by index or message, so equal texts
            // share one tick.
            const bool ticked = link.multi_selection.count(option) > 0;
            if (p.checkbox(option_widget_id("check", index, i), option, ticked, iw))
                set_option_ticked(link.multi_selection, option, !ticked);
        }
        p.space(4.0f);
        const ButtonLook look{{255, 190, 60}, {0, 0, 0}, 0.0f, true};
        if (p.button(message_widget_id("submit", index), with_icon(kCheckGlyph, "Submit Choices"),
                     ImVec2(iw, kCardButtonHeight), look)) {
            // With nothing ticked there is no prompt: the question stays open and a pending prompt
            // is not overwritten.
            if (auto prompt = submit_multi_select(c, link.multi_selection)) requests.pending_prompt = std::move(*prompt);
        }
        break;
    }
    case ClarificationForm::SingleSelect: {
        // One button an option, wrapped onto further lines.
        const ButtonLook look{{32, 48, 70}, {240, 248, 255}};
        const ImVec2 start = ImGui::GetCursorScreenPos();
        float x = start.x, y = start.y;
        const float h = 24.0f, gap = 6.0f;
        // The press is only noted in the loop and applied after the last button, so every option
        // is laid out before the question changes to answered.
        std::optional<std::size_t> pressed;
        for (std::size_t i = 0; i < c.options.size(); ++i) {
            // A button is never wider than the row; a longer option is cut to fit below and shows
            // its full text as a tooltip.
            const float bw = std::min(iw, p.button_width(c.options[i], look, iw) + 8.0f);
            if (x > start.x && x + bw > start.x + iw) {
                x = start.x;
                y += h + gap;
            }
            const std::string caption = p.fit(c.options[i], bw - 12.0f);
            if (p.button_at(ImVec2(x, y), option_widget_id("option", index, i), caption, ImVec2(bw, h), look))
                pressed = i;
            if (caption != c.options[i]) p.tooltip(c.options[i]);
            x += bw + gap;
        }
        ImGui::SetCursorScreenPos(start);
        // Claims the area of all the lines, since the buttons were placed by position: two lines
        // take 30 + 24 = 54 points.
        ImGui::Dummy(ImVec2(iw, y + h - start.y));
        // answer_single_select changes `selected` and `answered` but not `options`, so the option
        // passed by reference stays valid during the call.
        if (pressed) requests.pending_prompt = answer_single_select(c, c.options[*pressed]);
        break;
    }
    }
    p.end_frame();
}

// Shows a reply's commands and the button that asks for them to be applied. The press only hands
// the action on in `requests`; the project is not touched here. `owner` is the message id, under
// which the cache keeps the summary rows.
void action_card(SidebarPainter& p, const DawAction& action, const std::string& owner, std::size_t index, float width,
                 AiSidebarRequests& requests) {
    p.begin_frame(kActionCard, width, "card.action:" + std::to_string(index));
    const float iw = p.frame_inner_width();
    {
        const ImVec2 row = ImGui::GetCursorScreenPos();
        const std::string g = glyph(kCardTitleGlyph);
        const Rgb c = kCardTitleColour;
        p.label_at(row, g, c, 0.0f, false, "card.title.glyph");
        p.label_at(ImVec2(row.x + p.measure(g).x + 6.0f, row.y), kCardTitle, c, 0.0f, true, "card.title");
        ImGui::Dummy(ImVec2(iw, p.line_height()));
    }
    p.space(4.0f);
    // One row a command, each a glyph and its text wrapped beside it; only the rows in view are painted.
    std::vector<SummaryRow> own_rows;
    // Both branches yield an existing vector, so `rows` refers to it without a copy. own_rows is
    // declared outside the expression because it has to outlive it when there is no cache.
    const std::vector<SummaryRow>& rows =
        p.cache() ? p.cache()->summary(owner, action) : (own_rows = action_summary_rows(action));
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const auto [view_top, view_bottom] = p.visible_band();
    const float lh = p.line_height();
    float y = start.y;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SummaryRow& r = rows[i];
        const std::string g = glyph(r.glyph);
        const float gw = p.measure(g).x + 6.0f;
        const TextLines& ls = p.lines(r.text, std::max(20.0f, iw - gw));
        // A row is at least one line high, so a command with an empty text still has room for its
        // glyph.
        const float h = std::max(lh, lh * float(ls.size()));
        // A row that is partly in view counts as visible: with a band from 100 to 500, a row at 90
        // that is 20 high ends at 110 and is painted.
        if (y + h >= view_top && y <= view_bottom) {
            const std::string tag = option_widget_id("summary", index, i);
            p.label_at(ImVec2(start.x, y), g, r.icon_colour, 0.0f, false, tag + ".glyph");
            p.paint_lines(r.text, ls, ImVec2(start.x + gw, y), lh, r.text_colour, 0.0f, false, tag);
        }
        y += h + 2.0f;
    }
    // The height covers the unpainted rows too, because `y` advances for every row. The card would
    // otherwise change height while scrolling, and the message height stored by show_chat_messages
    // with it.
    ImGui::Dummy(ImVec2(iw, std::max(1.0f, y - start.y)));
    p.space(4.0f);
    const ButtonLook look{{80, 240, 150}, {0, 0, 0}, 0.0f, true};
    if (p.button(message_widget_id("apply", index), with_icon(kCheckGlyph, "Apply All to Project"),
                 ImVec2(iw, kCardButtonHeight), look))
        requests.apply_action = action;
    p.end_frame();
}

// Builds a reply from top to bottom: header, an optional notice, the text, then the question card
// and the action card nested at the inner width. The message is not const because answering its
// question is recorded in it.
void assistant_bubble(SidebarPainter& p, AiLink& link, ChatMessage& m, std::size_t index, float width,
                      AiSidebarRequests& requests) {
    p.begin_frame(kAssistantBubble, width, "bubble.assistant:" + std::to_string(index));
    const float iw = p.frame_inner_width();
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const float h = 18.0f;
    header_left(p, row, kSparkleGlyph, kReplyHeaderLabel, kCoProducerColour, h);
    // Right to left: the token count, 4 points, the time.
    float x = row.x + iw;
    const std::string tokens = reply_tokens_text(m.tokens_used);
    meta_at(p, x, row.y, h, tokens, x);
    // The gap is needed only beside a count. With the right edge at 300 and a count 50 wide, the
    // time ends at 246; without a count it ends at 300.
    if (!tokens.empty()) x -= 4.0f;
    meta_at(p, x, row.y, h, m.timestamp, x);
    ImGui::SetCursorScreenPos(row);
    ImGui::Dummy(ImVec2(iw, h));
    p.space(4.0f);
    std::string_view text = m.text;
    if (text.starts_with(kServiceUnavailablePrefix)) {
        // The service could not be used: its line stands apart from the offline answer below it.
        const std::size_t nl = text.find('\n');
        glyph_row(p, kWarningGlyph, kNoticeGlyphColour, text.substr(0, nl), kNoticeColour, iw, kSmallPx, false,
                  message_widget_id("notice", index));
        // Without a line break the whole message is the notice and no text remains. Otherwise the
        // blank lines after the notice are dropped, so a notice, an empty line and "Hi" leave just
        // "Hi".
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.remove_prefix(1);
        p.space(6.0f);
    }
    // A message that was only a notice gets no text item below it, while a message that was empty
    // from the start still gets its empty one.
    if (!text.empty() || m.text.empty()) p.wrapped(text, kReplyText, iw, 0.0f, false, message_widget_id("text", index));
    if (m.clarification) {
        p.space(8.0f);
        clarification_card(p, link, *m.clarification, index, iw, requests);
    }
    if (m.action) {
        p.space(8.0f);
        action_card(p, *m.action, m.id, index, iw, requests);
    }
    p.end_frame();
}

void busy_line(SidebarPainter& p, float width) {
    p.begin_frame(kBusyFrame, width, "busy");
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    // The spinner sits in a square of side `h` and the text starts 8 points after it. With `h` at
    // 24, the radius is 10 and the text begins at 32.
    p.spinner_at(ImVec2(row.x + h * 0.5f, row.y + h * 0.5f), h * 0.5f - 2.0f, kCoProducerColour);
    const float tx = h + 8.0f;
    const std::vector<std::string> lines = p.wrap(kBusyText, p.frame_inner_width() - tx, 0.0f, true);
    const float lh = p.line_height();
    // Centres the text on the spinner while it is the lower of the two. With `h` at 24 and lines
    // of 16, one line starts 4 points down; two lines would give -4, so they start at the top and
    // the row grows below.
    float y = row.y + std::max(0.0f, std::floor((h - lh * float(lines.size())) * 0.5f));
    for (const std::string& line : lines) {
        p.label_at(ImVec2(row.x + tx, y), line, kCoProducerColour, 0.0f, true, "busy.text");
        y += lh;
    }
    ImGui::Dummy(ImVec2(p.frame_inner_width(), std::max(h, y - row.y)));
    p.end_frame();
}

// A four-pointed star with a small one beside it, as triangles fanned from each centre.
void add_sparkle(ShapeList& s, Point2 c, float r, Rgba colour) {
    auto star = [&](Point2 m, float outer) {
        const float inner = outer * 0.26f;
        std::vector<Point2> ring;
        for (int i = 0; i < 8; ++i) {
            // The eight points are 45 degrees apart, beginning straight up; even ones are tips at
            // the full radius, odd ones notches at 0.26 of it.
            const float a = float(i) * 0.785398163f - 1.570796327f;
            const float d = (i % 2 == 0) ? outer : inner;
            ring.push_back({m.x + std::cos(a) * d, m.y + std::sin(a) * d});
        }
        std::vector<Point2> tris;
        for (int i = 0; i < 8; ++i) {
            tris.push_back(m);
            tris.push_back(ring[std::size_t(i)]);
            // The remainder joins the last point to the first, which closes the star with its
            // eighth triangle.
            tris.push_back(ring[std::size_t((i + 1) % 8)]);
        }
        s.triangles(std::move(tris), colour, "welcome.icon");
    };
    // Both stars stay within `r` of the centre on each axis. With `r` at 20, the large one reaches
    // 20 to the left and 19.6 down, the small one 19.2 to the right and 18.8 up.
    star({c.x - r * 0.12f, c.y + r * 0.1f}, r * 0.88f);
    star({c.x + r * 0.62f, c.y - r * 0.6f}, r * 0.34f);
}

// Returns null only when there are no chats. An active id that matches none falls back to the
// first chat, without changing the project. awaiting_answer makes the same choice, and the two
// have to agree on which chat is meant.
ChatSession* shown_chat(Project& project) {
    if (project.ai_chats.empty()) return nullptr;
    if (project.active_ai_chat_id)
        for (ChatSession& c : project.ai_chats)
            if (c.id == *project.active_ai_chat_id) return &c;
    return &project.ai_chats.front();
}

}  // namespace

void show_chat_welcome(SidebarPainter& p, float width) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    auto centred = [&](std::string_view text, Rgb colour, float px, bool bold, const char* tag) {
        const Point2 ts = p.measure(text, px, bold);
        // The row is read from the cursor each time but centred on `start.x`, so successive calls
        // stack downwards around one axis.
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        p.label_at(ImVec2(std::floor(start.x + (width - ts.x) * 0.5f), pos.y), text, colour, px, bold, tag);
        ImGui::Dummy(ImVec2(width, ts.y));
    };
    {
        // The co-producer's sparkle, painted so it stays sharp at its large size.
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        const float r = kWelcomeIconPx * 0.5f;
        ShapeList s;
        add_sparkle(s, {std::floor(start.x + width * 0.5f), pos.y + r}, r, rgba({0, 200, 255}));
        p.paint(s);
        ImGui::Dummy(ImVec2(width, kWelcomeIconPx));
    }
    p.space(6.0f);
    centred(kWelcomeTitle, kStrongText, 0.0f, true, "welcome.title");
    p.space(4.0f);
    const float text_w = std::max(60.0f, width - 24.0f);
    for (const std::string& line : p.wrap(kWelcomeText, text_w)) centred(line, SidebarPainter::weak(), 0.0f, false, "welcome.text");
}

void show_chat_messages(SidebarPainter& p, AiLink& link, Project& project, AiSidebarRequests& requests, ImVec2 size) {
    // Sizes are held at 1 or more because ImGui reads zero and negative child sizes as "use the
    // remaining space". BeginChild needs its EndChild on every path, so this function has no early
    // return.
    ImGui::BeginChild("##ai_messages", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)), false);
    // Sticks to the end: a view scrolled to its end follows new content, one scrolled up stays.
    const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f;
    const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x - 2.0f);
    ChatSession* chat = shown_chat(project);
    if (!chat || chat->messages.empty()) {
        p.space(24.0f);
        show_chat_welcome(p, width);
    } else {
        const auto [view_top, view_bottom] = p.visible_band();
        ChatViewCache* cache = p.cache();
        for (std::size_t i = 0; i < chat->messages.size(); ++i) {
            ChatMessage& m = chat->messages[i];
            p.space(4.0f);
            // A message out of view takes the height it had when last drawn, and nothing is drawn.
            const std::string owner = m.id + '#' + std::to_string(i);
            const float top = ImGui::GetCursorScreenPos().y;
            // A message without a stored height for this width is drawn even when out of view,
            // which is how its height becomes known. After a resize, every message is therefore
            // drawn once.
            if (const float* h = cache ? cache->height(owner, width) : nullptr; h && (top + *h < view_top || top > view_bottom)) {
                ImGui::Dummy(ImVec2(width, *h));
                continue;
            }
            // The index scopes the ImGui ids of this bubble's widgets, so they do not clash with
            // those of another message.
            ImGui::PushID(int(i));
            if (m.is_user) user_bubble(p, m, i, width, requests);
            else assistant_bubble(p, link, m, i, width, requests);
            ImGui::PopID();
            // Stored again after each drawing, so a bubble that changed in view, such as one whose
            // question was answered, updates its height.
            if (cache) cache->set_height(owner, width, ImGui::GetCursorScreenPos().y - top);
        }
    }
    if (link.generating) {
        p.space(6.0f);
        busy_line(p, width);
    }
    p.space(4.0f);
    // Has to follow all the content, since it scrolls to the cursor's position, which is now the
    // end.
    if (at_end) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

}  // namespace lyrabox::ui
