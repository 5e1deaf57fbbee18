// The 3D device view of a studio: a toolbar (3D / faceplate tabs, skin chooser, spin, reset,
// zoom) and a viewport in which the studio's hardware model can be orbited (drag), panned
// (Shift- or right-drag) and zoomed (wheel), and turns by itself for a while after a note.
//
// The studio workspace places it: show_studio_device_view draws the toolbar and, unless the
// faceplate is chosen, the viewport at the cursor; the workspace draws the faceplate itself.
// The model and its projection are rebuilt only when their inputs or the camera change.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "project/enums.h"
#include "ui/mesh3d/mesh_renderer.h"
#include "ui/mesh3d/studio_models.h"
#include "ui/mesh3d/studio_skins.h"
#include "ui/paint/shapes.h"

namespace lyrabox::ui::mesh3d {

// The last model and projection, kept so an unchanged frame only repaints them.
struct DeviceModelCache {
    bool model_valid = false;
    StudioKind kind = StudioKind::Fluxa;
    float width = 0.0f, height = 0.0f, level = 0.0f, clock = 0.0f;
    std::vector<float> params;
    std::array<Rgba, 7> colours{};
    std::vector<ColoredMesh> meshes;

    bool render_valid = false;
    MeshCamera camera;
    RenderedMeshes rendered;

    std::size_t builds = 0;   // model builds so far
    std::size_t renders = 0;  // projections so far
};

// What the view keeps of one studio (fields of its studio state), with the start values.
struct StudioDeviceViewState {
    bool faceplate_view = false;  // the section shows the flat faceplate instead
    std::size_t skin_index = 0;   // above 3 reads as 3
    bool spin = true;             // turn by itself after a note
    float orbit_yaw = 0.45f;      // radians
    float orbit_pitch = -0.12f;   // radians, kept within -0.85..0.85 by dragging
    float pan_x = 0.0f;           // points
    float pan_y = 0.0f;
    float zoom = 1.0f;
    DeviceModelCache cache;
};

// What the view reads of the studio each frame.
struct StudioDeviceInputs {
    float meter_level = 0.0f;
    float anim_clock = 0.0f;  // seconds
    std::span<const float> params;
    float seconds_since_trigger = 10.0f;  // since the last note; negative counts as 0
    float dt = 0.0f;                      // frame time, at most 0.1 s
    void* background = nullptr;           // the studio's background texture, when loaded
    FontLookup fonts;                     // for the hint text; empty: the current font
};

inline constexpr float kDeviceViewMinWidth = 400.0f;
inline constexpr float kDeviceViewHeight = 270.0f;
inline constexpr float kSliderZoomMin = 0.6f, kSliderZoomMax = 2.0f;
inline constexpr float kWheelZoomMin = 0.55f, kWheelZoomMax = 2.2f;
// ImGui reports the wheel in notches; the view's zoom step is per point of scroll.
inline constexpr float kScrollPointsPerNotch = 50.0f;
inline constexpr float kSpinSeconds = 6.0f;
inline constexpr char kDeviceViewHint[] = "Left-drag: orbit \xC2\xB7 Shift/Right-drag: pan \xC2\xB7 Wheel: zoom";

// ---- Logic of the view, one step each. ----
float wheel_zoom(float zoom, float scroll_points);
// A drag of (dx, dy) this frame: pans (clamped to 0.35 of the view width and 94.5 points) or orbits.
void drag_view(StudioDeviceViewState& state, float dx, float dy, bool pan, float view_width);
void spin_view(StudioDeviceViewState& state, float seconds_since_trigger, float dt);
void reset_view(StudioDeviceViewState& state);
// Width of the model in the view: 0.6 of the view at zoom 1, at most the view less 80, at least 180.
float model_width(float view_width, float zoom);
MeshCamera device_camera(const StudioDeviceViewState& state, Rect2 area);
bool device_view_wants_repaint(StudioKind kind, float meter_level, bool spin);
// The halo's radius around the centre, or 0 when the level is too low for one.
float halo_radius(float meter_level);

// The studio's model under the camera, rebuilt only when an input changed.
const RenderedMeshes& cached_device_render(DeviceModelCache& cache, const StudioModelInput& model,
                                           const MeshCamera& camera);

// Everything the viewport paints into `area`, in order: background, outline, halo, the model's
// meshes (tags "mesh"), the hint.
ShapeList device_view_shapes(Rect2 area, const StudioSkin& skin, float meter_level, void* background,
                             const RenderedMeshes& model);
// The model's screen triangles as Triangles shapes, one per object, appended to `list`.
void append_mesh_shapes(ShapeList& list, const RenderedMeshes& model);

// ---- Widgets. ----
void show_device_toolbar(StudioDeviceViewState& state, StudioKind kind);
// The viewport at the cursor; returns whether the view animates (a repaint is wanted).
bool show_device_viewport(StudioDeviceViewState& state, StudioKind kind, const StudioSkin& skin,
                          const StudioDeviceInputs& in);
// Toolbar, a gap of 3, and unless the faceplate is chosen the viewport and a gap of 6.
// Returns whether the viewport wants a repaint.
bool show_studio_device_view(StudioDeviceViewState& state, StudioKind kind, const StudioDeviceInputs& in);

}  // namespace lyrabox::ui::mesh3d
