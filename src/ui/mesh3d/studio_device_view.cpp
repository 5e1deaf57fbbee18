/*
 * Turns mouse input and toolbar choices into a camera and paints a studio's hardware model with it
 * through ImGui. The toolbar edits StudioDeviceViewState first; the viewport then applies wheel,
 * drag and spin to the same state, derives a MeshCamera and a StudioModelInput from it, and paints
 * a ShapeList. A two-stage cache sits in between: a new meter level rebuilds the meshes and their
 * projection, while a new angle costs a projection alone. The arithmetic is kept in functions that
 * make no ImGui calls, and the returned bool tells the caller whether to go on repainting.
 */
#include "ui/mesh3d/studio_device_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/mesh3d/material_choice_list.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui::mesh3d {

namespace {

constexpr char32_t kIconDevice = 0xE432;
constexpr char32_t kIconFaceplate = 0xE2CA;
constexpr char32_t kIconSpinOn = 0xE094;
// Used both to measure whether the zoom row fits and to size the slider, so the two cannot
// disagree.
constexpr float kZoomSliderWidth = 140.0f;
constexpr char32_t kIconSpinOff = 0xE39E;
constexpr Rgba kOutline{48, 54, 66, 255};
constexpr Rgba kHintColour{120, 128, 142, 255};
constexpr float kHintPx = 9.0f;

// Compares skins by their colours rather than by address or index, so in.skin must point to a
// skin. The clock counts for clock-driven kinds alone; otherwise its change every frame would
// defeat the cache. The four-iterator std::equal also catches a parameter list of another length.
bool same_model(const DeviceModelCache& c, const StudioModelInput& in) {
    return c.model_valid && c.kind == in.kind && c.width == in.width && c.height == in.height && c.level == in.level &&
           (!studio_model_uses_clock(in.kind) || c.clock == in.clock) && c.colours == in.skin->colours &&
           std::equal(c.params.begin(), c.params.end(), in.params.begin(), in.params.end());
}

// A Selectable of width 0 would stretch over the rest of the row, so it gets the width of its
// visible label. Height 0 keeps the label's own height.
bool selectable_tab(const std::string& label, bool selected) {
    const ImVec2 size(ImGui::CalcTextSize(label.c_str(), nullptr, true).x, 0.0f);
    return ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, size);
}

void vertical_separator() {
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
}

}  // namespace

// One notch is 50 points and so adds 0.075: a zoom of 1.0 becomes 1.075. Zero scroll returns the
// zoom untouched, without clamping it.
float wheel_zoom(float zoom, float scroll_points) {
    if (scroll_points == 0.0f) return zoom;
    return std::clamp(zoom + 0.0015f * scroll_points, kWheelZoomMin, kWheelZoomMax);
}

// Panning moves the model point for point with the mouse; in a view 400 wide it stops at 140
// points to either side. Orbiting uses radians: 100 points sideways add 1.2 to the yaw, which has
// no limit, while the pitch stops at 0.85 so the model cannot be tipped over.
void drag_view(StudioDeviceViewState& s, float dx, float dy, bool pan, float view_width) {
    if (pan) {
        const float reach = 0.35f * view_width;
        s.pan_x = std::clamp(s.pan_x + dx, -reach, reach);
        // 94.5 is 0.35 of the 270 points of kDeviceViewHeight, written out as a number.
        s.pan_y = std::clamp(s.pan_y + dy, -94.5f, 94.5f);
    } else {
        s.orbit_yaw += 0.012f * dx;
        s.orbit_pitch = std::clamp(s.orbit_pitch + 0.008f * dy, -0.85f, 0.85f);
    }
}

// Turns at 0.3 radians per second whatever the frame rate, which makes about 1.8 radians over the
// 6 seconds after a note.
void spin_view(StudioDeviceViewState& s, float seconds_since_trigger, float dt) {
    if (s.spin && std::max(seconds_since_trigger, 0.0f) < kSpinSeconds) s.orbit_yaw += 0.3f * dt;
}

