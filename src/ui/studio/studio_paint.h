// Small colour and text helpers shared by the studio workspace's painted parts.
#pragma once

#include <imgui.h>

#include <algorithm>
#include <string_view>

#include "ui/paint/shapes.h"

namespace lyrabox::ui {

// Each RGB channel times `f`, clamped to 0..255; alpha kept.
inline Rgba scaled(Rgba c, float f) {
    auto ch = [&](std::uint8_t v) { return std::uint8_t(std::clamp(float(v) * f, 0.0f, 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

inline Rgba with_alpha(Rgba c, std::uint8_t a) { return {c.r, c.g, c.b, a}; }

inline ImVec4 to_vec4(Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }
inline ImU32 to_u32(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// A text shape centred on `centre`.
inline Shape& centred_text(ShapeList& out, Point2 centre, std::string_view s, Rgba c, float px,
                           std::string_view tag = {}) {
    const Point2 size = text_size(s, px);
    return out.text({centre.x - size.x * 0.5f, centre.y - size.y * 0.5f}, s, c, px, tag);
}

inline Point2 to_point(ImVec2 v) { return {v.x, v.y}; }

}  // namespace lyrabox::ui
