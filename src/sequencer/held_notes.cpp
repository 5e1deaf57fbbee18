/*
 * Tracks the keys held during a recording and turns them into clip notes. A key goes in through
 * hold_note, and comes out either singly through take_held_note or together through
 * flush_held_notes, which appends the notes itself.
 */
#include "sequencer/held_notes.h"

#include <algorithm>

namespace lyrabox {

std::optional<HeldNote> hold_note(HeldNotes& held, std::uint8_t key, std::uint32_t start_tick, std::uint8_t velocity) {
    std::optional<HeldNote> previous;
    auto it = held.keys.find(key);
    if (it != held.keys.end()) previous = it->second;
    held.keys[key] = HeldNote{start_tick, velocity};
    return previous;
}

std::optional<HeldNote> take_held_note(HeldNotes& held, std::uint8_t key) {
    auto it = held.keys.find(key);
    if (it == held.keys.end()) return std::nullopt;
    HeldNote n = it->second;
    held.keys.erase(it);
    return n;
}

void append_recorded_note(NoteClip& clip, std::uint8_t key, const HeldNote& held, std::uint32_t now_tick,
                          std::uint32_t min_length) {
    Note n;
    n.id = clip.next_id++;
    n.pitch = std::uint8_t(std::clamp<int>(key, 21, 108));
    n.start_tick = held.start_tick;
    // The test avoids unsigned wrap when the time has jumped back: a start of 3700 and a now of 50
    // count as 0 and give `min_length`.
    n.duration_tick = std::max(now_tick > held.start_tick ? now_tick - held.start_tick : 0u, min_length);
    n.velocity = std::uint8_t(std::clamp<int>(held.velocity, 1, 127));
    n.selected = false;
    clip.notes.push_back(n);
}

void flush_held_notes(HeldNotes& held, std::uint32_t now_tick, NoteClip& clip) {
    // When not armed, the held keys stay in the map untouched.
    if (!held.armed) return;
    held.armed = false;
    auto keys = std::move(held.keys);
    // A moved-from map has no guaranteed contents, so it is emptied explicitly.
    held.keys.clear();
    for (const auto& [key, note] : keys) append_recorded_note(clip, key, note, now_tick, 120);
}

std::uint32_t clip_length(const std::vector<Note>& notes) {
    if (notes.empty()) return 7680;
    std::uint64_t end = 0;
    for (const Note& n : notes) end = std::max<std::uint64_t>(end, std::uint64_t(n.start_tick) + n.duration_tick);
    // Ends are compared in 64 bits and capped here, so a late note cannot wrap to a short clip.
    return end > 0xFFFFFFFFull ? 0xFFFFFFFFu : std::uint32_t(end);
}

std::uint32_t fold_into_loop(std::uint32_t tick, std::uint32_t loop_length) {
    // A zero length means no folding and also avoids a division by zero.
    return loop_length == 0 ? tick : tick % loop_length;
}

}  // namespace lyrabox
