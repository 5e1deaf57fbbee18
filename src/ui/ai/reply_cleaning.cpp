#include "ui/ai/reply_cleaning.h"

#include <array>

#include "project/utf8_text.h"

namespace lyrabox::ui {

namespace {

constexpr std::string_view kFence = "```";
constexpr std::string_view kWhite = " \t\n\r\f\v";

// Removes every block from `open` through the end of the next `close` after it; an opening without
// a closing cuts the text there. Each removal shortens the text, so the loop ends.
void remove_blocks(std::string& s, std::string_view open, std::string_view close) {
    for (;;) {
        const std::size_t at = s.find(open);
        if (at == std::string::npos) return;
        const std::size_t end = s.find(close, at + open.size());
        if (end == std::string::npos) {
            s.erase(at);
            return;
        }
        s.erase(at, end + close.size() - at);
    }
}

void cut_at(std::string& s, std::string_view marker) {
    const std::size_t at = s.find(marker);
    if (at != std::string::npos) s.erase(at);
}

bool is_leaked_reasoning(std::string_view trimmed) {
    const std::string lower = utf8_lower(trimmed);
    static constexpr std::array<std::string_view, 5> kStarts = {
        "we need to", "we must", "thinking process", "let's analyze", "let's design"};
    static constexpr std::array<std::string_view, 4> kInside = {
        "we need to produce a response", "we need to ensure", "we need to consider the existing tracks",
        "no code blocks, no json inside description"};
    for (std::string_view s : kStarts)
        if (lower.starts_with(s)) return true;
    for (std::string_view s : kInside)
        if (lower.find(s) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string clean_ai_response_text(std::string_view text) {
    std::string s(text);
    remove_blocks(s, "<think>", "</think>");
    remove_blocks(s, "```daw_actions", kFence);
    remove_blocks(s, "```json", kFence);
    remove_blocks(s, kFence, kFence);
    if (s.find("{\"actions\":") != std::string::npos)
        cut_at(s, "{\"actions\":");
    else
        cut_at(s, "[{\"type\":");

    const std::size_t first = s.find_first_not_of(kWhite);
    if (first == std::string::npos) return std::string(kEmptyReplyText);
    const std::size_t last = s.find_last_not_of(kWhite);
    std::string trimmed = s.substr(first, last - first + 1);
    if (is_leaked_reasoning(trimmed)) return std::string(kLeakedReasoningReply);
    return trimmed;
}

}  // namespace lyrabox::ui
