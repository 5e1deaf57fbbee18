/*
 * Supplies the camera arithmetic, marker picking, pointer sensing and control bar for a 3D
 * instrument view. wind_view_area gathers one frame of input; its movement and scroll values have
 * the form that drag_camera and wheel_zoom take. Those results live in the editor's own fields,
 * which the bar also edits through WindCameraRef, and orbit_camera turns such values into a
 * renderer camera. Nothing is kept here between frames.
 */
#include "ui/winds/wind_view3d.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/mesh3d/material_choice_list.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"
#include "ui/winds/wind_layout.h"

namespace lyrabox::ui::winds {
namespace {

constexpr float kZoomSliderWidth = 140.0f;
constexpr char32_t kIconSliders = 0xE432, kIconImage = 0xE2CA, kIconSpin = 0xE094, kIconPause = 0xE39E;

bool selectable_tab(const std::string& label, bool selected) {
    // The width is given explicitly because a Selectable of width 0 would stretch over the rest of
    // the row and leave no room for the items after it.
    const ImVec2 size(ImGui::CalcTextSize(label.c_str(), nullptr, true).x, 0.0f);
    return ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, size);
}

void probe(std::string_view prefix, const char* name) { probe_item((std::string(prefix) + name).c_str()); }

}  // namespace

// One notch is 50 points, so it moves the zoom by 0.075: 1.0 becomes 1.075, and 2.18 stops at 2.2.
// Without scroll the zoom is returned as it came, even if it lies outside the limits.
float wheel_zoom(float zoom, float scroll_points) {
    if (scroll_points == 0.0f) return zoom;
    return std::clamp(zoom + 0.0015f * scroll_points, kWheelZoomMin, kWheelZoomMax);
}

// The camera is passed by value but holds references, so the changes land in the editor's state. A
// 400-point view allows 140 points of sideways pan either way. `view_width` must not be negative,
// or the clamp bounds would be reversed. Panning leaves the auto-rotation as it was.
void drag_camera(WindCameraRef c, float dx, float dy, bool pan, float view_width) {
    if (pan) {
        const float reach = 0.35f * view_width;
        c.pan.x = std::clamp(c.pan.x + dx, -reach, reach);
        c.pan.y = std::clamp(c.pan.y + dy, -87.5f, 87.5f);
    } else {
        // Yaw has no limit and is not wrapped, so it keeps growing over full turns; a 100-point
        // drag adds 1.2 radians.
        c.yaw += 0.012f * dx;
        c.pitch = std::clamp(c.pitch + 0.008f * dy, -0.9f, 0.9f);
        c.auto_rotate = false;
    }
}

// Zoom scales only the focal length, so zooming magnifies without moving the camera. Length 300,
// factor 2 and zoom 1.5 give distance 600 and focal scale 900.
mesh3d::MeshCamera orbit_camera(float yaw, float pitch, float zoom, float length, float depth_factor, Point2 centre) {
    return {yaw, pitch, depth_factor * length, zoom * depth_factor * length, centre};
}

