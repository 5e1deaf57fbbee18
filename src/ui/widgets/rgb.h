// An opaque colour as three bytes, as settings, themes and the co-producer's rows give them.
#pragma once

#include <cstdint>

namespace lyrabox::ui {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace lyrabox::ui
