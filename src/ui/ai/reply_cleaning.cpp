#include "ui/ai/reply_cleaning.h"

#include <algorithm>
#include <array>

#include "project/utf8_text.h"

namespace lyrabox::ui {

namespace {

constexpr std::string_view kFence = "```";
constexpr std::string_view kWhite = " \t\n\r\f\v";

// Removes every block from `open` through the end of the next `close` after it; an opening without
// a closing cuts the text there. The result is that of searching the whole text again after each
// removal (a removal can join the two sides into a new opening), in one pass: the kept text never
// holds an opening, so a new one can only start in its last `open.size() - 1` bytes.
std::string remove_blocks(std::string_view in, std::string_view open, std::string_view close) {
    std::string out;
    out.reserve(in.size());
    const std::size_t overlap = open.size() - 1;
    std::size_t pos = 0;  // the text is `out` followed by in[pos..]
    for (;;) {
        // An opening that begins in the kept text and ends in the rest.
        std::size_t joined = std::string_view::npos;
        const std::size_t tail = std::min(overlap, out.size());
        if (tail > 0 && pos < in.size()) {
            std::string seam = out.substr(out.size() - tail);
            seam.append(in.substr(pos, overlap));
            const std::size_t at = seam.find(open);
            if (at != std::string::npos && at < tail) joined = at;
        }
        std::size_t open_end;  // in `in`, just past the opening
        if (joined != std::string_view::npos) {
            open_end = pos + (joined + open.size() - tail);
            out.resize(out.size() - tail + joined);
        } else {
            const std::size_t at = in.find(open, pos);
            if (at == std::string_view::npos) break;
            out.append(in.substr(pos, at - pos));
            open_end = at + open.size();
        }
        const std::size_t end = in.find(close, open_end);
        if (end == std::string_view::npos) return out;  // unclosed: cut at the opening
        pos = end + close.size();
    }
    out.append(in.substr(pos));
    return out;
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
    std::string s = remove_blocks(text, "<think>", "</think>");
    s = remove_blocks(s, "```daw_actions", kFence);
    s = remove_blocks(s, "```json", kFence);
    s = remove_blocks(s, kFence, kFence);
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
