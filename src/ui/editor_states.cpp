// The shell-side operations of the Solar 42 editor state.
#include <algorithm>

#include "ui/editor_ripple.h"
#include "ui/solar42_editor_state.h"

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

}  // namespace lyrabox::ui
