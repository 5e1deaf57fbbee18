// The body of a four-row chooser (studio skins, the wind views' materials): the names one below
// the other as selectable labels, the chosen one shown selected; a click picks that row.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace lyrabox::ui::mesh3d {

// Returns true in the frame a row is clicked (the index is then that row).
bool material_choice_list(std::span<const std::string_view, 4> names, std::size_t& index);

// The same over a table of four rows whose `name` field is shown.
template <class Row>
bool material_choice_list(std::span<const Row, 4> rows, std::size_t& index) {
    const std::array<std::string_view, 4> names = {rows[0].name, rows[1].name, rows[2].name, rows[3].name};
    return material_choice_list(std::span<const std::string_view, 4>(names), index);
}

}  // namespace lyrabox::ui::mesh3d
