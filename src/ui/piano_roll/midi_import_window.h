// The note editor's MIDI import window: a file path with its summary, the import options and the
// import into the working clip. It never touches the project.
#pragma once

#include <string>

#include "sequencer/command_sink.h"
#include "sequencer/midi_import.h"
#include "sequencer/sequencer.h"
#include "ui/paint/shapes.h"
#include "ui/piano_roll/note_editor_state.h"

namespace lyrabox::ui {

inline constexpr const char* kMidiImportTitle = " Import MIDI File (with Auto-Detect)";

// The options the window's state gives the import: every track (merged or not), no tempo
// override, its quantize grid, tempo and transposition.
MidiImportOptions import_options(const NoteEditorPanelState& panel);

// The path field's text changed: inspects it, unless it is the text inspected last time, or the
// path of the last successful inspection (then that summary comes back without a read). Only a
// regular file of at most 64 MiB is opened; failures hide the summary and say nothing.
void inspect_typed_path(NoteEditorPanelState& panel);

// "Auto-Detect / Inspect File": inspects the path again; a failure says why for four seconds.
void inspect_on_request(NoteEditorPanelState& panel, float now_secs);

// "Import to Note Editor": stops the transport, imports the file into the working clip (its
// history ends), takes its tempo when asked, sets the loop length and closes the window. A
// failure says why for four seconds and changes nothing else.
void import_into_working_clip(NoteEditorPanelState& panel, Sequencer& seq, CommandSink& sink, float now_secs);

// The window, while `panel.show_midi_import` is set; its close button clears the flag.
void midi_import_window(NoteEditorPanelState& panel, Sequencer& seq, CommandSink& sink, float now_secs,
                        const ViewFonts& fonts);

}  // namespace lyrabox::ui
