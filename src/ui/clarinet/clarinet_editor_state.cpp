/*
 * Holds the clarinet phrase's edit history and the rings of struck notes. An edit stores the old
 * phrase through push_undo, and undo and redo exchange the phrase with the two stacks. A recording
 * pass goes through open_take, so all its notes form one undo step.
 */
#include "ui/clarinet/clarinet_editor_state.h"

#include <algorithm>

#include "ui/widgets/editor_ripple.h"

namespace lyrabox::ui {
namespace {

Note start_note(std::uint64_t id, std::uint8_t pitch, std::uint32_t start, std::uint32_t length, std::uint8_t velocity) {
    Note n;
    n.id = id;
    n.pitch = pitch;
    n.start_tick = start;
    n.duration_tick = length;
    n.velocity = velocity;
    return n;
}

}  // namespace

ClarinetEditorState default_clarinet_editor_state(double now) {
    ClarinetEditorState s;
    // The last note ends at 2880 + 960 = 3840, exactly filling the loop, and ids 1 to 6 stay below
    // the first free id, 10.
    s.notes = {start_note(1, 58, 0, 480, 100),    start_note(2, 62, 480, 480, 95),  start_note(3, 65, 960, 480, 100),
               start_note(4, 69, 1440, 480, 105), start_note(5, 74, 1920, 960, 110), start_note(6, 77, 2880, 960, 115)};
    s.last_frame = now;
    return s;
}

void ClarinetEditorState::open_pattern(const std::vector<Note>& opened) {
    notes = opened;
    undo_stack.clear();
    redo_stack.clear();
    take_unsaved = false;
    // The counter only rises: a highest id of 12 makes it 13, while an empty pattern leaves it
    // alone.
    for (const Note& n : notes) next_note_id = std::max(next_note_id, n.id + 1);
}

void ClarinetEditorState::push_undo() {
    push_bounded(undo_stack, notes, kUndoLimit);
    redo_stack.clear();
    take_open = false;
}

void ClarinetEditorState::open_take() {
    if (take_open) return;
    take_unsaved = true;
    push_undo();
    // Set after push_undo, which clears the flag.
    take_open = true;
}

void ClarinetEditorState::undo() {
    take_open = false;
    swap_top(undo_stack, redo_stack, notes);
}
void ClarinetEditorState::redo() {
    take_open = false;
    swap_top(redo_stack, undo_stack, notes);
}

void ClarinetEditorState::ripple(std::uint8_t key, Point2 at) {
    if (ripples.size() >= kRippleLimit) ripples.erase(ripples.begin());
    ripples.push_back(winds::new_ripple(at, clarinet::clarinet_ripple_colour(key)));
}

}  // namespace lyrabox::ui
