// The device area of a studio's "3D Device" section: what the workspace hands the hardware views
// (the 3D model view and the painted faceplate) and the functions that draw them. The workspace
// lays the area out and senses the pointer over it; these functions only read that input, edit the
// studio's state and paint into the rectangle they are given.
#pragma once

#include <optional>

#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/studio/studio_tables.h"
#include "ui/studio_panel_state.h"

namespace lyrabox::ui {

// Everything a device view works with for one frame.
struct StudioDeviceArea {
    StudioKind kind;
    StudioState& state;       // view fields, skin_index, spin, faceplate_view, params, meter...
    const StudioSkin& skin;   // the current skin row
    CommandSink& sink;
    void* faceplate_texture = nullptr;   // null while no picture could be had
    void* background_texture = nullptr;
    float dt = 0.0f;          // frame time, at most 0.1 s
    double now = 0.0;         // monotonic seconds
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

// The row above the device: the 3D / faceplate view switch and the view's own controls.
void show_device_toolbar(StudioDeviceArea& area);

// The 3D view of the studio's hardware, filling `rect` (the workspace makes it at least 400 wide
// and 270 high).
void draw_studio_device_area(StudioDeviceArea& area, Rect2 rect, const DeviceInput& input, ShapeList& out);

// The controls painted on the faceplate picture, which the workspace has already drawn into
// `faceplate` (16:9, 720 to 1280 wide).
void draw_faceplate_controls(StudioDeviceArea& area, Rect2 faceplate, const DeviceInput& input, ShapeList& out);

}  // namespace lyrabox::ui
