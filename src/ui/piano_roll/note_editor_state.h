// State of the piano-roll note editor, of its piano sound panel and of its windows, held by the
// application object for the whole run and never saved.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "project/patterns.h"
#include "project/project.h"
#include "sequencer/midi_file_info.h"
#include "sequencer/sequencer.h"
#include "ui/paint/geometry.h"
#include "ui/paint/shapes.h"
#include "ui/widgets/editor_ripple.h"

namespace lyrabox::ui {

// The grid gesture in progress. A press on a note body moves it (with the other selected notes
// when it is selected), a press within 9 px of its right end resizes it, a press on empty grid
// draws a note, the middle button pans, Ctrl+drag on empty grid draws a selection rectangle.
namespace note_drag {
struct None {
    friend bool operator==(const None&, const None&) = default;
};
struct Move {
    std::uint64_t id = 0;
    std::uint8_t key = 0;          // the note's pitch at the press
    std::uint32_t start = 0;       // its start tick at the press
    Point2 press;
    bool group = false;            // the note was selected: every selected note moves with it
    friend bool operator==(const Move&, const Move&) = default;
};
struct Resize {
    std::uint64_t id = 0;
    std::uint32_t length = 0;      // duration at the press
    Point2 press;
    friend bool operator==(const Resize&, const Resize&) = default;
};
struct Draw {
    std::uint64_t id = 0;
    std::uint8_t key = 0;
    std::uint32_t start = 0;
    friend bool operator==(const Draw&, const Draw&) = default;
};
struct Pan {
    Point2 last;
    friend bool operator==(const Pan&, const Pan&) = default;
};
struct Select {
    Point2 origin;                 // where the rectangle started; the pointer is the other corner
    friend bool operator==(const Select&, const Select&) = default;
};
}  // namespace note_drag

using NoteDrag = std::variant<note_drag::None, note_drag::Move, note_drag::Resize, note_drag::Draw, note_drag::Pan,
                              note_drag::Select>;

struct NoteEditorState {
    static constexpr std::size_t kUndoLimit = 50;

    std::vector<std::vector<Note>> undo_stack;   // oldest first
    std::vector<std::vector<Note>> redo_stack;   // most recent last
    std::optional<std::vector<Note>> drag_snapshot;
    NoteDrag drag;
    float scroll_x = 0.0f;       // px, >= 0
    float scroll_y = 460.0f;     // px, 0 .. maximum vertical scroll
    float px_per_tick = 0.12f;   // 0.015 .. 1.2
    float row_height = 16.0f;    // 10 .. 42 (wheel), 10 .. 40 (toolbar)
    std::uint32_t snap_ticks = 120;        // 60, 120, 240 or 480
    std::uint32_t last_note_length = 240;  // length of the last drawn or resized note
    bool audition_active = false;
    std::uint8_t audition_key = 0;
    std::uint8_t lowest_key = 21;
    std::uint8_t highest_key = 108;

    // The working clip's generation the history belongs to (Sequencer::clip_generation).
    std::uint64_t history_generation = 0;
    // Mouse buttons (bit 0 primary, 1 secondary, 2 middle) whose press began on the grid.
    std::uint8_t grid_buttons = 0;
    // Width the toolbar's controls (title and reminder aside) took in the last frame.
    float toolbar_width = 0.0f;
    // The sound panel above the grid, whole or folded to its heading row: the user's choice from
    // the heading's arrow; empty: whole while the grid keeps room for two octaves beside it.
    std::optional<bool> sound_panel_open;
    // Heights the page's parts took when last drawn (the sound panel whole and folded, the
    // note-edit toolbar, the keyboard's controls), for sharing the page's height in the next frame.
    float sound_panel_whole_height = 170.0f;
    float sound_panel_folded_height = 36.0f;
    float tools_height = 30.0f;
    float keyboard_controls_height = 45.0f;  // the line, spaces and controls row over the keyboard
    // Sequencer::recorded_notes as last seen: each recorded note marks the project modified.
    std::uint64_t recorded_seen = 0;
    // The next frame of the grid scrolls to the working clip's notes and the playhead (after a
    // MIDI import).
    bool reveal_pending = false;
    // A take recorded since the working clip was last saved as a pattern or replaced: saving the
    // project keeps it (keep_take_pattern), so no take is lost on close. `take_base`: the notes
    // the grid showed before that take.
    bool take_unsaved = false;
    std::vector<Note> take_base;

