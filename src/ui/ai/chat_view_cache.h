// What the chat view keeps from frame to frame so that a long chat costs only what is in view:
// the wrapped lines of its texts (wrapped again only when a text, its width or its font changes),
// the summary rows of each reply's commands, and the height each message took when last drawn.
// Entries not used in a frame are dropped at the start of the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "project/daw_action.h"
#include "ui/ai/action_summary.h"

namespace lyrabox::ui {

// One wrapped line: a byte range of its text.
struct TextLine {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    friend bool operator==(const TextLine&, const TextLine&) = default;
};
using TextLines = std::vector<TextLine>;

class ChatViewCache {
public:
    // Starts a frame: what was not used since the previous call is dropped.
    void next_frame();

    // The lines of `text` at a width and font, from `wrap` when not kept. A text is known by its
    // content when short, else by where it lives, its length and bytes sampled across it.
    const TextLines& lines(std::string_view text, float width, float px, bool bold,
                           const std::function<TextLines(std::string_view)>& wrap);

    // The summary rows of a message's action (`owner`: the message id), made once.
    const std::vector<SummaryRow>& summary(const std::string& owner, const DawAction& action);

    // The height a message's bubble took when last drawn at `width` (`owner`: its id and place).
    const float* height(const std::string& owner, float width);
    void set_height(const std::string& owner, float width, float height);

    std::size_t text_entries() const { return texts_.size(); }
    std::size_t wraps_made() const { return wraps_made_; }  // how often `wrap` was called

private:
    struct TextKey {
        const char* where = nullptr;  // null for a short text, known by its content
        std::size_t size = 0;
        std::uint64_t fingerprint = 0;
        float width = 0.0f;
        float px = 0.0f;
        bool bold = false;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& k) const;
    };
    struct TextEntry {
        std::string content;  // of a short text, to tell texts of one fingerprint apart
        TextLines lines;
        std::uint64_t used = 0;
    };
    struct SummaryEntry {
        const DawAction* action = nullptr;
        std::vector<SummaryRow> rows;
        std::uint64_t used = 0;
    };
    struct HeightEntry {
        float width = 0.0f;
        float height = 0.0f;
        std::uint64_t used = 0;
    };

    std::uint64_t frame_ = 1;
    std::size_t wraps_made_ = 0;
    std::unordered_map<TextKey, TextEntry, TextKeyHash> texts_;
    std::unordered_map<std::string, SummaryEntry> summaries_;
    std::unordered_map<std::string, HeightEntry> heights_;
};

}  // namespace lyrabox::ui
