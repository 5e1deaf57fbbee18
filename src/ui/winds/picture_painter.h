// A small anti-aliased painter for the pictures the wind editors make themselves (their faceplate
// pictures): filled and stroked shapes from signed distances, per-pixel shaded regions, and text
// set with the system's DejaVu Sans through stb_truetype. Straight-alpha "over" blending.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/image.h"
#include "ui/paint/geometry.h"
#include "ui/paint/sdf.h"

namespace lyrabox::ui::winds {

// A colour with float channels 0..255 and alpha 0..1, for shading.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};
inline Colour colour_of(Rgba c) { return {float(c.r), float(c.g), float(c.b), float(c.a) / 255.0f}; }
inline Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Colour scale(Colour c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Colour add(Colour c, float v) { return {c.r + v, c.g + v, c.b + v, c.a}; }

// Signed distances in pixels (negative inside).
using ui::sd_circle;
using ui::sd_round_rect;
using ui::sd_segment;  // distance to the segment (not signed)
float sd_ellipse(Point2 p, Point2 c, float rx, float ry);

// Coverage of a pixel at signed distance d: a one-pixel soft edge.
inline float coverage(float d) { return edge_coverage(d); }

// A deterministic hash noise in 0..1 for texture (brushed metal, grain).
float hash_noise(int x, int y, std::uint32_t seed);

class PicturePainter {
public:
    PicturePainter(int width, int height, Rgba background);
    ~PicturePainter();
    PicturePainter(const PicturePainter&) = delete;
    PicturePainter& operator=(const PicturePainter&) = delete;

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    platform::RgbaImage take() { return std::move(image_); }

    // Paints every pixel of `box` whose coverage `cover(p)` is above 0 with `shade(p)` (p is the
    // pixel centre), blended over what is there.
    template <class Cover, class Shade>
    void paint(Rect2 box, Cover cover, Shade shade) {
        const int x0 = std::max(0, int(std::floor(box.x0))), x1 = std::min(width(), int(std::ceil(box.x1)));
        const int y0 = std::max(0, int(std::floor(box.y0))), y1 = std::min(height(), int(std::ceil(box.y1)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Point2 p{float(x) + 0.5f, float(y) + 0.5f};
                const float k = cover(p);
                if (k <= 0.0f) continue;
                blend(x, y, shade(p), k);
            }
        }
    }

    void fill_round_rect(Rect2 r, float radius, Colour c);
    // Top to bottom.
    void fill_round_rect_gradient(Rect2 r, float radius, Colour top, Colour bottom);
    void stroke_round_rect(Rect2 r, float radius, float width, Colour c);
    void fill_circle(Point2 c, float radius, Colour col);
    void stroke_circle(Point2 c, float radius, float width, Colour col);
    void fill_ellipse(Point2 c, float rx, float ry, Colour col);
    void line(Point2 a, Point2 b, float width, Colour c);
    // A soft glow: `c` fading from full at the centre to nothing at `radius`.
    void glow(Point2 c, float radius, Colour col);

    // Text with its top-left corner at `at` (or centred on `at.x` when `centred`), `px` high, with
    // `tracking` extra pixels between letters. Draws nothing when no font file is found.
    void text(Point2 at, std::string_view utf8, float px, Colour c, bool centred = false, float tracking = 0.0f,
              bool bold = true);
    float text_width(std::string_view utf8, float px, float tracking = 0.0f, bool bold = true);

    void blend(int x, int y, Colour c, float k);

private:
    platform::RgbaImage image_;
};

}  // namespace lyrabox::ui::winds
