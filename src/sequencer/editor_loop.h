// The two-bar loops of the flute, clarinet and Solar 42 editors, and the short auditions of a
// note-grid click. Both remember every note they sent, so each note-on gets its note-off: at the
// note's end, when the note it came from is edited, removed or replaced, and when the loop stops.
// Time is counted in ticks with the fraction of a tick carried from frame to frame, so the loops
// keep tempo at any frame rate.
#pragma once

#include <cstdint>
#include <vector>

#include "project/patterns.h"

namespace lyrabox {

inline constexpr std::uint32_t kEditorLoopTicks = 3840;

// Ticks a frame of `dt` seconds moves at `bpm` (480 ticks a beat); 0 for a negative or
// non-finite result.
double frame_ticks(float bpm, float dt);

// Adds `ticks` to the carried `fraction` and returns the whole ticks, leaving the rest in
// `fraction` (0 <= fraction < 1).
std::uint32_t carry_whole_ticks(double& fraction, double ticks);

// A note the loop has sent and not yet ended: the note it came from, as it was when it started,
// and the loop clock tick at which it ends.
struct LoopVoice {
    std::uint64_t note_id = 0;
    std::uint8_t key = 0;
    std::uint32_t start = 0;
    std::uint32_t duration = 0;
    std::uint64_t ends_at = 0;
    friend bool operator==(const LoopVoice&, const LoopVoice&) = default;
};

struct EditorLoopPlayback {
    double tick_fraction = 0.0;  // advanced but not yet counted
    std::uint64_t clock = 0;     // whole ticks since the loop started
    std::vector<LoopVoice> sounding;
};

// One command of a loop step: a note-on with its velocity (and the note's index in the list, for
// the editor's feedback) or a note-off.
struct LoopEvent {
    bool on = false;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
    std::size_t note = 0;  // index in the notes, with a note-on
    friend bool operator==(const LoopEvent&, const LoopEvent&) = default;
};

// Moves the loop from `position` by `whole_ticks` (wrapping at 3840) and returns what it passed,
// in time order; at one tick the ends go before the starts, and a note without length ends after
// it starts. Notes that changed or went since they started end first. A note starting at or past
// 3840 plays where it comes round (its start modulo 3840).
std::vector<LoopEvent> step_editor_loop(EditorLoopPlayback& loop, std::uint32_t& position,
                                        const std::vector<Note>& notes, std::uint32_t whole_ticks);

// The loop stops: a note-off for every note it still sounds; the carried fraction is dropped.
std::vector<LoopEvent> stop_editor_loop(EditorLoopPlayback& loop);

// A note a grid click sounds for the note's length.
struct GridAudition {
    std::uint64_t note_id = 0;
    std::uint8_t key = 0;
    std::uint32_t start = 0;
    std::uint32_t duration = 0;
    double ticks_left = 0.0;
    friend bool operator==(const GridAudition&, const GridAudition&) = default;
};

// Remembers the audition of `note`, which the caller has just sent. An earlier audition of the
// same key is taken over: one note-off at the end of the new one ends both.
void start_grid_audition(std::vector<GridAudition>& auditions, const Note& note);

// Counts the auditions down by `ticks` and returns the keys whose note-off is due: the audition
// has lasted its note's length, or its note was edited or removed.
std::vector<std::uint8_t> step_grid_auditions(std::vector<GridAudition>& auditions, const std::vector<Note>& notes,
                                              double ticks);

}  // namespace lyrabox
