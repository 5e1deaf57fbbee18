#include "ui/ai/reply_cleaning.h"

#include <algorithm>
#include <array>
#include <functional>

#include "project/utf8_text.h"

namespace lyrabox::ui {

namespace {

constexpr std::string_view kFence = "```";
constexpr std::string_view kWhite = " \t\n\r\f\v";

// Removes every block from `open` through the end of the next `close` after it; an opening without
// a closing cuts the text there. The result is that of searching the whole text again after each
// removal (a removal can join the two sides into a new opening), in one pass: the kept text never
// holds an opening, so a new one can only start in its last `open.size() - 1` bytes.
// Finds a marker from a position on; Boyer-Moore-Horspool, so long runs of a marker's first
// character (a wall of backquotes) cost no more than other text.
class Finder {
public:
    explicit Finder(std::string_view marker) : marker_(marker), searcher_(marker.begin(), marker.end()) {}
    std::size_t in(std::string_view text, std::size_t from) const {
        if (from > text.size()) return std::string_view::npos;
        const auto it = std::search(text.begin() + std::ptrdiff_t(from), text.end(), searcher_);
        return it == text.end() ? std::string_view::npos : std::size_t(it - text.begin());
    }
    std::size_t size() const { return marker_.size(); }

private:
    std::string_view marker_;
    std::boyer_moore_horspool_searcher<std::string_view::const_iterator> searcher_;
};

std::string remove_blocks(std::string_view in, std::string_view open_marker, std::string_view close_marker) {
    const Finder open(open_marker), close(close_marker);
    std::string out;
    out.reserve(in.size());
    const std::size_t overlap = open.size() - 1;
    std::size_t pos = 0;  // the text is `out` followed by in[pos..]
    for (;;) {
        // An opening that begins in the kept text and ends in the rest.
        std::size_t joined = std::string_view::npos;
        const std::size_t tail = std::min(overlap, out.size());
        if (tail > 0 && pos < in.size()) {
            char seam[64];
            const std::size_t from_in = std::min(overlap, in.size() - pos);
            if (tail + from_in <= sizeof seam) {
                std::copy_n(out.end() - std::ptrdiff_t(tail), tail, seam);
                std::copy_n(in.begin() + std::ptrdiff_t(pos), from_in, seam + tail);
                const std::size_t at = std::string_view(seam, tail + from_in).find(open_marker);
                if (at != std::string_view::npos && at < tail) joined = at;
            }
        }
        std::size_t open_end;  // in `in`, just past the opening
        if (joined != std::string_view::npos) {
            open_end = pos + (joined + open.size() - tail);
            out.resize(out.size() - tail + joined);
        } else {
            const std::size_t at = open.in(in, pos);
            if (at == std::string_view::npos) break;
            out.append(in.substr(pos, at - pos));
            open_end = at + open.size();
        }
        const std::size_t end = close.in(in, open_end);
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
