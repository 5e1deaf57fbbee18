/*
 * Keeps layout results in three maps and stamps each entry with the frame that last used it. Lines
 * and summary rows are made on demand inside their lookup, while heights are stored by the drawing
 * code and only read back here. next_frame belongs between two frames, because it erases entries
 * and so ends the references handed out; later insertions leave those valid, as unordered_map does
 * not move its elements.
 */
#include "ui/ai/chat_view_cache.h"

#include <bit>
#include <cstring>
#include <functional>

namespace lyrabox::ui {

namespace {

// Texts up to this long are known by their whole content.
constexpr std::size_t kShortText = 1024;
constexpr std::size_t kSamples = 64;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t fingerprint(std::string_view text) {
    if (text.size() <= kShortText) return std::hash<std::string_view>{}(text);
    std::uint64_t h = text.size();
    // A text of 6400 bytes gives a step of 100: bytes 0, 100 and so on to 6300 are mixed in, then
    // the last byte.
    const std::size_t step = text.size() / kSamples;
    for (std::size_t i = 0; i < kSamples; ++i) h = mix(h, static_cast<unsigned char>(text[i * step]));
    return mix(h, static_cast<unsigned char>(text.back()));
}

template <typename Map>
void drop_unused(Map& map, std::uint64_t since) {
    for (auto it = map.begin(); it != map.end();) {
        // With `since` at 7, an entry stamped 7 stays and one stamped 6 goes.
        if (it->second.used < since) it = map.erase(it);
        else ++it;
    }
}

}  // namespace

std::size_t ChatViewCache::TextKeyHash::operator()(const TextKey& k) const {
    std::uint64_t h = mix(k.fingerprint, reinterpret_cast<std::uintptr_t>(k.where));
    h = mix(h, k.size);
    h = mix(h, std::bit_cast<std::uint32_t>(k.width));
    h = mix(h, std::bit_cast<std::uint32_t>(k.px));
    return std::size_t(mix(h, k.bold));
}

void ChatViewCache::next_frame() {
    // Kept: what the frame that just ended used.
    drop_unused(texts_, frame_);
    drop_unused(summaries_, frame_);
    drop_unused(heights_, frame_);
    ++frame_;
}

const TextLines& ChatViewCache::lines(std::string_view text, float width, float px, bool bold,
                                      const std::function<TextLines(std::string_view)>& wrap) {
    const bool is_short = text.size() <= kShortText;
    const TextKey key{is_short ? nullptr : text.data(), text.size(), fingerprint(text), width, px, bold};
    TextEntry& e = texts_[key];
    // Frames count from 1, so a stamp of 0 means that the lookup has just created the entry.
    const bool known = e.used != 0 && (!is_short || e.content == text);
    if (!known) {
        e.lines = wrap(text);
        e.content = is_short ? std::string(text) : std::string();
        ++wraps_made_;
    }
    e.used = frame_;
    return e.lines;
}

const std::vector<SummaryRow>& ChatViewCache::summary(const std::string& owner, const DawAction& action) {
    SummaryEntry& e = summaries_[owner];
    // An action at another address gets its rows made anew.
    if (e.used == 0 || e.action != &action) {
        e.rows = action_summary_rows(action);
        e.action = &action;
    }
    e.used = frame_;
    return e.rows;
}

const float* ChatViewCache::height(const std::string& owner, float width) {
    auto it = heights_.find(owner);
    // Wrapping changes with the width, so only an exact match is returned.
    if (it == heights_.end() || it->second.width != width) return nullptr;
    it->second.used = frame_;
    return &it->second.height;
}

void ChatViewCache::set_height(const std::string& owner, float width, float height) {
    heights_[owner] = HeightEntry{width, height, frame_};
}

}  // namespace lyrabox::ui
