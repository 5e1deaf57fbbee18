// States of the clarinet and flute editors held by the application object: the melodic
// pattern, its own two-bar loop, the undo history and the live-playing feedback. The flute's
// lives with its editor in ui/flute.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/patterns.h"
#include "sequencer/held_notes.h"
#include "ui/editor_ripple.h"
#include "ui/flute/flute_editor_state.h"

namespace lyrabox::ui {

// The key last played and when (monotonic seconds).
struct LastKey {
    std::optional<std::uint8_t> note;
    double pressed_at = 0.0;
};

struct ClarinetEditorState {
    static constexpr std::size_t kUndoLimit = 50;

    std::vector<Note> notes;
    std::uint64_t next_note_id = 1;
    HeldNotes held_notes;
    std::vector<Ripple> ripples;
    LastKey last_key;
    Point2 last_ripple;
    bool sequencer_playing = false;
    std::uint32_t loop_tick = 0;  // 0..3839
    std::vector<std::vector<Note>> undo_stack;
    std::vector<std::vector<Note>> redo_stack;

    void push_undo();
    void undo();
    void redo();
};

ClarinetEditorState default_clarinet_editor_state();

// Colour of a clarinet ripple for a pitch.
Rgba clarinet_ripple_colour(std::uint8_t pitch);

}  // namespace lyrabox::ui
