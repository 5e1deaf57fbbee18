// The shell-side operations of the clarinet and flute editor states.
#include <algorithm>

#include "ui/wind_editor_states.h"

namespace lyrabox::ui {

ClarinetEditorState default_clarinet_editor_state() { return ClarinetEditorState{}; }

void ClarinetEditorState::push_undo() {
    push_bounded(undo_stack, notes, kUndoLimit);
    redo_stack.clear();
}
void ClarinetEditorState::undo() { swap_top(undo_stack, redo_stack, notes); }
void ClarinetEditorState::redo() { swap_top(redo_stack, undo_stack, notes); }

FluteEditorState new_flute_editor_state(double now) {
    FluteEditorState s;
    s.last_key.pressed_at = now;
    return s;
}

void FluteEditorState::push_undo() {
    push_bounded(undo_stack, notes, kUndoLimit);
    redo_stack.clear();
}
void FluteEditorState::undo() {
    if (undo_stack.empty()) return;
    swap_top(undo_stack, redo_stack, notes);
    status = {{"Undo applied", 2.0f}};
}
void FluteEditorState::redo() {
    if (redo_stack.empty()) return;
    swap_top(redo_stack, undo_stack, notes);
    status = {{"Redo applied", 2.0f}};
}

void FluteEditorState::load_first_masterwork() {
    // The phrase itself belongs to the flute editor; until it lands the notes stay as they are.
    status = {{"Loaded Mirevaux - Syrinx opening", 2.5f}};
}

Rgba clarinet_ripple_colour(std::uint8_t p) {
    if (p < 66) return {255, 170, 60, 255};
    if (p < 71) return {120, 220, 255, 255};
    if (p < 85) return {80, 160, 255, 255};
    return {255, 90, 210, 255};
}

Rgba flute_ripple_colour(std::uint8_t p) {
    if (p < 65) return {100, 190, 255, 255};
    if (p < 77) return {140, 230, 255, 255};
    if (p < 89) return {255, 220, 120, 255};
    return {255, 120, 210, 255};
}

}  // namespace lyrabox::ui
