/*
 * Draws one immediate-mode row of key buttons and reports which key the mouse is holding and
 * whether the all-off button was clicked. Nothing is kept between calls: the result is rebuilt on
 * each frame, so a caller sees a release as an empty `held`. The colours of a group's buttons are
 * all derived from its one label colour.
 */
#include "ui/winds/register_triggers.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"
#include "ui/winds/wind_layout.h"

namespace lyrabox::ui::winds {
namespace {

constexpr char32_t kIconMuted = 0xE45A;  // speaker-slash
constexpr float kKeyWidth = 29.0f;
constexpr float kKeyGap = 5.0f;  // keys of one register sit closer than the groups

// `alpha` replaces the colour's own alpha. The clamp keeps a factor above 1 from overflowing a
// channel; 200 at 0.28 gives 56.
ImU32 scaled(Rgba c, float k, std::uint8_t alpha = 255) {
    auto ch = [k](std::uint8_t v) { return int(std::clamp(float(v) * k, 0.0f, 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), alpha);
}

}  // namespace

// Both indices must name an existing entry, since they subscript the spans directly.
HeldTrigger trigger_at(std::span<const TriggerGroup> groups, std::size_t group, std::size_t index) {
    const TriggerGroup& g = groups[group];
    return {group, index, g.keys[index].key, g.velocity, g.flash_point};
}

TriggerRow register_trigger_row(std::string_view heading, std::span<const TriggerGroup> groups,
                                std::string_view probe_prefix) {
    TriggerRow row;
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::AlignTextToFramePadding();
    coloured_text(heading, {235, 238, 245, 255}, true);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const TriggerGroup& group = groups[g];
        // n keys have n - 1 gaps, so one gap comes off: 12 keys take 12 * 34 - 5 = 403 points,
        // plus the label and its spacing. The whole group is measured before drawing so that it
        // wraps as one.
        const float width = text_width(group.label) + style.ItemSpacing.x +
                            float(group.keys.size()) * (kKeyWidth + kKeyGap) - kKeyGap;
        if (g > 0) {
            // Drawn before the wrap test, so the separator stays at the end of the old line when
            // the group moves to the next.
            vertical_separator();
            flow_same_line(width);
        } else {
            flow_same_line(width, 10.0f);
        }
        ImGui::AlignTextToFramePadding();
        coloured_text(group.label, group.colour);
        ImGui::PushStyleColor(ImGuiCol_Button, scaled(group.colour, 0.28f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, scaled(group.colour, 0.45f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, scaled(group.colour, 0.9f));
        ImGui::PushStyleColor(ImGuiCol_Border, scaled(group.colour, 0.6f, 160));
        for (std::size_t i = 0; i < group.keys.size(); ++i) {
            const TriggerKey& k = group.keys[i];
            ImGui::SameLine(0.0f, i == 0 ? -1.0f : kKeyGap);
            const std::string label(k.label);
            // Two groups may hold the same label, which would give their buttons one ImGui id. The
            // pushed number keeps them apart while a group has at most 64 keys: group 1, key 2 is
            // 66.
            ImGui::PushID(int(g * 64 + i));
            ImGui::Button(label.c_str(), ImVec2(kKeyWidth, 0.0f));
            ImGui::PopID();
            const std::string probe = std::string(probe_prefix) + label;
            probe_item(probe.c_str());
            // An item stays active while the pointer slides off it, so the note lasts until
            // release. The mouse test leaves out activation by keyboard.
            if (ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left))
                row.held = HeldTrigger{g, i, k.key, group.velocity, group.flash_point};
        }
        ImGui::PopStyleColor(4);
    }
    const std::string all_off = with_icon(kIconMuted, "All Off");
    vertical_separator();
    flow_same_line(text_width(all_off) + 2.0f * style.FramePadding.x);
    if (ImGui::Button(all_off.c_str())) row.all_off = true;
    const std::string probe = std::string(probe_prefix) + "all_off";
    probe_item(probe.c_str());
    return row;
}

}  // namespace lyrabox::ui::winds
