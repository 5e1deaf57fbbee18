// The four chassis colour schemes of each studio. Colours are called 1 to 7: 1 the chassis body,
// 2 the secondary body, 3 the accent, 4 and 5 trims, 6 the deep shade, 7 the 3D view's halo.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "project/enums.h"
#include "ui/paint/geometry.h"

namespace lyrabox::ui::mesh3d {

struct StudioSkin {
    std::string_view name;
    std::array<Rgba, 7> colours;
    // Colour k, 1..7.
    const Rgba& colour(int k) const { return colours[static_cast<std::size_t>(k - 1)]; }
};

inline constexpr std::size_t kSkinsPerStudio = 4;

// The kind's four skins; the first is its default (its name ends in " (Default)").
std::span<const StudioSkin, kSkinsPerStudio> studio_skins(StudioKind kind);
// The skin chosen by `skin_index`; indices above 3 read as 3.
const StudioSkin& studio_skin(StudioKind kind, std::size_t skin_index);

}  // namespace lyrabox::ui::mesh3d
