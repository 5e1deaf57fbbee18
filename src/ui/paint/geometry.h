// Plain colour and point values shared by the views and their shape lists.
#pragma once

#include <cstdint>

namespace lyrabox::ui {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Point2 {
    float x = 0.0f, y = 0.0f;
    friend bool operator==(const Point2&, const Point2&) = default;
};

// An axis-aligned rectangle from its top-left (x0, y0) to its bottom-right (x1, y1).
struct Rect2 {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool contains(Point2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
    friend bool operator==(const Rect2&, const Rect2&) = default;
};

constexpr Rgba rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) { return {r, g, b, a}; }

}  // namespace lyrabox::ui
