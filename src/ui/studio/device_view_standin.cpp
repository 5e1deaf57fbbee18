// Stand-ins for the hardware views until they land: the toolbar offers the two views, and the
// 3D view shows a framed stage with the studio's name that glows while it plays.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/icons.h"
#include "ui/studio/device_area.h"
#include "ui/studio/studio_paint.h"
#include "ui/widget_probe.h"

namespace lyrabox::ui {

// Both entries read and write `faceplate_view`, so exactly one view is chosen. The two pushed
// colours are popped together at the end and must stay matched in number.
void show_device_toolbar(StudioDeviceArea& area) {
    StudioState& st = area.state;
    const Rgba accent = studio_accent(area.kind);
    ImGui::PushStyleColor(ImGuiCol_Header, to_vec4(with_alpha(scaled(accent, 0.45f), 220)));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, to_vec4(with_alpha(scaled(accent, 0.3f), 200)));
    const std::string three_d = with_icon(0xE432, "3D Device");
    // The explicit width, label plus 16, keeps the entry from stretching over the row and pushing
    // out its neighbour.
    if (ImGui::Selectable(three_d.c_str(), !st.faceplate_view, ImGuiSelectableFlags_None,
                          ImVec2(ImGui::CalcTextSize(three_d.c_str()).x + 16.0f, 0.0f)))
        st.faceplate_view = false;
    probe_item("studio.view.3d");
    ImGui::SameLine(0.0f, 4.0f);
    const std::string plate = with_icon(0xE2CA, "Faceplate Visual");
    if (ImGui::Selectable(plate.c_str(), st.faceplate_view, ImGuiSelectableFlags_None,
                          ImVec2(ImGui::CalcTextSize(plate.c_str()).x + 16.0f, 0.0f)))
        st.faceplate_view = true;
    probe_item("studio.view.faceplate");
    ImGui::PopStyleColor(2);
}

void draw_studio_device_area(StudioDeviceArea& area, Rect2 r, const DeviceInput&, ShapeList& out) {
    const StudioSkin& skin = area.skin;
    out.push_clip(r);
    // Without a background picture the skin's own colour fills the stage.
    if (area.background_texture) out.image(area.background_texture, r, {0, 0}, {1, 1}, rgb(255, 255, 255), "device.bg");
    else out.rect(r, skin.colour(1), 8.0f, "device.bg");
    const Point2 c{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
    // A meter level of 0.5 gives 45. Loud levels are held at 95, and a result of 2 or less draws
    // no glow.
    const float g = std::clamp(90.0f * area.state.meter_level, 0.0f, 95.0f);
    if (g > 2.0f) {
        // A soft glow: rings of falling strength.
        for (int i = 0; i < 6; ++i) {
            // At strength 45 the radii shrink from 85 to about 46 while the alpha stays 10. The
            // circles share a centre, so the smaller ones lie within the larger. The cap of 95
            // keeps the alpha at 16 or below, well inside a byte.
            const float f = 1.0f - float(i) / 6.0f;
            out.circle(c, (g + 40.0f) * (0.45f + 0.55f * f), with_alpha(skin.colour(7), std::uint8_t((g + 40.0f) * 0.12f)),
                       i == 0 ? "device.halo" : "");
        }
    }
    // A plain chassis silhouette carrying the studio's name.
    const float w = std::min(r.width() * 0.56f, 620.0f), h = 118.0f;
    // The body takes 56% of the width up to 620, has a fixed height and sits 6 pixels below the
    // middle.
    const Rect2 chassis{c.x - w * 0.5f, c.y - h * 0.5f + 6.0f, c.x + w * 0.5f, c.y + h * 0.5f + 6.0f};
    out.rect({chassis.x0 + 4.0f, chassis.y1 - 2.0f, chassis.x1 - 4.0f, chassis.y1 + 8.0f}, rgb(0, 0, 0, 90), 6.0f);
    out.gradient(chassis, scaled(skin.colour(1), 1.35f), scaled(skin.colour(2), 0.9f), false, "device.chassis");
    out.rect_outline(chassis, with_alpha(skin.colour(3), 120), 1.5f, 6.0f);
    out.rect({chassis.x0 + 14.0f, chassis.y0 + 12.0f, chassis.x1 - 14.0f, chassis.y0 + 14.0f},
             with_alpha(skin.colour(3), 200), 1.0f);
    const std::string name = std::string(studio_display_name(area.kind));
    centred_text(out, {c.x, chassis.y0 + 44.0f}, name, skin.colour(3), 18.0f, "device.name");
    centred_text(out, {c.x, chassis.y0 + 70.0f}, studio_subtitle(area.kind), skin.colour(5), 13.0f);
    // A row of knob caps along the front.
    for (int i = 0; i < 6; ++i) {
        // The six caps stand at 0.20 to 0.80 of the chassis width, so the row is centred.
        const float x = chassis.x0 + w * (0.2f + 0.12f * float(i));
        out.circle({x, chassis.y1 - 20.0f}, 7.0f, scaled(skin.colour(5), 0.7f));
        out.circle({x, chassis.y1 - 20.0f}, 4.5f, skin.colour(6));
    }
    // The clip is removed before the frame is drawn, because an outline along the clip's edge
    // would lose its outer part.
    out.pop_clip();
    out.rect_outline(r, rgb(48, 54, 66), 1.0f, 8.0f, "device.frame");
}

}  // namespace lyrabox::ui
