// What the arrangement paints besides the clips: the backgrounds, bar lines and playhead of the
// grid, the panels of the track and placeholder lanes, the master-effect drop zone, and the bar
// ruler above the grid.
#pragma once

#include <cstdint>

#include "project/arrangement.h"
#include "ui/paint/shapes.h"

namespace lyrabox::ui {

// Where the time axis sits on screen.
struct TimeAxis {
    float lanes_left = 0.0f;
    float scroll_x = 0.0f;
    float zoom = 0.08f;
};

// The header column and the lane area behind everything of the grid `r`.
void paint_grid_background(ShapeList& out, const Rect2& r, float lanes_left);
// Bar lines over the full height of `r`: main bars (multiples of the label step) always, the others
// only at 12 px per bar or more.
void paint_bar_lines(ShapeList& out, const Rect2& r, const TimeAxis& axis, std::uint64_t bar_count,
                     std::uint32_t label_step);
// A track's header panel with its colour strip, and its lane box.
void paint_track_lane(ShapeList& out, const Rect2& r, float lanes_left, float top, float height, ColorRgb colour);
// An empty lane below the tracks, `base` px tall from `y`.
void paint_placeholder_lane(ShapeList& out, const Rect2& r, float lanes_left, float y, float base);
// The zone below the lanes that takes a dragged effect as the global master effect.
void paint_master_fx_zone(ShapeList& out, const Rect2& r, float lanes_bottom);
void paint_playhead(ShapeList& out, const Rect2& r, const TimeAxis& axis, std::uint32_t playhead);

// The 26 px header row: the "TRACK / BAR" cell, the ruler of width `w` with its bar numbers and
// ticks, and the playhead marker. (left, top) is the row's top-left corner.
void paint_ruler(ShapeList& out, float left, float top, float w, const TimeAxis& axis, std::uint64_t bar_count,
                 std::uint32_t label_step, std::uint32_t playhead);

}  // namespace lyrabox::ui
