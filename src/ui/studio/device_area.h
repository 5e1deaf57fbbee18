// The faceplate of a studio's "3D Device" section (shown instead of the 3D view when the view's
// faceplate tab is chosen): what the workspace hands the faceplate controls. The workspace lays the
// faceplate out, paints its picture and ripples and senses the pointer over it; the controls only
// read that input, edit the studio's state, send commands and paint into the rectangle given.
#pragma once

#include <optional>

#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/studio/studio_panel_state.h"
#include "ui/studio/studio_tables.h"

struct ImFont;

namespace lyrabox::ui {

// Everything the faceplate controls work with for one frame.
struct StudioDeviceArea {
    StudioKind kind;
    StudioState& state;       // params, preset_index, gain, pad note slot, ripples, switches...
    const StudioSkin& skin;   // the current skin row
    CommandSink& sink;
    void* faceplate_texture = nullptr;   // null while no picture could be had
    void* background_texture = nullptr;
    float dt = 0.0f;          // frame time, at most 0.1 s
    double now = 0.0;         // monotonic seconds
    ImFont* mono = nullptr;   // the monospace face, when there is one
};

// The pointer over the area this frame, as the workspace's item senses it.
struct DeviceInput {
    std::optional<Point2> pointer;   // known pointer position
    bool hovered = false;
    bool active = false;             // a press on the area is held
    bool clicked = false;            // released on the area this frame without a drag
    Point2 drag_delta;               // this frame's movement while active
    float wheel = 0.0f;              // notches this frame while hovered
    bool shift = false;
    bool primary_down = false;
    bool secondary_down = false;
};

// The controls painted on the faceplate picture, which the workspace has already drawn into
// `faceplate` (16:9, 720 to 1280 wide).
void draw_faceplate_controls(StudioDeviceArea& area, Rect2 faceplate, const DeviceInput& input, ShapeList& out);

}  // namespace lyrabox::ui
