/*
 * Draws the head of a studio page: its background band, title, preset chooser, master gain and
 * section tabs. Preset changes come from the arrows or the list; both write the index into
 * StudioState first and then call load_studio_preset with that state. The master slider edits the
 * state's gain and sends it as a command, while the tabs only write the caller's section number.
 * An index outside the preset list, such as the modified mark, is a normal state that stepping and
 * text lookup both handle.
 */
#include "ui/studio/studio_header.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "ui/studio/studio_paint.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

// Does nothing on the first preset or when there are none. An index past the end, as after an
// edit, goes to the last preset: with 8 presets the modified mark leads to 7.
void preset_step_back(StudioState& st, CommandSink& sink, StudioKind kind) {
    const std::size_t n = studio_preset_count(kind);
    if (n == 0 || st.preset_index == 0) return;
    st.preset_index = st.preset_index >= n ? n - 1 : st.preset_index - 1;
    load_studio_preset(sink, kind, st);
}

// Stops at the last preset instead of wrapping round. From the modified state it loads preset 0,
// and with no presets it returns, as 0 >= 0.
void preset_step_forward(StudioState& st, CommandSink& sink, StudioKind kind) {
    const std::size_t next = st.preset_index + 1;  // the modified mark wraps to 0
    if (next >= studio_preset_count(kind)) return;
    st.preset_index = next;
    load_studio_preset(sink, kind, st);
}

// Category and name are checked separately, so lists of different length are fine. An index past
// both, such as the modified mark, gives just " / ".
std::string preset_chooser_text(const PresetLists& l, std::size_t index) {
    const std::string category = index < l.categories.size() ? l.categories[index] : std::string();
    const std::string name = index < l.names.size() ? l.names[index] : std::string();
    return category + " / " + name;
}

void header_band_shapes(Point2 p, float width, float height, Rgba accent, const StudioSkin& skin, ShapeList& out) {
    // The chassis colour, lit from above, with the accent along its left edge.
    const Rect2 band{p.x, p.y, p.x + width, p.y + height};
    out.rect(band, scaled(skin.colour(1), 0.85f), 6.0f, "header.band");
    // Inset by 1 to stay inside the outline. It fades from opaque to clear over the upper 60
    // percent, so a band 40 high is lit down to 24.
    out.gradient({band.x0 + 1.0f, band.y0 + 1.0f, band.x1 - 1.0f, band.y0 + height * 0.6f},
                 with_alpha(scaled(skin.colour(1), 1.3f), 255), with_alpha(scaled(skin.colour(1), 0.85f), 0));
    out.line({band.x0 + 6.0f, band.y1 - 1.0f}, {band.x1 - 6.0f, band.y1 - 1.0f}, with_alpha(skin.colour(6), 255), 1.0f);
    out.rect_outline(band, with_alpha(skin.colour(3), 70), 1.0f, 6.0f);
    out.rect({band.x0, band.y0 + 6.0f, band.x0 + 3.0f, band.y1 - 6.0f}, accent, 1.5f, "header.accent");
}

void show_studio_title(StudioKind kind, Rgba accent, std::string_view subtitle, const FontLookup& fonts) {
    ImFont* big = fonts ? fonts(18.0f, true) : nullptr;
    if (big) ImGui::PushFont(big);
    const std::string title = with_icon(studio_icon(kind), std::string(studio_display_name(kind)) + " Studio");
    ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(accent));
    ImGui::TextUnformatted(title.c_str());
    ImGui::PopStyleColor();
    if (big) ImGui::PopFont();
    // Refers to the last item submitted, so it has to be read before the subtitle becomes that
    // item.
    const float title_bottom = ImGui::GetItemRectMax().y;
    ImGui::SameLine(0.0f, 12.0f);
    ImFont* small = fonts ? fonts(13.0f, false) : nullptr;
    // Pushed before the offset below is worked out, because the line height used there is that of
    // the current font. With the title's bottom at 30, the cursor at 10 and a line height of 13,
    // the subtitle moves down by 6.
    if (small) ImGui::PushFont(small);
    // Bottom-align the subtitle with the title's baseline.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.0f, title_bottom - ImGui::GetCursorScreenPos().y -
                                                                       ImGui::GetTextLineHeight() - 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(rgb(150, 158, 172)));
    // Passed as a begin and end pointer, since a string_view need not be null-terminated.
    ImGui::TextUnformatted(subtitle.data(), subtitle.data() + subtitle.size());
    ImGui::PopStyleColor();
    if (small) ImGui::PopFont();
}

