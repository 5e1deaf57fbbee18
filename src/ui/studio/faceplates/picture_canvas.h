// A small software canvas for our own hardware pictures: anti-aliased rounded boxes, discs,
// rings and lines, gradients, grain, and text set from the system's DejaVu font. Works on any
// thread; coordinates are pixels, y downwards.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/image.h"
#include "ui/paint/geometry.h"

namespace lyrabox::ui {

struct Col {
    float r = 0, g = 0, b = 0;
};
inline Col col(Rgba c) { return {float(c.r), float(c.g), float(c.b)}; }
inline Col mix(Col a, Col b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Col mul(Col a, float f) { return {a.r * f, a.g * f, a.b * f}; }
inline Col lighten(Col a, float t) { return mix(a, {255, 255, 255}, t); }

// A repeatable hash noise in -0.5..0.5.
float hash_noise(int x, int y, std::uint32_t seed = 0);

enum class TextAlign : std::uint8_t { Centre, Left, Right };

class PictureCanvas {
public:
    PictureCanvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    Col get(int x, int y) const;
    void set(int x, int y, Col c);
    // Paints `c` over pixel (x, y) with coverage `k` (0..1).
    void blend(int x, int y, Col c, float k);

    // A rounded box filled with one colour, or a vertical gradient from `top` to `bottom`.
    void box(Rect2 r, float radius, Col c, float alpha = 1.0f);
    void box_gradient(Rect2 r, float radius, Col top, Col bottom, float alpha = 1.0f);
    void box_outline(Rect2 r, float radius, float width, Col c, float alpha = 1.0f);
    // A soft shadow spreading `blur` pixels around the box.
    void box_shadow(Rect2 r, float radius, float blur, float alpha);
    void disc(Point2 c, float r, Col colour, float alpha = 1.0f);
    // A disc lit from the upper left: `light` at the top-left edge to `dark` at the lower right.
    void disc_shaded(Point2 c, float r, Col light, Col dark, float alpha = 1.0f);
    void ring(Point2 c, float r, float width, Col colour, float alpha = 1.0f);
    void line(Point2 a, Point2 b, float width, Col c, float alpha = 1.0f);
    // Text of `px` pixels: centred, left- or right-aligned on `at` (vertically centred).
    void text(Point2 at, std::string_view s, float px, Col c, float alpha = 1.0f, TextAlign align = TextAlign::Centre,
              bool bold = true);
    // Text printed on the panel with a faint shadow under it.
    void caption(Point2 at, std::string_view s, float px, Col c, TextAlign align = TextAlign::Centre, bool bold = true);
    float text_width(std::string_view s, float px, bool bold = true) const;

    platform::RgbaImage image() const;

private:
    template <class Cover, class Paint>
    void shape(Rect2 bounds, Cover cover, Paint paint);
    int w_, h_;
    std::vector<float> px_;
};

}  // namespace lyrabox::ui
