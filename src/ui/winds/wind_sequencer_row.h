// The pattern row above a wind editor's note grid: heading, preview switch, undo, redo, clear and
// the phrase library. The row draws and reports the click; the editor applies it, with
// apply_row_action for everything but loading a phrase.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "project/patterns.h"
#include "sequencer/command_sink.h"

namespace lyrabox::ui::winds {

// One note of a built-in phrase.
struct PhraseNote {
    std::uint32_t start = 0;
    std::uint32_t duration = 0;
    std::uint8_t key = 60;
    std::uint8_t velocity = 100;
};

// Appends a phrase in table order with ids from `next_id` (which grows by one per note): key held
// to 21..108, duration at least `min_duration`, velocity 1..127 (0 becomes 1), not selected.
void append_phrase(std::vector<Note>& notes, std::uint64_t& next_id, std::span<const PhraseNote> phrase,
                   std::uint32_t min_duration = 30);

struct PhraseButton {
    char32_t icon = 0;
    std::string_view text;  // begins with a space: " Irish Jig"
};

struct SequencerRowSpec {
    std::string_view heading;        // "Flute Melodic Pattern Sequencer"
    std::string_view library_label;  // "Flute Masterworks:"
    std::span<const PhraseButton> phrases;
    std::string_view probe_prefix;  // "flute.row."
};

enum class RowAction : std::uint8_t { None, TogglePreview, Undo, Redo, Clear, Phrase };

struct RowClick {
    RowAction action = RowAction::None;
    std::size_t phrase = 0;  // with RowAction::Phrase
};

// Draws the row (wrapping where it is too narrow); one action per click (press and release).
RowClick wind_sequencer_row(const SequencerRowSpec& row, bool preview_playing);

// Preview, undo, redo and clear on a wind editor's state (fields `preview_playing`,
// `loop_position`, `notes` and the undo operations); returns false for a phrase or no action.
// Stopping the preview rewinds the loop and silences the instrument with `all_notes_off`.
template <class State>
bool apply_row_action(State& s, RowAction action, CommandSink& sink, const AudioCommand& all_notes_off,
                      bool& modified) {
    switch (action) {
    case RowAction::TogglePreview:
        s.preview_playing = !s.preview_playing;
        if (!s.preview_playing) {
            s.loop_position = 0;
            sink.send(all_notes_off);
        }
        return true;
    case RowAction::Undo:
        s.undo();
        modified = true;
        return true;
    case RowAction::Redo:
        s.redo();
        modified = true;
        return true;
    case RowAction::Clear:
        s.push_undo();
        s.notes.clear();
        modified = true;
        return true;
    case RowAction::Phrase:
    case RowAction::None:
        break;
    }
    return false;
}

}  // namespace lyrabox::ui::winds
