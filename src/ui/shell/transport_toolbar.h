// The transport toolbar above every workspace: record, play or pause, stop, the song position,
// the tempo, loop and metronome; the preset choice, the preset window, MIDI import and export and
// the MIDI input state; the note editor's status line below. It acts on the Sequencer and the
// shared panel state only, never on the project.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "sequencer/command_sink.h"
#include "sequencer/sequencer.h"
#include "ui/paint/shapes.h"
#include "ui/piano_roll/note_editor_state.h"
#include "ui/playlist/playlist_state.h"

namespace lyrabox::ui {

class StudioApp;

inline constexpr const char* kExportFileName = "dreamer_export.mid";
inline constexpr const char* kClearPresetEntry = "Clear Note Editor (Empty)";

// ---- What the controls do. ----

// PLAY shows PAUSE: in song mode while the arrangement plays, in pattern mode while the
// instrument in view is previewed.
bool transport_playing(const Sequencer& seq, bool song_mode);
// REC: switches recording; on, it forgets keys held before and starts the preview of the
// instrument in view; off, it turns held keys into notes and sets the loop length.
void press_record(Sequencer& seq);
// PLAY / PAUSE. Song mode: pause keeps the playhead and silences; play resumes from it. Pattern
// mode: the preview of the instrument in view starts or ends.
void press_play(Sequencer& seq, bool song_mode, CommandSink& sink);
// STOP. Song mode: Sequencer::stop. Pattern mode: recording ends and the preview of the
// instrument in view ends; the playhead stays.
void press_stop(Sequencer& seq, bool song_mode, CommandSink& sink);
// The tempo the field holds: within 50..220, rounded to a whole number (halves away from zero).
float toolbar_tempo(float bpm);
// The tempo after a drag of the field by (dx, dy) px since the press: one BPM per 2 px to the
// right or up.
float dragged_tempo(float bpm_at_press, float dx, float dy);
// The tempo typed into the field, none when the text is no number.
std::optional<float> typed_tempo(const std::string& text);
// A preset chosen in the combo box: the transport stops; a preset that resolves replaces the
// working clip (its history ends) and sets the tempo and the loop length; one that does not
// (its MIDI file missing, a folder, a FIFO, unreadable) says why in the status line.
void load_preset_choice(Sequencer& seq, const std::string& id, CommandSink& sink, NoteEditorPanelState& panel,
                        float now_secs);
// "Clear Note Editor (Empty)": the transport stops, the clip is emptied and named "Empty
// Project"; the next note id, the tempo and the loop length stay. With the piano roll's history
// the clear is one undo step of it; without, the clip is replaced and its history ends.
void clear_working_clip(Sequencer& seq, CommandSink& sink, NoteEditorState* history = nullptr);
// Writes the working clip to `path` and says how that went for four seconds.
void export_working_clip(const Sequencer& seq, NoteEditorPanelState& panel, const std::filesystem::path& path,
                         float now_secs);
// The import button: in the playlist a request its import window serves; elsewhere the note
// editor's window opens, inspecting the file first when there is no summary.
void press_import(NoteEditorPanelState& panel, bool playlist_workspace);
// Serves the playlist's request: its window opens with the target reset; an instrument is
// detected for its path when none is known yet (when `detect` is given).
void serve_playlist_import_request(NoteEditorPanelState& panel, PlaylistViewState& playlist,
                                   const std::function<std::optional<std::string>(const std::string&)>& detect);

// "1.1.000": bar, beat and tick of the playhead, each counted from 1 but the tick.
std::string position_text(std::uint32_t tick);
// The song position display: a dark panel with the caption and the position.
void paint_position_display(ShapeList& out, Rect2 r, std::uint32_t tick, bool running, bool recording);
// The metronome popup's note of the two click pitches the engine plays.
std::string metronome_pitch_text();

// ---- The row. ----

struct TransportBar {
    Sequencer& sequencer;
    CommandSink& sink;
    NoteEditorPanelState& panel;
    PlaylistViewState& playlist;
    bool song_mode = true;
    bool playlist_workspace = false;
    float now_secs = 0.0f;
    std::optional<std::string> midi_input_name = std::nullopt;  // the open MIDI input port
    std::filesystem::path export_path = kExportFileName;
    ViewFonts fonts = {};
    std::function<std::optional<std::string>(const std::string&)> detect_instrument = {};
    NoteEditorState* history = nullptr;  // the piano roll's undo history, for the clear
    // Width of the row the toolbar shares with the oscilloscope.
    float row_width = 0.0f;
};

// Below this the oscilloscope leaves the toolbar's row for a line of its own.
inline constexpr float kMinScopeWidth = 160.0f;

// Whether the second line's buttons show their texts or only their icons in `row_width`.
bool transport_labels_fit(float row_width, float full_width);

// The two lines of controls, left to right.
void note_editor_toolbar(TransportBar& bar);
// The toolbar, then the status line below it and the playlist's import request.
void show_transport_bar(TransportBar& bar);
// The same for the application, with the members it lends for the frame.
void show_transport_bar(StudioApp& app, float row_width);

}  // namespace lyrabox::ui
