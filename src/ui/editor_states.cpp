// The shell-side operations of the clarinet editor state.
#include <algorithm>

#include "ui/wind_editor_states.h"

namespace lyrabox::ui {

ClarinetEditorState default_clarinet_editor_state() { return ClarinetEditorState{}; }

void ClarinetEditorState::push_undo() {
    push_bounded(undo_stack, notes, kUndoLimit);
    // A new edit makes the undone steps obsolete, so none of them can be redone after it.
    redo_stack.clear();
}
void ClarinetEditorState::undo() { swap_top(undo_stack, redo_stack, notes); }
void ClarinetEditorState::redo() { swap_top(redo_stack, undo_stack, notes); }

// The bounds are exclusive and tested upward: 65 is orange, 66 to 70 light blue, 71 to 84 blue, 85
// and above pink.
Rgba clarinet_ripple_colour(std::uint8_t p) {
    if (p < 66) return {255, 170, 60, 255};
    if (p < 71) return {120, 220, 255, 255};
    if (p < 85) return {80, 160, 255, 255};
    return {255, 90, 210, 255};
}

}  // namespace lyrabox::ui
