/*
 * Keeps chat messages within fixed limits by shortening them in place. cap_project_chats visits
 * the messages and hands each to cap_chat_message, which trims lists and passes strings to
 * capped_message_text. The results report whether anything was cut.
 */
#include "ui/ai/message_caps.h"

#include <algorithm>
#include <utility>

namespace lyrabox::ui {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// UTF-8 continuation bytes have the bit pattern 10xxxxxx; other bytes start a character.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t code_points(std::string_view s) {
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return !continuation(c); }));
}

std::string left_out_note(std::size_t n, std::string_view what) {
    return std::string(kEllipsis) + " (" + grouped_count(n) + " more " + std::string(what) + " left out)";
}

}  // namespace

std::string grouped_count(std::size_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: "12345" gets one at i = 2, giving
        // "12,345". The i > 0 test keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string capped_message_text(std::string text) {
    if (text.size() <= kMaxMessageTextBytes) return text;
    // The note's own length depends on the count; the count is at most the text's length.
    const std::size_t note_room = 1 + left_out_note(text.size(), "characters").size();
    std::size_t keep = kMaxMessageTextBytes - note_room;
    while (keep > 0 && continuation(text[keep])) --keep;  // cut before a character, not inside it
    // Counted before the resize, while the tail still exists.
    const std::size_t dropped = code_points(std::string_view(text).substr(keep));
    text.resize(keep);
    text += '\n';
    text += left_out_note(dropped, "characters");
    return text;
}

bool cap_chat_message(ChatMessage& m) {
    bool cut = false;
    auto cap = [&cut](std::string& s) {
        if (s.size() <= kMaxMessageTextBytes) return;
        s = capped_message_text(std::move(s));
        cut = true;
    };
    cap(m.text);
    if (m.clarification) {
        AiClarification& c = *m.clarification;
        if (c.options.size() > kMaxQuestionOptions) {
            const std::size_t dropped = c.options.size() - kMaxQuestionOptions;
            c.options.resize(kMaxQuestionOptions);
            c.question += ' ';
            c.question += left_out_note(dropped, dropped == 1 ? "option" : "options");
            cut = true;
        }
        if (c.selected.size() > kMaxQuestionOptions) {
            c.selected.resize(kMaxQuestionOptions);
            cut = true;
        }
        // Capped after the option note was added, so that note counts towards the limit too.
        cap(c.question);
        for (std::string& o : c.options) cap(o);
        for (std::string& o : c.selected) cap(o);
    }
    return cut;
}

bool cap_project_chats(Project& project) {
    bool cut = false;
    // The call stands left of ||, so later messages are still capped once cut is true.
    for (ChatSession& chat : project.ai_chats)
        for (ChatMessage& m : chat.messages) cut = cap_chat_message(m) || cut;
    return cut;
}

}  // namespace lyrabox::ui
