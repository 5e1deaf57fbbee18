// The note grid of the wind editors: a two-bar loop of key rows, notes as rounded bars, a
// playhead, and beside it a key strip and a beat ruler. Each instrument gives its look (key
// range, row and note colours) and decides what a click does; the geometry, the painting and the
// hit tests are shared.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "project/patterns.h"
#include "ui/paint/shapes.h"

namespace lyrabox::ui::winds {

inline constexpr std::uint32_t kLoopTicks = 3840;  // two 4/4 bars at 480 ticks a beat
inline constexpr float kMinNoteWidth = 6.0f;

// Rows of keys from `lowest_key` up to the band above, filled by key colour.
struct GridBand {
    std::uint8_t lowest_key = 0;
    Rgba black;
    Rgba white;
};

struct NoteLook {
    Rgba fill;
    Rgba outline;
};

struct WindGridStyle {
    std::uint8_t top_key = 98;  // key of row 0
    int rows = 40;
    float height = 360.0f;
    Rgba background;
    Rgba border;
    Rgba row_line;                 // along the top edge of every row
    std::span<const GridBand> bands;  // from the top down
    Rgba bar_line;
    Rgba beat_line;
    float note_rounding = 3.0f;
    NoteLook (*note_look)(std::uint8_t pitch) = nullptr;
    std::uint8_t lowest_drawn = 0;    // notes outside lowest_drawn..highest_drawn stay undrawn
    std::uint8_t highest_drawn = 127;
    Rgba playhead;
};

// Width of the key strip left of the grid and height of the ruler above it.
inline constexpr float kKeyStripWidth = 46.0f;
inline constexpr float kRulerHeight = 18.0f;

bool is_black_key(std::uint8_t key);
// "C4", "A#5" (octave = key / 12 - 1).
std::string key_name(std::uint8_t key);

float row_height(const WindGridStyle& style, Rect2 grid);
// The bar of a note in the grid: from its start over its length (at least 6 points), one row high
// less a point above and below.
Rect2 note_rect(const WindGridStyle& style, Rect2 grid, const Note& note);
bool note_drawn(const WindGridStyle& style, std::uint8_t pitch);
// The last drawn note whose bar holds `p`, edges included.
std::optional<std::size_t> last_note_at(const WindGridStyle& style, Rect2 grid, const std::vector<Note>& notes,
                                        Point2 p);
// `p` relative to the grid's corner, held inside the grid.
Point2 grid_local(Rect2 grid, Point2 p);

// Everything the grid paints, in order: background, rows, beat and bar lines, notes (tags
// "note:<id>"), the ghost of the note a click would add (when given), the playhead; then the key
// strip left of `grid` and the ruler above it.
ShapeList wind_grid_shapes(const WindGridStyle& style, Rect2 grid, const std::vector<Note>& notes,
                           std::uint32_t loop_position, std::optional<Rect2> ghost = std::nullopt);

// What the pointer did on the grid this frame. Clicks count on the press (a DAW places a note as
// the button goes down); `hovered` and `pointer` tell where a click would land.
struct GridInput {
    Rect2 grid;  // the grid itself, without strip and ruler
    bool hovered = false;
    bool primary_pressed = false;
    bool secondary_pressed = false;
    Point2 pointer;
};

// Lays out ruler, key strip and grid at the cursor (`width` for all three) and reads the pointer.
GridInput wind_grid_area(const char* id, float width, const WindGridStyle& style);

}  // namespace lyrabox::ui::winds
