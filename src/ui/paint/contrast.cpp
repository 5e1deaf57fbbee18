/*
 * Computes luminance from linearised channels, builds the contrast ratio on it, and picks the text
 * colour with the higher ratio.
 */
#include "ui/paint/contrast.h"

#include <algorithm>
#include <cmath>

namespace lyrabox::ui {
namespace {

float linear(std::uint8_t v) {
    const float c = float(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float relative_luminance(Rgba c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

float contrast_ratio(Rgba a, Rgba b) {
    const float la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Rgba blend_over(Rgba top, Rgba bottom) {
    const int a = top.a;
    // Adding 127 before dividing by 255 rounds to nearest: t = 1, b = 0, a = 128 gives 255 / 255 =
    // 1, where plain truncation would give 0.
    auto mix = [a](std::uint8_t t, std::uint8_t b) { return std::uint8_t((int(t) * a + int(b) * (255 - a) + 127) / 255); };
    return rgb(mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b));
}

Rgba text_colour_on(Rgba background) {
    const Rgba bg = rgb(background.r, background.g, background.b);
    // A tie goes to the light text.
    return contrast_ratio(kLightText, bg) >= contrast_ratio(kDarkText, bg) ? kLightText : kDarkText;
}

}  // namespace lyrabox::ui
