/*
 * Rasterises shapes and text in software into a float RGB buffer and turns the result into an
 * opaque 8-bit RGBA image. Each shape call supplies bounds, a coverage function and a colour
 * function; shape() runs these over the pixels in the bounds and hands the result to blend(),
 * which text also uses. Calls paint over what is already there, so their order is the stacking
 * order. Colour values are not rounded or clamped until image() converts them.
 */
#include "ui/studio/faceplates/picture_canvas.h"

#include <algorithm>
#include <cmath>

#include "ui/paint/glyph_text.h"
#include "ui/paint/sdf.h"

namespace lyrabox::ui {
namespace {

// A radius above half the shorter side is cut to that half: 8 on a 20 by 10 box becomes 5.
float rounded_box_distance(Point2 p, Rect2 r, float radius) {
    const float hx = r.width() * 0.5f, hy = r.height() * 0.5f;
    return sd_round_rect(p, r, std::min({radius, hx, hy}));
}

}  // namespace

// Maps the low 16 bits of the hash to a value from -0.5 to 0.5, both ends included.
float hash_noise(int x, int y, std::uint32_t seed) {
    return float(grain_hash(x, y, seed) & 0xFFFF) / 65535.0f - 0.5f;
}

// A size below 1 becomes 1, so the buffer is not empty. px_ is sized from w_ and h_, which must be
// declared before it in the class, since members are initialised in declaration order. The canvas
// starts black.
PictureCanvas::PictureCanvas(int width, int height)
    : w_(std::max(width, 1)), h_(std::max(height, 1)), px_(std::size_t(w_) * std::size_t(h_) * 3, 0.0f) {}

// Does no bounds check, unlike set() and blend(): the caller must keep x and y inside the canvas.
Col PictureCanvas::get(int x, int y) const {
    const std::size_t i = (std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 3;
    return {px_[i], px_[i + 1], px_[i + 2]};
}

void PictureCanvas::set(int x, int y, Col c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const std::size_t i = (std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 3;
    px_[i] = c.r;
    px_[i + 1] = c.g;
    px_[i + 2] = c.b;
}

void PictureCanvas::blend(int x, int y, Col c, float k) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || !(k > 0.0f)) return;  // NaN coverage paints nothing
    k = std::min(k, 1.0f);
    const std::size_t i = (std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 3;
    px_[i] += (c.r - px_[i]) * k;
    px_[i + 1] += (c.g - px_[i + 1]) * k;
    px_[i + 2] += (c.b - px_[i + 2]) * k;
}

template <class Cover, class Paint>
void PictureCanvas::shape(Rect2 b, Cover cover, Paint paint) {
    // A shape placed by a value that is not finite is not painted; bounds are clamped to the
    // canvas before they become pixel indices.
    if (!std::isfinite(b.x0) || !std::isfinite(b.y0) || !std::isfinite(b.x1) || !std::isfinite(b.y1)) return;
    // Clamps while the value is still a float, because casting one beyond the range of int is
    // undefined. The extra pixel on each side leaves room for soft edges: bounds from 10.2 to 19.6
    // visit pixels 9 to 21 on a canvas that is large enough.
    auto pixel = [](float v, int hi) { return int(std::clamp(v, -1.0f, float(hi) + 1.0f)); };
    const int x0 = std::max(0, pixel(std::floor(b.x0), w_) - 1), y0 = std::max(0, pixel(std::floor(b.y0), h_) - 1);
    const int x1 = std::min(w_ - 1, pixel(std::ceil(b.x1), w_) + 1), y1 = std::min(h_ - 1, pixel(std::ceil(b.y1), h_) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Point2 p{float(x) + 0.5f, float(y) + 0.5f};
            const float k = cover(p);
            if (k > 0.0f) {
                float a = 1.0f;
                const Col c = paint(p, a);
                blend(x, y, c, k * a);
            }
        }
}

void PictureCanvas::box(Rect2 r, float radius, Col c, float alpha) {
    shape(r, [&](Point2 p) { return edge_coverage(rounded_box_distance(p, r, radius)); },
          [&](Point2, float& a) { a = alpha; return c; });
}

void PictureCanvas::box_gradient(Rect2 r, float radius, Col top, Col bottom, float alpha) {
    // Held to at least 1 so that a flat box does not divide by zero.
    const float h = std::max(r.height(), 1.0f);
    shape(r, [&](Point2 p) { return edge_coverage(rounded_box_distance(p, r, radius)); },
          [&](Point2 p, float& a) {
              a = alpha;
              return mix(top, bottom, std::clamp((p.y - r.y0) / h, 0.0f, 1.0f));
          });
}

void PictureCanvas::box_outline(Rect2 r, float radius, float width, Col c, float alpha) {
    const Rect2 grown{r.x0 - width, r.y0 - width, r.x1 + width, r.y1 + width};
    // The band is centred on the edge, half inside and half outside; a width of 2 covers distances
    // from -1 to 1.
    shape(grown, [&](Point2 p) { return edge_coverage(std::abs(rounded_box_distance(p, r, radius)) - width * 0.5f); },
          [&](Point2, float& a) { a = alpha; return c; });
}

void PictureCanvas::box_shadow(Rect2 r, float radius, float blur, float alpha) {
    const Rect2 grown{r.x0 - blur, r.y0 - blur, r.x1 + blur, r.y1 + blur};
    shape(grown,
          [&](Point2 p) {
              const float d = rounded_box_distance(p, r, radius);
              // Nothing is painted under the box itself. Outside it the shadow falls off with the
              // square of t: with a blur of 10, a distance of 5 gives a quarter of alpha.
              if (d <= 0.0f) return 0.0f;
              const float t = 1.0f - d / std::max(blur, 1.0f);
              return t > 0.0f ? t * t * alpha : 0.0f;
          },
          [](Point2, float&) { return Col{0, 0, 0}; });
}

void PictureCanvas::disc(Point2 c, float r, Col colour, float alpha) {
    const Rect2 b{c.x - r, c.y - r, c.x + r, c.y + r};
    shape(b, [&](Point2 p) { return edge_coverage(sd_circle(p, c, r)); },
          [&](Point2, float& a) { a = alpha; return colour; });
}

void PictureCanvas::disc_shaded(Point2 c, float r, Col light, Col dark, float alpha) {
    const Rect2 b{c.x - r, c.y - r, c.x + r, c.y + r};
    shape(b, [&](Point2 p) { return edge_coverage(sd_circle(p, c, r)); },
          [&](Point2 p, float& a) {
              a = alpha;
              // Projects the pixel onto the diagonal from upper left to lower right: the upper
              // left rim gives 0 and pure light, the centre 0.5, the opposite rim 1 and pure dark.
              const float t = std::clamp(((p.x - c.x) + (p.y - c.y)) / (2.0f * std::max(r, 1.0f)) * 0.7071f + 0.5f, 0.0f, 1.0f);
              return mix(light, dark, t);
          });
}

void PictureCanvas::ring(Point2 c, float r, float width, Col colour, float alpha) {
    const float R = r + width;
    const Rect2 b{c.x - R, c.y - R, c.x + R, c.y + R};
    shape(b, [&](Point2 p) { return edge_coverage(std::abs(sd_circle(p, c, r)) - width * 0.5f); },
          [&](Point2, float& a) { a = alpha; return colour; });
}

void PictureCanvas::line(Point2 a, Point2 b, float width, Col c, float alpha) {
    const float hw = width * 0.5f;
    const Rect2 bounds{std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw, std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hw};
    shape(bounds, [&](Point2 p) { return edge_coverage(sd_segment(p, a, b) - hw); }, [&](Point2, float& k) { k = alpha; return c; });
}

namespace {
const GlyphFace& face(bool bold) { return system_sans(bold); }
}  // namespace

float PictureCanvas::text_width(std::string_view s, float px, bool bold) const { return face(bold).width(s, px); }

// Draws nothing when the face is not loaded. at.y is the middle of the capitals, not the baseline:
// a scaled ascent of 20 puts the baseline 7.2 below it.
void PictureCanvas::text(Point2 at, std::string_view s, float px, Col c, float alpha, TextAlign align, bool bold) {
    const GlyphFace& f = face(bold);
    if (!f.loaded() || s.empty()) return;
    const GlyphFace::Metrics m = f.metrics(px);
    const float width = text_width(s, px, bold);
    const float x = align == TextAlign::Centre ? at.x - width * 0.5f : align == TextAlign::Right ? at.x - width : at.x;
    // Vertically centred on the capital height, roughly 0.72 of the ascent.
    const float baseline = at.y + float(m.ascent) * m.scale * 0.36f;
    f.run(s, px, x, baseline, 0.0f, [&](int px_x, int px_y, float k) { blend(px_x, px_y, c, k * alpha); });
}

void PictureCanvas::caption(Point2 at, std::string_view s, float px, Col c, TextAlign align, bool bold) {
    // The black copy, one pixel lower, has to go first so that the text covers it.
    text({at.x, at.y + 1.0f}, s, px, {0, 0, 0}, 0.45f, align, bold);
    text(at, s, px, c, 1.0f, align, bold);
}

platform::RgbaImage PictureCanvas::image() const {
    platform::RgbaImage img;
    img.width = w_;
    img.height = h_;
    img.pixels.resize(std::size_t(w_) * std::size_t(h_) * 4);
    for (std::size_t i = 0, n = std::size_t(w_) * std::size_t(h_); i < n; ++i) {
        // The cast truncates, so adding 0.5 rounds to the nearest value; the clamp comes after it
        // and keeps 255 + 0.5 from overflowing the byte.
        img.pixels[i * 4 + 0] = std::uint8_t(std::clamp(px_[i * 3 + 0] + 0.5f, 0.0f, 255.0f));
        img.pixels[i * 4 + 1] = std::uint8_t(std::clamp(px_[i * 3 + 1] + 0.5f, 0.0f, 255.0f));
        img.pixels[i * 4 + 2] = std::uint8_t(std::clamp(px_[i * 3 + 2] + 0.5f, 0.0f, 255.0f));
        img.pixels[i * 4 + 3] = 255;
    }
    return img;
}

}  // namespace lyrabox::ui