// Repeats the start values of StudioDeviceViewState, so a change there has to be made here as
// well. Spin, skin and the chosen tab are left as they are.
void reset_view(StudioDeviceViewState& s) {
    s.orbit_yaw = 0.45f;
    s.orbit_pitch = -0.12f;
    s.pan_x = 0.0f;
    s.pan_y = 0.0f;
    s.zoom = 1.0f;
}

// The lower bound is applied last and wins. A view 400 wide gives 240 at zoom 1, 320 instead of
// 480 at zoom 2, and 180 instead of 132 at zoom 0.55.
float model_width(float view_width, float zoom) {
    return std::max(std::min(0.6f * view_width * zoom, view_width - 80.0f), 180.0f);
}

// Zoom acts through the model width, so both 3.2 * size values follow it: 768 for a view 400 wide
// at zoom 1. The model's centre lies 6 points below the middle of the area, moved by the pan.
MeshCamera device_camera(const StudioDeviceViewState& s, Rect2 area) {
    const float size = model_width(area.width(), s.zoom);
    const Point2 c{(area.x0 + area.x1) * 0.5f, (area.y0 + area.y1) * 0.5f};
    return {s.orbit_yaw, s.orbit_pitch, 3.2f * size, 3.2f * size, {c.x + s.pan_x, c.y + 6.0f + s.pan_y}};
}

// The spin switch counts by itself, even once the turning after a note has ended, because the time
// since the note is not passed in.
bool device_view_wants_repaint(StudioKind kind, float meter_level, bool spin) {
    return kind == StudioKind::Biotox || meter_level > 0.001f || spin;
}

// Levels up to about 0.022 give no halo. Above that the radius starts near 42 and ends at 135,
// half the view's height; level 0.5 gives 45 + 40 = 85.
float halo_radius(float meter_level) {
    const float g = std::clamp(90.0f * meter_level, 0.0f, 95.0f);
    return g > 2.0f ? g + 40.0f : 0.0f;
}

// The returned reference points into the cache and its contents change with the next rebuild or
// projection. Both tests compare exactly, so the smallest change of level or angle counts as new.
const RenderedMeshes& cached_device_render(DeviceModelCache& c, const StudioModelInput& in, const MeshCamera& camera) {
    if (!same_model(c, in)) {
        c.meshes = build_studio_meshes(in);
        c.kind = in.kind;
        c.width = in.width;
        c.height = in.height;
        c.level = in.level;
        c.clock = in.clock;
        // Copied, because the input is a span over values the caller owns and may change before
        // the next frame.
        c.params.assign(in.params.begin(), in.params.end());
        c.colours = in.skin->colours;
        c.model_valid = true;
        // The old projection belongs to the old meshes, so it must be redone even if the camera
        // has not moved.
        c.render_valid = false;
        ++c.builds;
    }
    if (!c.render_valid || !(c.camera == camera)) {
        c.rendered = render_meshes(std::span<const ColoredMesh>(c.meshes), camera);
        c.camera = camera;
        c.render_valid = true;
        ++c.renders;
    }
    return c.rendered;
}

// Each triangle contributes three points and its colour three times, which keeps the two lists
// parallel. The order of the meshes is kept, as it is the order of painting.
void append_mesh_shapes(ShapeList& list, const RenderedMeshes& model) {
    for (const ScreenMesh& mesh : model.meshes) {
        std::vector<Point2> points;
        std::vector<Rgba> colours;
        points.reserve(3 * mesh.triangles.size());
        colours.reserve(3 * mesh.triangles.size());
        for (const ProjectedTriangle& t : mesh.triangles) {
            for (const Point2& p : t.corners) {
                points.push_back(p);
                colours.push_back(t.colour);
            }
        }
        list.triangles(std::move(points), {255, 255, 255, 255}, "mesh").colours = std::move(colours);
    }
}

