// What the flute and clarinet 3D views share: the orbit camera and its gestures, the view area's
// pointer state, marker picking, ellipses, and the bar above the view (3D or faceplate, theme,
// spin, reset, zoom).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/mesh3d/mesh_renderer.h"
#include "ui/paint/shapes.h"

namespace lyrabox::ui::winds {

// The camera fields of a wind editor's state.
struct WindCameraRef {
    float& yaw;
    float& pitch;
    Point2& pan;
    float& zoom;
    bool& auto_rotate;
};

inline constexpr float kViewHeight = 250.0f;
inline constexpr float kWheelZoomMin = 0.55f, kWheelZoomMax = 2.2f;
inline constexpr float kSliderZoomMin = 0.6f, kSliderZoomMax = 2.0f;
// The toolkit reports the wheel in notches; the views' zoom step is per point of scroll.
inline constexpr float kScrollPointsPerNotch = 50.0f;
inline constexpr float kSpinRate = 0.35f;  // radians per second while the instrument sounds
inline constexpr char kViewHint[] = "Left-drag: orbit \xC2\xB7 Shift/Right-drag: pan \xC2\xB7 Wheel: zoom";

// Zoom after `scroll_points` of wheel: 0.0015 per point, held to 0.55..2.2.
float wheel_zoom(float zoom, float scroll_points);
// A drag of (dx, dy): pans (held to 0.35 of the view width sideways and 87.5 points up or down)
// or orbits (pitch held to -0.9..0.9), which ends the auto-rotation.
void drag_camera(WindCameraRef camera, float dx, float dy, bool pan, float view_width);

// The orbit camera over a model of length `length` points: distance and focal scale are
// `depth_factor` x length, the focal scale times the zoom.
mesh3d::MeshCamera orbit_camera(float yaw, float pitch, float zoom, float length, float depth_factor, Point2 centre);

// `n` points on an ellipse, the first at angle 0, clockwise on screen (as the painter fills them).
std::vector<Point2> ellipse_points(Point2 centre, float rx, float ry, int n);

// The first marker within 1.2 x its size of `p` on both axes (edges included).
std::optional<std::size_t> pick_marker(std::span<const Point2> points, std::span<const float> sizes, Point2 p);

// The pointer on the view this frame.
struct ViewInput {
    Rect2 area;
    bool hovered = false;
    bool primary_pressed = false;  // the primary button went down inside the view in this frame
    bool primary_held = false;     // a primary press that began on the view still lasts
    bool dragging = false;         // a press on the view has moved past the drag threshold
    bool secondary_down = false;
    bool shift = false;
    Point2 pointer;
    Point2 delta;          // pointer movement of this frame
    float wheel_points = 0.0f;  // vertical scroll over the view, in points
};

// The view's area at the cursor (`width` at least `min_width`, `height` high), sensing both buttons
// and the wheel (the wheel then zooms instead of scrolling the workspace).
ViewInput wind_view_area(const char* id, float min_width, float height);

// The bar above a wind view. `theme_names` are the four view themes.
struct ViewBarSpec {
    std::span<const std::string_view, 4> theme_names;
    float reset_yaw = 0.0f;
    float reset_pitch = 0.0f;
    std::string_view probe_prefix;  // "flute.bar."
};

void wind_view_bar(bool& show_faceplate, unsigned& view_material, WindCameraRef camera, const ViewBarSpec& bar);

}  // namespace lyrabox::ui::winds
