// The shell-side operations of the Solar 42, clarinet and flute editor states.
#include <algorithm>

#include "ui/solar42_editor_state.h"
#include "ui/wind_editor_states.h"

namespace lyrabox::ui {
namespace {

template <class Stack>
void swap_top(Stack& from, Stack& to, std::vector<Note>& notes) {
    if (from.empty()) return;
    to.push_back(std::move(notes));
    notes = std::move(from.back());
    from.pop_back();
}

}  // namespace

Solar42EditorState default_solar42_editor_state() { return Solar42EditorState{}; }

void Solar42EditorState::push_undo() {
    push_bounded(undo_stack, notes, kUndoLimit);
    redo_stack.clear();
}
void Solar42EditorState::undo() { swap_top(undo_stack, redo_stack, notes); }
void Solar42EditorState::redo() { swap_top(redo_stack, undo_stack, notes); }

void Solar42EditorState::record_note_off(std::uint8_t note, Project&) {
    auto held = take_held_note(held_notes, note);
    if (!held) return;
    std::uint32_t end = loop_tick;
    if (end < held->start_tick) end += kLoopTicks;
    const std::uint32_t length = std::clamp<std::uint32_t>(end - held->start_tick, 120, kLoopTicks);
    push_undo();
    Note n;
    n.id = next_note_id++;
    n.pitch = std::uint8_t(std::clamp<int>(note, 21, 108));
    n.start_tick = held->start_tick;
    n.duration_tick = length;
    n.velocity = std::uint8_t(std::clamp<int>(held->velocity, 1, 127));
    notes.push_back(n);
}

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
