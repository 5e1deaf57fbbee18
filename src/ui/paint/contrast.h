// Text colours that read on a background: luminance and contrast as the web's accessibility
// guidelines define them (sRGB, ratio from 1 to 21).
#pragma once

#include "ui/paint/geometry.h"

namespace lyrabox::ui {

// Relative luminance of the colour's opaque part, 0 (black) to 1 (white).
float relative_luminance(Rgba c);
// (L1 + 0.05) / (L2 + 0.05) of the lighter over the darker.
float contrast_ratio(Rgba a, Rgba b);
// `top` blended over the opaque `bottom` by `top`'s alpha.
Rgba blend_over(Rgba top, Rgba bottom);

inline constexpr Rgba kLightText = rgb(255, 255, 255);
inline constexpr Rgba kDarkText = rgb(16, 18, 22);

// White or near-black, whichever stands out more on `background`.
Rgba text_colour_on(Rgba background);

}  // namespace lyrabox::ui