// A row's position in the list is its preset index. Picking the row already selected loads it
// again.
void show_preset_list(const PresetLists& l, Rgba accent, StudioState& st, CommandSink& sink, StudioKind kind) {
    for (std::size_t i = 0; i < l.count(); ++i) {
        if (category_starts(l, i)) {
            ImGui::Separator();
            ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(accent));
            const std::string head = "\xE2\x80\x94 " + l.categories[i] + " \xE2\x80\x94";
            ImGui::TextUnformatted(head.c_str());
            ImGui::PopStyleColor();
        }
        // ImGui derives an item's identity from its label, so the index keeps presets of equal
        // name apart.
        ImGui::PushID(int(i));
        if (ImGui::Selectable(l.names[i].c_str(), st.preset_index == i)) {
            st.preset_index = i;
            load_studio_preset(sink, kind, st);
        }
        ImGui::PopID();
        probe_item(("studio.preset.item." + std::to_string(i)).c_str());
    }
}

void show_preset_bar(StudioState& st, CommandSink& sink, StudioKind kind, const PresetLists& l, Rgba accent) {
    if (ImGui::Button("\xE2\x97\x80")) preset_step_back(st, sink, kind);
    probe_item("studio.preset.prev");
    ImGui::SameLine(0.0f, 4.0f);
    // The studio's name in the ID gives each kind its own combo state.
    const std::string id = "##studio_preset_" + std::string(studio_debug_name(kind));
    // 220 points, or wide enough for the longest "category / name" of the studio.
    float widest = 0.0f;
    for (std::size_t i = 0; i < l.count(); ++i)
        widest = std::max(widest, ImGui::CalcTextSize(preset_chooser_text(l, i).c_str()).x);
    // Leaves room for the arrow button and the padding on both sides. With a frame height of 24
    // and padding of 4, a text of 250 gives 282, while one of 150 stays at 220.
    ImGui::SetNextItemWidth(std::max(220.0f, widest + ImGui::GetFrameHeight() + ImGui::GetStyle().FramePadding.x * 2.0f));
    // Built after the back arrow, so a step back shows in the same frame. The forward arrow comes
    // later, and its step shows in the next.
    const std::string shown = preset_chooser_text(l, st.preset_index);
    if (ImGui::BeginCombo(id.c_str(), shown.c_str(), ImGuiComboFlags_HeightLarge)) {
        show_preset_list(l, accent, st, sink, kind);
        ImGui::EndCombo();
    }
    probe_item("studio.preset.combo");
    ImGui::SameLine(0.0f, 4.0f);
    if (ImGui::Button("\xE2\x96\xB6")) preset_step_forward(st, sink, kind);
    probe_item("studio.preset.next");
    ImGui::SameLine(0.0f, 10.0f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, 10.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Master:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(180.0f);
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, to_vec4(scaled(accent, 0.55f)));
    ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, to_vec4(scaled(accent, 0.75f)));
    // This is the same gain that the performance strip's knob and MUTE change, over the same
    // 0..1.5 range, so the controls follow each other.
    if (slider_float("##studio_master", &st.gain, 0.0f, 1.5f, "%.2f")) sink.send(cmd::SetStudioGain{st.gain, kind});
    ImGui::PopStyleColor(2);
    probe_item("studio.master");
}

void show_section_tabs(std::uint8_t& section, Rgba accent) {
    ImGui::PushStyleColor(ImGuiCol_Header, to_vec4(with_alpha(scaled(accent, 0.55f), 230)));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, to_vec4(with_alpha(scaled(accent, 0.35f), 200)));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, to_vec4(with_alpha(scaled(accent, 0.7f), 240)));
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
    ImGui::PushID("section_tabs");
    for (const SectionTab& tab : kSectionTabs) {
        const std::string label = with_icon(tab.icon, std::string(tab.label));
        // An explicit width is needed because a Selectable without one stretches across the row.
        // The extra 24 leaves 12 on either side of the centred label.
        const ImVec2 size(ImGui::CalcTextSize(label.c_str()).x + 24.0f, ImGui::GetFrameHeight());
        if (ImGui::Selectable(label.c_str(), section == tab.section, ImGuiSelectableFlags_None, size))
            section = tab.section;
        probe_item(("studio.tab." + std::to_string(tab.section)).c_str());
        ImGui::SameLine(0.0f, 4.0f);
    }
    ImGui::PopID();
    // The loop ends on a SameLine after the last tab too, so this closes the row; without it the
    // next item would land beside the tabs.
    ImGui::NewLine();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);
}

}  // namespace lyrabox::ui
