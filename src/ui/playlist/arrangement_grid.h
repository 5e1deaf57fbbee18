// The arrangement grid: the header column and one lane per track on a zoomable time axis, the
// placeholder lanes below, the clips with their gestures, the playhead. One pass per frame; the
// structural edits it collects are applied after the pass.
#pragma once

#include <cmath>

#include "ui/playlist/grid_geometry.h"
#include "ui/playlist/playlist_frame.h"

namespace lyrabox::ui {

// ImGui reports the wheel in notches; one notch is this many points of horizontal scroll, and
// Ctrl+wheel zooms by this factor per notch.
inline constexpr float kWheelPoints = 50.0f;
inline const float kZoomPerNotch = std::exp(0.25f);

// One pass into the current window at the cursor: draws, reads the pointer, edits the project
// and the view state, and applies the pass's edits.
void show_arrangement_grid(PlaylistFrame& frame, const grid::PanelLayout& layout);

// What the last pass painted for a picker drag: the ghosts on the lanes and the hint card beside
// the pointer (empty lists when nothing was dragged).
const ShapeList& last_drop_preview();
const ShapeList& last_hint_card();

}  // namespace lyrabox::ui