ShapeList device_view_shapes(Rect2 area, const StudioSkin& skin, float meter_level, void* background,
                             const RenderedMeshes& model) {
    ShapeList list;
    list.push_clip(area);
    if (background != nullptr)
        list.image(background, area, {0, 0}, {1, 1}, {255, 255, 255, 255}, "background");
    else
        list.rect(area, skin.colour(1), 8.0f, "background");
    list.rect_outline(area, kOutline, 1.0f, 8.0f, "outline");
    if (const float r = halo_radius(meter_level); r > 0.0f) {
        const Rgba glow = skin.colour(7);
        const Point2 c{(area.x0 + area.x1) * 0.5f, (area.y0 + area.y1) * 0.5f};
        // The radius doubles as the alpha value. halo_radius returns at most 135, so the cast to
        // eight bits cannot overflow.
        list.circle(c, r, {glow.r, glow.g, glow.b, static_cast<std::uint8_t>(r)}, "halo");
    }
    append_mesh_shapes(list, model);
    list.text({area.x0 + 12.0f, area.y0 + 10.0f}, kDeviceViewHint, kHintColour, kHintPx, "hint");
    list.pop_clip();
    return list;
}

namespace {

void device_toolbar_items(StudioDeviceViewState& s, StudioKind kind) {
    if (selectable_tab(with_icon(kIconDevice, "3D Device"), !s.faceplate_view)) s.faceplate_view = false;
    probe_item("device_tab_3d");
    ImGui::SameLine();
    if (selectable_tab(with_icon(kIconFaceplate, "Faceplate Visual"), s.faceplate_view)) s.faceplate_view = true;
    probe_item("device_tab_faceplate");
    vertical_separator();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Skin:");
    ImGui::SameLine();
    const auto skins = studio_skins(kind);
    // The kind's name is part of the id, so each studio's combo is a separate widget to ImGui. The
    // enum value indexes the name table, so both must keep the same order.
    const std::string id = "##studio_skin_" + std::string(kStudioKindNames[static_cast<std::size_t>(kind)]);
    const std::string shown(studio_skin(kind, s.skin_index).name);
    // 160 points, or wider where a skin's name would not fit.
    float widest = 0.0f;
    for (const StudioSkin& skin : skins)
        widest = std::max(widest, ImGui::CalcTextSize(skin.name.data(), skin.name.data() + skin.name.size()).x);
    const ImGuiStyle& style = ImGui::GetStyle();
    // Besides the text, a combo needs a square arrow button of frame height and padding on both
    // sides.
    ImGui::SetNextItemWidth(std::max(160.0f, widest + ImGui::GetFrameHeight() + 2.0f * style.FramePadding.x + 2.0f));
    if (ImGui::BeginCombo(id.c_str(), shown.c_str())) {
        material_choice_list(std::span<const StudioSkin, 4>(skins), s.skin_index);
        ImGui::EndCombo();
    }
    probe_item("device_skin");
    // The tabs above have already updated the flag, so a click on the faceplate tab drops the
    // camera controls in the same frame.
    if (s.faceplate_view) return;
    const std::string spin = s.spin ? with_icon(kIconSpinOn, "Spin: ON") : with_icon(kIconSpinOff, "Spin: OFF");
    // The camera controls go on to the next row together where they would run past the edge.
    const ImGuiStyle& gs = ImGui::GetStyle();
    const float end = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    const float camera_w = 2.0f * gs.ItemSpacing.x + 1.0f + ImGui::CalcTextSize(spin.c_str(), nullptr, true).x +
                           gs.ItemSpacing.x + ImGui::CalcTextSize("\xE2\x86\xBA Reset View").x + 2.0f * gs.FramePadding.x;
    // If the controls do not fit, nothing is called: ImGui's cursor already stands at the start of
    // the next row. Both sides of the comparison are screen coordinates.
    if (ImGui::GetItemRectMax().x + camera_w <= end) vertical_separator();
    if (selectable_tab(spin, s.spin)) s.spin = !s.spin;
    probe_item("device_spin");
    ImGui::SameLine();
    // Runs before the zoom slider is drawn, so the slider shows 1.00 in the same frame.
    if (ImGui::Button("\xE2\x86\xBA Reset View")) reset_view(s);
    probe_item("device_reset");
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted("Reset 3D camera angle, pan, and zoom");
        ImGui::EndTooltip();
    }
    // In a narrow window the zoom goes on to the next row rather than off the edge.
    const ImGuiStyle& st = ImGui::GetStyle();
    const float zoom_w = ImGui::CalcTextSize("Zoom:").x + st.ItemSpacing.x + kZoomSliderWidth;
    same_line_or_wrap(zoom_w, st.ItemSpacing.x, ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Zoom:");
    ImGui::SameLine();
    // The wheel reaches further than the slider; the slider shows its end value for such a zoom
    // and leaves it alone until it is moved.
    float shown_zoom = std::clamp(s.zoom, kSliderZoomMin, kSliderZoomMax);
    ImGui::SetNextItemWidth(kZoomSliderWidth);
    if (slider_float("##device_zoom", &shown_zoom, kSliderZoomMin, kSliderZoomMax, "%.2f",
                           ImGuiSliderFlags_AlwaysClamp))
        s.zoom = shown_zoom;
    probe_item("device_zoom");
}

}  // namespace

