// The studio workspace: the frame that lays out a studio's rows and sections each frame.
#pragma once

#include <cstdint>
#include <vector>

#include "project/enums.h"
#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/studio/studio_panel_state.h"

struct ImFont;

namespace lyrabox::ui {

// What the workspace needs from the application besides the state it is lent.
struct StudioPanelServices {
    double now = 0.0;     // monotonic seconds
    FontLookup fonts;     // the baked fonts by size; may be empty
    ImFont* mono = nullptr;
};

// One frame of the device section's clock: the animation time grows by dt, the activity level
// falls by e^(-dt/0.7).
void advance_device_clock(StudioState& state, float dt);

// The faceplate's rectangle: the available width clamped to 720..1280, 16:9.
Rect2 faceplate_rect(Point2 top_left, float available);

// Grows each ripple by 75 points a second; ripples whose life is 0.01 or less go.
void age_ripples(std::vector<PadRipple>& ripples, float dt);
void ripple_shapes(const std::vector<PadRipple>& ripples, ShapeList& out);

// The workspace's entry point. `tick`: the transport position in the studio's two-bar pattern,
// 0..3839.
void show_studio_panel(StudioPanelState& panel, StudioKind kind, CommandSink& sink, std::uint32_t tick,
                       const StudioPanelServices& services);

}  // namespace lyrabox::ui
