// Keys held down during a live recording, and the notes they become.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "project/patterns.h"

namespace lyrabox {

struct HeldNote {
    std::uint32_t start_tick = 0;
    std::uint8_t velocity = 0;
    friend bool operator==(const HeldNote&, const HeldNote&) = default;
};

struct HeldNotes {
    std::map<std::uint8_t, HeldNote> keys;  // at most one entry per key
    bool armed = false;
};

// Inserts the key or replaces its entry; returns the previous entry.
std::optional<HeldNote> hold_note(HeldNotes& held, std::uint8_t key, std::uint32_t start_tick, std::uint8_t velocity);

// Removes the key and returns its entry.
std::optional<HeldNote> take_held_note(HeldNotes& held, std::uint8_t key);

// Appends a recorded note to `clip`: id from next_id, key clamped to 21..108, velocity to 1..127,
// duration max(now - start, min_length) with the subtraction stopping at 0.
void append_recorded_note(NoteClip& clip, std::uint8_t key, const HeldNote& held, std::uint32_t now_tick,
                          std::uint32_t min_length);

// When armed: disarms, empties the map and turns every held key into a note of at least 120 ticks.
void flush_held_notes(HeldNotes& held, std::uint32_t now_tick, NoteClip& clip);

// Largest note end (start plus duration) of a clip; 7680 when it has no notes.
std::uint32_t clip_length(const std::vector<Note>& notes);

// A recorded note in a looping pattern of `loop_length` ticks goes where it was played.
std::uint32_t fold_into_loop(std::uint32_t tick, std::uint32_t loop_length);

}  // namespace lyrabox
