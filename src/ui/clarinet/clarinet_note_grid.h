// The clarinet editor's note grid (the "Note Editor" page): keys 90 down to 51 over the two-bar
// loop. A primary click snaps down to a sixteenth: on a note of that key it removes the note, else
// it adds a note of 240 ticks and sounds it; a secondary click removes the note under the pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sequencer/command_sink.h"
#include "ui/clarinet/clarinet_editor_state.h"
#include "ui/winds/wind_editor_host.h"
#include "ui/winds/wind_note_grid.h"

namespace lyrabox::ui::clarinet {

const winds::WindGridStyle& clarinet_grid_style();

// What a primary click at `local` (relative to the grid's corner, inside it) does: remove the
// first note of the clicked key whose span holds the clicked tick, or add a note at key and tick.
struct GridClick {
    std::optional<std::size_t> remove;  // index into the notes
    std::uint8_t key = 0;
    std::uint32_t tick = 0;
    friend bool operator==(const GridClick&, const GridClick&) = default;
};
GridClick clarinet_grid_click(const std::vector<Note>& notes, Point2 local, float width, float height);

// The clicks of one frame on the grid.
void clarinet_grid_clicks(ClarinetEditorState& s, const winds::GridInput& in, bool& modified, CommandSink& sink);

// The grid widget at the cursor, over the full available width.
void clarinet_note_grid(ClarinetEditorState& s, bool& modified, CommandSink& sink, const winds::WindEditorHost& host);

}  // namespace lyrabox::ui::clarinet
