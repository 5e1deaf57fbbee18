// The flute editor's note grid (the "Note Editor" tab): keys 98 down to 59 over the two-bar loop.
// A primary click on empty space adds a sixteenth-snapped note of 240 ticks and sounds it; a
// secondary click removes the note under the pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sequencer/command_sink.h"
#include "ui/flute/flute_editor_state.h"
#include "ui/winds/wind_editor_host.h"
#include "ui/winds/wind_note_grid.h"

namespace lyrabox::ui::flute {

const winds::WindGridStyle& flute_grid_style();

struct GridPlacement {
    std::uint8_t key = 0;
    std::uint32_t tick = 0;
    friend bool operator==(const GridPlacement&, const GridPlacement&) = default;
};

// Where a primary click at `local` (relative to the grid's corner, inside it) places a note; none
// when it lies on a note's bar and row.
std::optional<GridPlacement> flute_grid_placement(const std::vector<Note>& notes, Point2 local, float width,
                                                  float height);

// The clicks of one frame on the grid: removes, or adds, flashes and sounds.
void flute_grid_clicks(FluteEditorState& s, const winds::GridInput& in, bool& modified, CommandSink& sink, double now);

// The grid widget at the cursor, over the full available width.
void flute_note_grid(FluteEditorState& s, bool& modified, CommandSink& sink, const winds::WindEditorHost& host);

}  // namespace lyrabox::ui::flute
