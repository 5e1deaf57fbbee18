/*
 * Edits to the flute phrase are undone by moving whole note lists between two stacks. A caller
 * takes push_undo or open_take before it changes the notes; undo and redo also end the open take,
 * so the next recorded note starts a new step. The feedback of struck notes is separate and runs
 * on the clock the caller passes in.
 */
#include "ui/flute/flute_editor_state.h"

#include <algorithm>

#include "ui/flute/flute_phrases.h"
#include "ui/widgets/editor_ripple.h"

namespace lyrabox::ui {
namespace {

void swap_top(std::vector<std::vector<Note>>& from, std::vector<std::vector<Note>>& to, std::vector<Note>& notes) {
    // The current notes must be saved before they are overwritten. `from` must not be empty, which
    // undo and redo check first.
    to.push_back(std::move(notes));
    notes = std::move(from.back());
    from.pop_back();
}

}  // namespace

FluteEditorState new_flute_editor_state(double now) {
    FluteEditorState s;
    s.flash_time = now;
    return s;
}

void FluteEditorState::open_pattern(const std::vector<Note>& opened) {
    notes = opened;
    undo_stack.clear();
    redo_stack.clear();
    take_unsaved = false;
    // The counter only rises: at 100, an opened id of 240 makes it 241, while ids below 100 leave
    // it alone.
    for (const Note& n : notes) next_note_id = std::max(next_note_id, n.id + 1);
}

void FluteEditorState::push_undo() {
    push_bounded(undo_stack, notes, kUndoLimit);
    redo_stack.clear();
    take_open = false;
}

void FluteEditorState::open_take() {
    if (take_open) return;
    take_unsaved = true;
    push_undo();
    // Set after push_undo, which clears the flag; otherwise every recorded note would be its own
    // undo step.
    take_open = true;
}

void FluteEditorState::undo() {
    take_open = false;
    if (undo_stack.empty()) return;
    swap_top(undo_stack, redo_stack, notes);
    status = {{"Undo applied", 2.0f}};
}

void FluteEditorState::redo() {
    take_open = false;
    if (redo_stack.empty()) return;
    swap_top(redo_stack, undo_stack, notes);
    status = {{"Redo applied", 2.0f}};
}

void FluteEditorState::load_first_masterwork() {
    notes.clear();
    winds::append_phrase(notes, next_note_id, flute::kFlutePhrases[0].notes);
    status = {{std::string(flute::kFlutePhrases[0].status), 2.5f}};
}

void FluteEditorState::flash(std::uint8_t key, Point2 at, double now) {
    flash_on = true;
    flash_key = key;
    flash_time = now;
    flash_pos = at;
    if (ripples.size() >= kRippleLimit) ripples.erase(ripples.begin());
    ripples.push_back(winds::new_ripple(at, flute::flute_ripple_colour(key)));
}

void FluteEditorState::update_flash(double now) {
    if (!flash_on || view_note_on || trigger_note_on || faceplate_note_on) return;
    if (now - flash_time > kFlashSeconds) flash_on = false;
}

}  // namespace lyrabox::ui
