/*
 * Lists a studio's factory presets and loads the chosen one. A click in the list stores the row in
 * preset_index, and load_studio_preset reads it from there, copies the values into the state and
 * sends them to the engine. The name and category lists run in parallel, one entry per preset, and
 * a heading appears wherever the category changes.
 */
#include "ui/studio/studio_presets.h"

#include <imgui.h>

#include <algorithm>

#include "ui/studio/studio_paint.h"
#include "ui/studio/studio_tables.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

PresetLists preset_lists(StudioKind kind) {
    PresetLists l;
    const std::size_t n = studio_preset_count(kind);
    l.names.reserve(n);
    l.categories.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto [name, category] = preset_name_and_category(kind, i);
        l.names.push_back(std::move(name));
        l.categories.push_back(std::move(category));
    }
    return l;
}

// Expects preset_index to be set already; gain and notes are left as they are.
void load_studio_preset(CommandSink& sink, StudioKind kind, StudioState& st) {
    const auto presets = studio_presets(kind);
    const std::size_t i = st.preset_index;
    // Also stops kPresetModified, which is the largest index there is.
    if (i >= presets.size()) return;
    const std::size_t n = studio_param_specs(kind).size();
    // Each preset must hold at least as many values as the studio has spec rows; extra ones are
    // left out.
    std::vector<float> values(presets[i].values.begin(), presets[i].values.begin() + std::ptrdiff_t(n));
    st.params = std::move(values);
    for (std::size_t j = 0; j < st.params.size(); ++j) sink.send(cmd::StudioSetParam{j, st.params[j], kind});
    // Follows the values here, whereas new_studio_state sends its preset load first.
    sink.send(cmd::StudioLoadPreset{i, kind});
}

// Compares with the row before only, so a category that comes back further down gets a second
// heading.
bool category_starts(const PresetLists& l, std::size_t i) {
    const std::string& before = i == 0 ? std::string() : l.categories[i - 1];
    return l.categories[i] != before;
}

void show_preset_section(const PresetLists& l, Rgba accent, StudioState& st, CommandSink& sink, StudioKind kind,
                         const FontLookup& fonts) {
    const std::size_t n = l.count();
    ImFont* heading_font = fonts ? fonts(15.0f, false) : nullptr;
    // The push and the pop hang on the same pointer, so they stay paired when there is no font.
    if (heading_font) ImGui::PushFont(heading_font);
    const std::string heading = "Factory Presets (" + std::to_string(n) + ")";
    ImGui::TextUnformatted(heading.c_str());
    if (heading_font) ImGui::PopFont();
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    const float row_w = std::min(420.0f, ImGui::GetContentRegionAvail().x);
    ImGui::PushStyleColor(ImGuiCol_Header, to_vec4(with_alpha(scaled(accent, 0.55f), 200)));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, to_vec4(with_alpha(scaled(accent, 0.4f), 160)));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, to_vec4(with_alpha(scaled(accent, 0.7f), 220)));
    for (std::size_t i = 0; i < n; ++i) {
        if (category_starts(l, i)) {
            ImGui::Dummy(ImVec2(0.0f, 4.0f));
            ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(accent));
            const std::string head = "\xE2\x96\xBC " + l.categories[i];
            ImGui::TextUnformatted(head.c_str());
            ImGui::PopStyleColor();
        }
        const std::string label = "  " + l.names[i] + "  ";
        // The row number keeps widget ids apart when two presets share a name.
        ImGui::PushID(int(i));
        // After an edit the index matches no row, so none is highlighted; clicking a row loads it
        // again even if it was already selected.
        if (ImGui::Selectable(label.c_str(), st.preset_index == i, ImGuiSelectableFlags_None, ImVec2(row_w, 0.0f))) {
            st.preset_index = i;
            load_studio_preset(sink, kind, st);
        }
        ImGui::PopID();
        probe_item(("studio.preset.row." + std::to_string(i)).c_str());
    }
    ImGui::PopStyleColor(3);
}

}  // namespace lyrabox::ui
