// Bringing a clip into view: after a MIDI import the grid scrolls to the imported notes and the
// rewound playhead, so the user sees what came in.
#pragma once

#include <vector>

#include "project/patterns.h"
#include "ui/paint/geometry.h"
#include "ui/piano_roll/note_editor_state.h"

namespace lyrabox::ui {

// Scrolls the grid drawn in `frame`: horizontally so the playhead and the first note both show
// (the playhead near the left edge), or the first note when they are too far apart; vertically so
// the notes' keys are centred (the highest at the top when they don't fit). Without notes only
// the playhead is brought into view.
void reveal_notes(NoteEditorState& state, const std::vector<Note>& notes, float playhead_tick, Rect2 frame);

}  // namespace lyrabox::ui