void show_device_toolbar(StudioDeviceViewState& s, StudioKind kind) {
    // Ids of its own: the workspace's section tabs above hold a "3D Device" tab too.
    ImGui::PushID("device_toolbar");
    device_toolbar_items(s, kind);
    ImGui::PopID();
}

// Input is applied before the camera and the model are derived, so a drag or wheel step shows in
// the frame it arrives.
bool show_device_viewport(StudioDeviceViewState& s, StudioKind kind, const StudioSkin& skin,
                          const StudioDeviceInputs& in) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, kDeviceViewMinWidth);
    // Both buttons are named because an InvisibleButton reacts to the left one alone by default,
    // and a right-drag would never make it active.
    ImGui::InvisibleButton("studio_device_view", ImVec2(width, kDeviceViewHeight),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    ImGui::SetItemUsingMouseWheel();  // the wheel zooms here instead of scrolling the workspace
    probe_item("device_view");
    const Rect2 area{origin.x, origin.y, origin.x + width, origin.y + kDeviceViewHeight};
    const ImGuiIO& io = ImGui::GetIO();

    if (ImGui::IsItemHovered() && io.MouseWheel != 0.0f)
        s.zoom = wheel_zoom(s.zoom, io.MouseWheel * kScrollPointsPerNotch);
    // Active rather than hovered: a drag goes on while the button is held, even when the pointer
    // leaves the view.
    if (ImGui::IsItemActive() && (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f))
        drag_view(s, io.MouseDelta.x, io.MouseDelta.y, io.KeyShift || io.MouseDown[ImGuiMouseButton_Right], width);
    spin_view(s, in.seconds_since_trigger, in.dt);

    const MeshCamera camera = device_camera(s, area);
    // Height grows with zoom without a limit of its own, while model_width stops at the view less
    // 80. In a view 400 wide, zoom 2 gives a model of 320 by 120.
    const StudioModelInput model{kind, model_width(width, s.zoom), 60.0f * s.zoom, in.meter_level, in.params, &skin,
                                 in.anim_clock};
    const RenderedMeshes& rendered = cached_device_render(s.cache, model, camera);
    paint_shapes(device_view_shapes(area, skin, in.meter_level, in.background, rendered), ImGui::GetWindowDrawList(),
                 in.fonts);
    return device_view_wants_repaint(kind, in.meter_level, s.spin);
}

// With the faceplate chosen the viewport is skipped altogether, so spin and cache stand still
// until the 3D tab returns.
bool show_studio_device_view(StudioDeviceViewState& s, StudioKind kind, const StudioDeviceInputs& in) {
    show_device_toolbar(s, kind);
    ImGui::Dummy(ImVec2(0.0f, 3.0f));
    if (s.faceplate_view) return false;
    const bool repaint = show_device_viewport(s, kind, studio_skin(kind, s.skin_index), in);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    return repaint;
}

}  // namespace lyrabox::ui::mesh3d
