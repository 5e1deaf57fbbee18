// The ambient pattern grid of the "Note Editor" page: one loop of 3840 ticks across, the keys 84
// (top) down to 49 in 36 rows; a click toggles a 480-tick note on the 240-tick step under it.
#pragma once

#include <cstdint>
#include <vector>

#include "project/patterns.h"
#include "project/project.h"
#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/solar42/solar42_editor_state.h"

namespace lyrabox::ui {

inline constexpr float kSolar42GridHeight = 360.0f;
inline constexpr int kSolar42GridRows = 36;
inline constexpr std::uint8_t kSolar42GridTop = 84;
inline constexpr std::uint8_t kSolar42GridBottom = 49;

struct GridCell {
    std::uint32_t start = 0;  // a multiple of 240
    std::uint8_t key = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// The cell at fractions fx, fy of the grid (each at least 0; the last 1% counts as the last
// column and the last row).
GridCell solar42_grid_cell(float fx, float fy);

// Where a note sounds in the loop: from its start folded into the loop, running over the loop's end
// into a second span from 0. A note as long as the loop covers all of it.
struct LoopSpan {
    std::uint32_t start = 0, end = 0;  // ticks, start < end <= 3840
    friend bool operator==(const LoopSpan&, const LoopSpan&) = default;
};
std::vector<LoopSpan> solar42_note_spans(const Note& note);

// Whether the note sounds at loop tick `tick` (its end included).
bool solar42_note_holds(const Note& note, std::uint32_t tick);

// A click on a cell (undoable): removes the first note of that key which holds the cell's start
// where it sounds in the loop, or adds a 480-tick note there and sounds it. Sets `modified`.
void click_solar42_grid(Solar42EditorState& editor, GridCell cell, CommandSink& sink, Project& project);

// The grid over `r` with the notes of its rows and the loop's playhead.
void paint_solar42_grid(const std::vector<Note>& notes, std::uint32_t loop_position, Rect2 r, ShapeList& out);

}  // namespace lyrabox::ui
