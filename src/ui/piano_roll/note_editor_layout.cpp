/*
 * Works out the grid and keyboard heights for one panel state at a time; without a user choice it
 * tries the whole panel first and compares the grid it gets with the two-octave need.
 */
#include "ui/piano_roll/note_editor_layout.h"

#include <algorithm>

#include "ui/piano_roll/virtual_keyboard.h"

namespace lyrabox::ui {

float two_octave_grid_height(float row_height) { return 24.0f * std::min(row_height, 16.0f) + 24.0f; }

NoteEditorSplit note_editor_split(const NoteEditorMeasures& m, std::optional<bool> panel_open) {
    const float need = two_octave_grid_height(m.row_height);
    auto split = [&](bool whole) {
        NoteEditorSplit s;
        s.panel_whole = whole;
        const float room = m.page - (whole ? m.panel_whole : m.panel_folded) - m.tools - m.keyboard_controls;
        s.keyboard_height = kKeyboardHeight;
        if (room - kKeyboardHeight < need)
            s.keyboard_height = std::clamp(room - need, kKeyboardMinHeight, kKeyboardHeight);
        s.grid_height = std::max(room - s.keyboard_height, kGridMinHeight);
        return s;
    };
    if (panel_open) return split(*panel_open);
    const NoteEditorSplit whole = split(true);
    // The folded split is returned even when it too falls short of two octaves.
    return whole.grid_height >= need ? whole : split(false);
}

}  // namespace lyrabox::ui