    // Clears the history when the working clip was replaced wholesale since it was recorded.
    void sync_history(const Sequencer& sequencer) {
        if (sequencer.clip_generation == history_generation) return;
        history_generation = sequencer.clip_generation;
        undo_stack.clear();
        redo_stack.clear();
        drag_snapshot.reset();
        take_unsaved = false;
        drag = note_drag::None{};
    }
    void push_undo(const std::vector<Note>& notes) {
        push_bounded(undo_stack, notes, kUndoLimit);
        redo_stack.clear();
    }
    void undo(Sequencer& sequencer, Project& project) { step(undo_stack, redo_stack, sequencer, project); }
    void redo(Sequencer& sequencer, Project& project) { step(redo_stack, undo_stack, sequencer, project); }
    // What recording wrote into the working clip: the pass's one undo step, and `modified`.
    void absorb_take(Sequencer& sequencer, Project& project) {
        sync_history(sequencer);
        if (sequencer.take_undo) {
            if (!take_unsaved) take_base = *sequencer.take_undo;
            take_unsaved = true;
            push_undo(*sequencer.take_undo);
            sequencer.take_undo.reset();
        }
        if (sequencer.recorded_notes != recorded_seen) {
            recorded_seen = sequencer.recorded_notes;
            project.modified = true;
        }
    }

private:
    void step(std::vector<std::vector<Note>>& from, std::vector<std::vector<Note>>& to, Sequencer& sequencer,
              Project& project) {
        absorb_take(sequencer, project);
        // Notes recorded after an undo or redo make a step of their own.
        sequencer.take_open = false;
        if (from.empty()) return;
        NoteClip& clip = sequencer.pattern;
        to.push_back(std::move(clip.notes));
        clip.notes = std::move(from.back());
        from.pop_back();
        // A restored note may carry an id handed out again since; new notes start above every id.
        for (const Note& n : clip.notes) clip.next_id = std::max(clip.next_id, n.id + 1);
        project.modified = true;
    }
};

// The piano sound panel's copy of the values it sent; the engine keeps its own start values until
// a control is used.
struct PianoPanelSettings {
    float master_volume = 0.85f;     // 0 .. 1.2
    float lid_position = 1.0f;       // 0.1 .. 1
    float acoustic_reverb = 0.28f;   // 0 .. 0.8
    float string_resonance = 0.65f;  // 0 .. 1
    std::uint8_t model = 0;          // index into the piano model table, 0 .. 9
};

// Quantize choice of the MIDI import window, stored as 0, 1 and 2.
enum class ImportQuantize : std::uint8_t { Off = 0, Sixteenth = 1, Eighth = 2 };

inline const char* import_quantize_label(ImportQuantize q) {
    switch (q) {
    case ImportQuantize::Sixteenth: return "1/16 Note";
    case ImportQuantize::Eighth: return "1/8 Note";
    case ImportQuantize::Off: break;
    }
    return "Off / Preserve Exact Timing";
}

// The grid the import snaps to, none for Off.
inline std::optional<std::uint32_t> import_quantize_grid(ImportQuantize q) {
    switch (q) {
    case ImportQuantize::Sixteenth: return 120u;
    case ImportQuantize::Eighth: return 240u;
    case ImportQuantize::Off: break;
    }
    return std::nullopt;
}

// The toolbar's tempo field between frames: a drag changes the tempo from where it was at the
// press; a click (or double-click) turns the field into a text field to type the tempo in.
struct TempoFieldState {
    bool dragging = false;      // the press has moved past the drag threshold
    float bpm_at_press = 0.0f;
    bool typing = false;        // the text field is shown
    int focus_frames = 0;       // frames left for the text field to take the keyboard
    bool typing_active = false;  // the text field has had the keyboard
    std::string text;
};

// What the transport toolbar, the MIDI import window and the preset window share: their open
// flags, the file offered for import with its summary, the import options, the preset window's
// text fields and the one status line under the toolbar.
struct NoteEditorPanelState {
    // The import window's "File Path:"; at first the file the toolbar exports.
    std::string midi_path = "dreamer_export.mid";
    std::optional<MidiFileInfo> midi_info;  // the last successful inspection of midi_path
    // The note editor's one status line under the transport toolbar, shown while
    // `status_until` is later than the frame's seconds since start.
    std::optional<std::string> status_text;
    float status_until = 0.0f;
    bool show_midi_import = false;
    bool playlist_import_requested = false;  // lives for part of one frame
    bool show_preset_settings = false;
    bool import_apply_tempo = true;   // "Auto-detect and apply Tempo (BPM)"
    bool import_merge_tracks = true;  // "Auto-detect and merge all active musical tracks"
    ImportQuantize import_quantize = ImportQuantize::Off;
    std::int8_t import_transpose = 0;  // -12 .. 12
    std::string preset_user_name;  // "Name:"
    std::string preset_midi_name;  // "MIDI Preset Name:"
    std::string preset_midi_path;  // "MIDI File Path:"

    // The path field's text the last time it was inspected, and the last successful inspection
    // with the path it was made for: a text typed again is not read again.
    std::string typed_path;
    std::string inspected_path;
    std::optional<MidiFileInfo> inspected;
    TempoFieldState tempo_field;

    // A newer message replaces an older one.
    void set_status(std::string text, float now_secs, float seconds) {
        status_text = std::move(text);
        status_until = now_secs + seconds;
    }
    bool status_shown(float now_secs) const { return status_text && status_until > now_secs; }
};

// What the note editor asks of the shell besides the records it edits.
struct NoteEditorShell {
    // The save step of an edit: autosave, clearing `modified` on success; a failure keeps it
    // and is shown by the shell.
    std::function<bool()> save;
    // Writes the note editor's status line, shown for that many seconds.
    std::function<void(const std::string& text, float seconds)> status;
    ViewFonts fonts;
};

}  // namespace lyrabox::ui
