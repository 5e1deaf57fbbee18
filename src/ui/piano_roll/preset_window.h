// The preset settings window: the note preset library as a list to reorder, rename and delete,
// and two ways to add a preset (the working clip, or a MIDI file on disk). Every change is written
// to the preset cache at once; a write that fails keeps the old file and says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sequencer/presets.h"
#include "sequencer/sequencer.h"
#include "ui/paint/shapes.h"
#include "ui/piano_roll/note_editor_state.h"

namespace lyrabox::ui {

inline constexpr const char* kPresetWindowTitle = " Preset Settings & Reordering";

// "[Built-in Dreamer]", "[Built-in Scale]", "[MIDI] {file name}" ("file.mid" when the path has
// no usable last component), "[Custom Sequence]".
std::string preset_source_label(const PresetSource& source);
Rgba preset_source_colour(const PresetSource& source);

// The requests a pass over the list leaves; applied after it in this order.
struct PresetListEdits {
    std::optional<std::size_t> move_up;
    std::optional<std::size_t> move_down;
    std::optional<std::pair<std::string, std::string>> rename;  // id, new name
    std::optional<std::string> remove;                           // id
};
void apply_preset_edits(PresetManager& presets, const PresetListEdits& edits, NoteEditorPanelState& panel,
                        float now_secs);

// "Save Current Note Roll": the working clip and tempo as a new preset at the end, named by the
// name field (trimmed) or "User Preset {count + 1}"; the field is emptied.
void save_current_note_roll(NoteEditorPanelState& panel, Sequencer& seq, std::size_t count, std::int64_t unix_ms,
                            float now_secs);
// "Add MIDI File": a preset for the trimmed path, named by the name field (trimmed), else the
// file's stem, else "MIDI Preset". A blank path does nothing. The file is not read here.
void add_midi_file_preset(NoteEditorPanelState& panel, Sequencer& seq, std::int64_t unix_ms, float now_secs);

// The window, while `panel.show_preset_settings` is set; its close button and "Done" clear it.
// `unix_ms` is the wall clock new preset ids come from.
void preset_settings_window(NoteEditorPanelState& panel, Sequencer& seq, float now_secs, std::int64_t unix_ms,
                            const ViewFonts& fonts);

}  // namespace lyrabox::ui