std::vector<Point2> ellipse_points(Point2 c, float rx, float ry, int n) {
    std::vector<Point2> pts;
    // A negative count would become a huge size when cast; held to 0, it gives an empty list.
    pts.reserve(std::size_t(std::max(n, 0)));
    for (int k = 0; k < n; ++k) {
        // k / n stays below 1, so the first point is not repeated at the end. With n = 4 the
        // second point is at (c.x, c.y + ry), below the centre on screen.
        const float a = 6.2831855f * float(k) / float(n);
        pts.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return pts;
}

// Where markers overlap, the lower index wins. A size of 10 reaches 12 points each way, and
// entries beyond the shorter span are ignored.
std::optional<std::size_t> pick_marker(std::span<const Point2> points, std::span<const float> sizes, Point2 p) {
    const std::size_t n = std::min(points.size(), sizes.size());
    for (std::size_t i = 0; i < n; ++i) {
        const float reach = 1.2f * sizes[i];
        if (std::fabs(points[i].x - p.x) <= reach && std::fabs(points[i].y - p.y) <= reach) return i;
    }
    return std::nullopt;
}

ViewInput wind_view_area(const char* id, float min_width, float height) {
    ViewInput in;
    // Read before the button is submitted, because that moves the cursor on.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, min_width);
    ImGui::InvisibleButton(id, ImVec2(width, height), ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    // Applies to the item just submitted, so it has to follow the button.
    ImGui::SetItemUsingMouseWheel();
    probe_item(id);
    const ImGuiIO& io = ImGui::GetIO();
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    in.area = {origin.x, origin.y, origin.x + width, origin.y + height};
    in.hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    in.primary_pressed = in.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    // Being active is not enough, since the right button can activate the area too; the context
    // tells which button began the press.
    in.primary_held = active && g.ActiveIdMouseButton == ImGuiMouseButton_Left && io.MouseDown[ImGuiMouseButton_Left];
    in.dragging = active && (ImGui::IsMouseDragging(ImGuiMouseButton_Left) || ImGui::IsMouseDragging(ImGuiMouseButton_Right));
    // The right button and Shift are read globally, wherever the pointer is, so a caller has to
    // combine them with `dragging` to know that the gesture belongs to this view.
    in.secondary_down = io.MouseDown[ImGuiMouseButton_Right];
    in.shift = io.KeyShift;
    in.pointer = {io.MousePos.x, io.MousePos.y};
    in.delta = {io.MouseDelta.x, io.MouseDelta.y};
    if (in.hovered) in.wheel_points = io.MouseWheel * kScrollPointsPerNotch;
    return in;
}

void wind_view_bar(bool& show_faceplate, unsigned& view_material, WindCameraRef camera, const ViewBarSpec& bar) {
    if (selectable_tab(with_icon(kIconSliders, "3D Instrument"), !show_faceplate)) show_faceplate = false;
    probe(bar.probe_prefix, "3d");
    ImGui::SameLine();
    if (selectable_tab(with_icon(kIconImage, "Faceplate Visual"), show_faceplate)) show_faceplate = true;
    probe(bar.probe_prefix, "faceplate");
    vertical_separator();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Theme:");
    ImGui::SameLine();
    // There are four themes, so a stored index above 3 is shown as the last one; the stored value
    // changes only when the list reports a choice.
    const std::size_t shown = std::min<std::size_t>(view_material, 3);
    const std::string closed(bar.theme_names[shown]);
    // 170 points, wider where a theme's name would be cut.
    float combo_w = 170.0f;
    for (std::string_view n : bar.theme_names)
        combo_w = std::max(combo_w, ImGui::CalcTextSize(n.data(), n.data() + n.size()).x +
                                        2.0f * ImGui::GetStyle().FramePadding.x + ImGui::GetFrameHeight());
    ImGui::SetNextItemWidth(combo_w);
    const std::string combo_id = "##theme" + std::string(bar.probe_prefix);
    if (ImGui::BeginCombo(combo_id.c_str(), closed.c_str())) {
        std::size_t index = shown;
        if (mesh3d::material_choice_list(bar.theme_names, index)) view_material = unsigned(index);
        ImGui::EndCombo();
    }
    probe(bar.probe_prefix, "theme");
    // The tabs above may have changed this flag already, so the camera controls disappear in the
    // same frame as the switch to the faceplate.
    if (show_faceplate) return;
    vertical_separator();
    ImGui::SameLine();
    const std::string spin = camera.auto_rotate ? with_icon(kIconSpin, "Spin: ON") : with_icon(kIconPause, "Spin: OFF");
    if (selectable_tab(spin, camera.auto_rotate)) camera.auto_rotate = !camera.auto_rotate;
    probe(bar.probe_prefix, "spin");
    ImGui::SameLine();
    if (ImGui::Button("\xE2\x86\xBA Reset View")) {
        // Reset leaves auto_rotate alone, so a spinning view goes on turning from the reset yaw.
        camera.yaw = bar.reset_yaw;
        camera.pitch = bar.reset_pitch;
        camera.pan = {0.0f, 0.0f};
        camera.zoom = 1.0f;
    }
    probe(bar.probe_prefix, "reset");
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted("Reset 3D camera rotation, pan, and zoom");
        ImGui::EndTooltip();
    }
    // In a narrow window the zoom goes on to the next row rather than off the edge.
    const ImGuiStyle& st = ImGui::GetStyle();
    // Label, gap and slider are measured as one unit so that they wrap together.
    const float zoom_w = ImGui::CalcTextSize("Zoom:").x + st.ItemSpacing.x + kZoomSliderWidth;
    // The content limit is relative to the window, so the window's position is added to get a
    // screen coordinate.
    same_line_or_wrap(zoom_w, st.ItemSpacing.x, ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Zoom:");
    ImGui::SameLine();
    // The wheel reaches further than the slider; the slider shows its end for such a zoom and
    // leaves the zoom alone until it is moved.
    float shown_zoom = std::clamp(camera.zoom, kSliderZoomMin, kSliderZoomMax);
    ImGui::SetNextItemWidth(kZoomSliderWidth);
    const std::string zoom_id = "##zoom" + std::string(bar.probe_prefix);
    // Writing back only on a change keeps a wheel zoom of 2.2 intact while the slider shows 2.0.
    if (slider_float(zoom_id.c_str(), &shown_zoom, kSliderZoomMin, kSliderZoomMax, "", ImGuiSliderFlags_AlwaysClamp))
        camera.zoom = shown_zoom;
    probe(bar.probe_prefix, "zoom");
}

}  // namespace lyrabox::ui::winds
