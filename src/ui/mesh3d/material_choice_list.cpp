/*
 * Draws four names as selectable rows in the current ImGui window and writes the clicked row's
 * position to the caller's index.
 */
#include "ui/mesh3d/material_choice_list.h"

#include <imgui.h>

#include <string>

namespace lyrabox::ui::mesh3d {

bool material_choice_list(std::span<const std::string_view, 4> names, std::size_t& index) {
    bool clicked = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The row number keeps the ids apart even if two names are equal.
        ImGui::PushID(static_cast<int>(i));
        const std::string label(names[i]);  // names come from our tables; drawn as plain labels
        if (ImGui::Selectable(label.c_str(), index == i)) {
            index = i;
            clicked = true;
        }
        ImGui::PopID();
    }
    return clicked;
}

}  // namespace lyrabox::ui::mesh3d
