// How the note editor page shares its height: the sound panel (whole or folded to its heading),
// the note-edit toolbar, the grid and the virtual keyboard. The grid keeps room for two octaves
// of rows where the page allows it: the keyboard gives up height first, then the panel folds.
#pragma once

#include <optional>

namespace lyrabox::ui {

struct NoteEditorMeasures {
    float page = 0.0f;          // height the page has
    float panel_whole = 0.0f;   // the sound panel drawn whole, with the spaces and line under it
    float panel_folded = 0.0f;  // its heading row alone, the same
    float tools = 0.0f;         // the note-edit toolbar with the space under it
    float keyboard_controls = 45.0f;  // the line, spaces and controls row between grid and keyboard
    float row_height = 16.0f;   // the grid's key rows
};

struct NoteEditorSplit {
    bool panel_whole = true;
    float grid_height = 180.0f;
    float keyboard_height = 135.0f;
    friend bool operator==(const NoteEditorSplit&, const NoteEditorSplit&) = default;
};

inline constexpr float kGridMinHeight = 180.0f;

// The grid's height for two octaves: 24 rows (at most 16 px each) under the 24 px ruler.
float two_octave_grid_height(float row_height);

// `panel_open`: the user's choice for the sound panel; empty: whole while the grid keeps its
// two octaves beside it.
NoteEditorSplit note_editor_split(const NoteEditorMeasures& m, std::optional<bool> panel_open);

}  // namespace lyrabox::ui
