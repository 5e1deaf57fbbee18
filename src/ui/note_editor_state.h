// State of the piano-roll note editor and of its windows, held by the application object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/patterns.h"
#include "project/project.h"
#include "sequencer/sequencer.h"
#include "ui/editor_ripple.h"

namespace lyrabox::ui {

struct NoteEditorState {
    static constexpr std::size_t kUndoLimit = 50;

    std::vector<std::vector<Note>> undo_stack;
    std::vector<std::vector<Note>> redo_stack;
    std::optional<std::vector<Note>> drag_snapshot;
    std::uint8_t drag_mode = 0;  // none
    float scroll_x = 0.0f;
    float scroll_y = 460.0f;
    float px_per_tick = 0.12f;
    float row_height = 16.0f;
    std::uint32_t snap_ticks = 120;
    std::uint32_t new_note_length = 240;
    bool flag = false;
    std::uint8_t lowest_key = 21;
    std::uint8_t highest_key = 108;

    void push_undo(const std::vector<Note>& notes) {
        push_bounded(undo_stack, notes, kUndoLimit);
        redo_stack.clear();
    }
    void undo(Sequencer& sequencer, Project& project) { step(undo_stack, redo_stack, sequencer, project); }
    void redo(Sequencer& sequencer, Project& project) { step(redo_stack, undo_stack, sequencer, project); }

private:
    static void step(std::vector<std::vector<Note>>& from, std::vector<std::vector<Note>>& to,
                     Sequencer& sequencer, Project& project) {
        if (from.empty()) return;
        to.push_back(sequencer.pattern.notes);
        sequencer.pattern.notes = std::move(from.back());
        from.pop_back();
        project.modified = true;
    }
};

struct NoteEditorDialogs {
    bool midi_import_open = false;
    std::string midi_import_path;  // empty default
    bool apply_tempo = true;   // "Auto-detect and apply Tempo (BPM)"
    bool merge_tracks = true;  // "Auto-detect and merge all active musical tracks"
    std::int32_t value_a = 0;
    std::int32_t value_b = 0;
    std::optional<std::uint32_t> option_a;
    std::optional<float> option_b;
    bool flag_a = false;
    bool flag_b = false;
    bool preset_window_open = false;
    std::string preset_name, preset_id, preset_path;
};

// The four piano sound values and the flag the note editor is handed.
struct PianoPanel {
    float values[4] = {0.85f, 1.0f, 0.28f, 0.65f};
    bool flag = false;
};

}  // namespace lyrabox::ui
