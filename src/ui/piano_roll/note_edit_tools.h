// The note-edit toolbar above the piano-roll grid: undo and redo, the snap grid, quantize and
// transpose of the whole clip, "Save Pattern" into the project's piano patterns, the zoom
// buttons and a reminder of the mouse gestures. The edits are pure functions on the notes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/patterns.h"
#include "project/project.h"
#include "sequencer/sequencer.h"
#include "ui/piano_roll/note_editor_state.h"

namespace lyrabox::ui {

// Every note's start to the nearest multiple of `snap` and its length to the nearest multiple,
// at least one (halves away from zero).
void quantize_notes(std::vector<Note>& notes, std::uint32_t snap);
// Every pitch moved by `semitones`, kept within 21 .. 108.
void transpose_notes(std::vector<Note>& notes, int semitones);

struct SavedPattern {
    std::string id;
    bool created = false;  // a new piano pattern was made for it
};

// Stores a copy of `clip` as the piano pattern named by the project's active id. When that id is
// empty or names a pattern of another kind (or an audio-pool item), a new "pat_piano_N" is made,
// with the first N from the count plus one that no map uses, and becomes the active id. The copy's
// next id lies above every note id. Saves nothing to disk.
SavedPattern save_pattern(Project& project, const NoteClip& clip);

// Keeps a recorded take that no "Save Pattern" stored: a copy of `clip` goes into the active piano
// pattern only while that still holds `shown_before` (the notes the grid showed before the take),
// so no other pattern is written over; otherwise into a new "pat_piano_N" that becomes active.
// Saves nothing to disk.
SavedPattern keep_take_pattern(Project& project, const NoteClip& clip, const std::vector<Note>& shown_before);

// Zoom buttons: horizontal by 0.8 / 1.25 within 0.015 .. 1.2, rows by 0.85 / 1.15 within 10 .. 40.
float zoom_out_x(float px_per_tick);
float zoom_in_x(float px_per_tick);
float zoom_out_rows(float row_height);
float zoom_in_rows(float row_height);

inline constexpr const char* kGestureReminder =
    "Controls: Click & Hold-drag = Draw long note \xE2\x80\xA2 Right-drag = Eraser brush \xE2\x80\xA2 "
    "Ctrl+Wheel = Zoom \xE2\x80\xA2 Middle-drag = Pan";
// The gestures the reminder leaves out, shown with it on hover.
inline constexpr const char* kSelectionReminder =
    "Ctrl+drag = Select \xE2\x80\xA2 Ctrl+click = Select a note \xE2\x80\xA2 Drag a selected note = Move the "
    "selection \xE2\x80\xA2 Delete = Remove selected \xE2\x80\xA2 Esc = Deselect \xE2\x80\xA2 Alt = Off the grid";

// Draws the toolbar as one row and applies a clicked button at once.
void show_note_edit_tools(NoteEditorState& state, Sequencer& sequencer, Project& project, const NoteEditorShell& shell);

}  // namespace lyrabox::ui
