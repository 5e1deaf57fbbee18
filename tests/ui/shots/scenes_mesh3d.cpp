// The studios' 3D device view: the real view (toolbar and viewport) of three studios from two
// angles each, and galleries of all thirteen models from the front and from behind, drawn on
// their own in a full-window panel.
#include <array>
#include <map>
#include <string>

#include "shots/scene.h"
#include "ui/mesh3d/studio_device_view.h"

namespace {

using lyrabox::StudioKind;
using lyrabox::ui::StudioApp;
namespace m3 = lyrabox::ui::mesh3d;

// Both members are copied unchanged into a view state's orbit_yaw and orbit_pitch, so a scene's
// angle replaces the default camera instead of adding to it.
struct Angle {
    float yaw, pitch;
};

// A full-window panel without decorations to draw a view on its own.
bool begin_panel(const char* id) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::SetNextWindowFocus();  // over the application's own panels
    // Begin may return false, yet ImGui still needs its End. Callers therefore draw only on true
    // and call ImGui::End() outside that test.
    return ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
}

// The view widget of one studio, twice: the default camera and a second angle.
void view_twice(StudioApp& app, StudioKind kind, Angle second, float level, std::size_t skin) {
    // The pairs outlive the frame and are keyed by studio kind, so both Riffer scenes use the same
    // pair. Angle and skin of the second view are written again on every call, which keeps one
    // scene's values out of the other.
    static std::map<int, std::array<m3::StudioDeviceViewState, 2>> states;
    auto& pair = states[static_cast<int>(kind)];
    pair[1].orbit_yaw = second.yaw;
    pair[1].orbit_pitch = second.pitch;
    pair[1].skin_index = skin;
    const std::vector<float> params = {0.7f, 0.3f, 0.5f, 0.8f, 0.2f, 0.6f, 0.45f, 0.5f, 0.5f, 0.9f,
                                       0.5f, 0.5f, 0.3f, 0.5f, 0.5f, 0.6f, 0.5f, 0.5f, 0.5f, 0.5f};
    if (begin_panel("mesh3d_scene")) {
        for (int i = 0; i < 2; ++i) {
            // Both passes draw the same widget for the same studio, so the pushed index is what
            // keeps their ImGui ids apart.
            ImGui::PushID(i);
            m3::StudioDeviceInputs in;
            in.meter_level = i == 0 ? 0.0f : level;
            // A constant clock keeps the animation at one phase, so the picture does not depend on
            // when it is taken.
            in.anim_clock = 1.3f;
            in.params = params;
            in.fonts = app.font_lookup();
            m3::show_studio_device_view(pair[static_cast<std::size_t>(i)], kind, in);
            ImGui::PopID();
        }
    }
    ImGui::End();
}

// Every model in a grid of cells, all from one angle.
void gallery(StudioApp& app, Angle angle, float level) {
    if (begin_panel("mesh3d_gallery")) {
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        // Four columns by four rows give 16 cells, enough for the thirteen models. Index 6, for
        // example, lands in column 2 (6 % 4) and row 1 (6 / 4), both counted from zero.
        const int columns = 4;
        const float cw = size.x / columns, ch = size.y / 4.0f;
        const std::vector<float> params = {0.7f, 0.3f, 0.5f, 0.8f, 0.2f, 0.6f};
        // Each kind has its own cache slot that lives on between frames. With a single shared slot
        // the models would displace one another within every frame.
        static std::array<m3::DeviceModelCache, lyrabox::kStudioKindCount> caches;
        for (std::size_t k = 0; k < lyrabox::kStudioKindCount; ++k) {
            const StudioKind kind = lyrabox::kAllStudioKinds[k];
            const float x0 = cw * static_cast<float>(k % columns), y0 = ch * static_cast<float>(k / columns);
            // The inset of 4 on every side leaves a gap of 8 between neighbouring models.
            const lyrabox::ui::Rect2 area{x0 + 4, y0 + 4, x0 + cw - 4, y0 + ch - 4};
            m3::StudioDeviceViewState state;
            state.orbit_yaw = angle.yaw;
            state.orbit_pitch = angle.pitch;
            const auto& skin = m3::studio_skin(kind, 0);
            const m3::StudioModelInput model{kind, m3::model_width(area.width(), 1.0f), 60.0f, level, params, &skin,
                                             1.3f};
            const auto& rendered = m3::cached_device_render(caches[k], model, m3::device_camera(state, area));
            lyrabox::ui::ShapeList list = m3::device_view_shapes(area, skin, level, nullptr, rendered);
            // The name goes in after the model's shapes, at the end of the list.
            list.text({area.x0 + 12, area.y1 - 24}, lyrabox::kStudioKindNames[k], {200, 205, 215, 255}, 13.0f);
            lyrabox::ui::paint_shapes(list, ImGui::GetWindowDrawList(), app.font_lookup());
        }
    }
    ImGui::End();
}

const shots::Register fluxa_view({
    .name = "mesh3d.view.fluxa",
    .draw = [](StudioApp& app, int) { view_twice(app, StudioKind::Fluxa, {-0.9f, -0.45f}, 0.6f, 1); },
});

const shots::Register biotox_view({
    .name = "mesh3d.view.biotox",
    .draw = [](StudioApp& app, int) { view_twice(app, StudioKind::Biotox, {2.6f, -0.6f}, 0.8f, 0); },
});

const shots::Register riffer_view({
    .name = "mesh3d.view.riffer",
    .draw = [](StudioApp& app, int) { view_twice(app, StudioKind::Riffer, {1.2f, 0.3f}, 0.3f, 2); },
});

// Level 0.0 leaves the second view's meter as silent as the first one's, so here the two differ
// only in angle and skin.
const shots::Register riffer_view_min({
    .name = "mesh3d.view.riffer.min",
    .width = 1024,
    .height = 700,
    .draw = [](StudioApp& app, int) { view_twice(app, StudioKind::Riffer, {-2.0f, -0.3f}, 0.0f, 3); },
});

const shots::Register gallery_front({
    .name = "mesh3d.gallery.front",
    .draw = [](StudioApp& app, int) { gallery(app, {0.45f, -0.12f}, 0.0f); },
});

// This yaw is 3.15 more than the front gallery's 0.45, close to pi, so the models are turned by
// about half a circle.
const shots::Register gallery_back({
    .name = "mesh3d.gallery.back",
    .draw = [](StudioApp& app, int) { gallery(app, {3.6f, -0.55f}, 0.7f); },
});

}  // namespace
