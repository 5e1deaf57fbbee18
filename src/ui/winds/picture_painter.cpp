/*
 * Each shape is reduced to a bounding box, a coverage function and a shade function, which the
 * `paint` template runs for the pixels in the box. Covered pixels go to `blend`, which mixes them
 * into the image; text skips `paint` and sends its glyph pixels straight there. Later calls draw
 * over earlier ones, so call order is layer order. `take` moves the image out, so painting must be
 * finished by then.
 */
#include "ui/winds/picture_painter.h"

#include "ui/paint/glyph_text.h"

namespace lyrabox::ui::winds {

float sd_ellipse(Point2 p, Point2 c, float rx, float ry) {
    // Scaled-circle distance, corrected by the gradient length: close enough for smooth edges.
    const float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    // k is 1 on the outline, below 1 inside and above 1 outside. Its gradient has length g / k,
    // and dividing k - 1 by that gives pixels. With both radii 10 and a point 12 away, k is 1.2, g
    // is 0.12 and the result is 2.
    const float k = std::sqrt(dx * dx + dy * dy);
    const float gx = dx / rx, gy = dy / ry;
    const float g = std::sqrt(gx * gx + gy * gy);
    // At the exact centre the gradient vanishes and the division would be 0 / 0, so the depth to
    // the nearest edge is returned.
    if (g <= 0.0f) return -std::min(rx, ry);
    return (k - 1.0f) * k / g;
}

float hash_noise(int x, int y, std::uint32_t seed) {
    // A float holds any 24-bit integer exactly, so the masked hash maps onto 0..1 with both ends
    // reachable.
    return float(grain_hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF);
}

PicturePainter::PicturePainter(int width, int height, Rgba background) {
    // Negative sizes become 0, which gives an empty image that `blend` never writes to.
    image_.width = std::max(width, 0);
    image_.height = std::max(height, 0);
    image_.pixels.resize(std::size_t(image_.width) * std::size_t(image_.height) * 4);
    for (std::size_t i = 0; i < image_.pixels.size(); i += 4) {
        image_.pixels[i] = background.r;
        image_.pixels[i + 1] = background.g;
        image_.pixels[i + 2] = background.b;
        image_.pixels[i + 3] = background.a;
    }
}

PicturePainter::~PicturePainter() = default;

void PicturePainter::blend(int x, int y, Colour c, float k) {
    // `paint` already clips its box, but glyph pixels arrive unclipped and rely on this check.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    std::uint8_t* px = &image_.pixels[(std::size_t(y) * std::size_t(width()) + std::size_t(x)) * 4];
    const float a = std::clamp(c.a * k, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    // Alpha stays 255 here, so no division is needed. Source 200 over 100 at 0.25 gives 125.5 with
    // the rounding half, stored as 125.
    if (px[3] == 255) {  // over an opaque pixel: a plain mix
        auto ch = [a](float src, std::uint8_t dst) {
            return std::uint8_t(std::clamp(float(dst) + (std::clamp(src, 0.0f, 255.0f) - float(dst)) * a + 0.5f, 0.0f, 255.0f));
        };
        px[0] = ch(c.r, px[0]);
        px[1] = ch(c.g, px[1]);
        px[2] = ch(c.b, px[2]);
        return;
    }
    const float da = float(px[3]) / 255.0f;
    // Colours are stored without alpha multiplied in, so the weighted sum is divided by the new
    // alpha. Half over half gives 0.75, with the source weighing two thirds.
    const float out_a = a + da * (1.0f - a);
    if (out_a <= 0.0f) return;
    auto ch = [&](float src, std::uint8_t dst) {
        const float v = (std::clamp(src, 0.0f, 255.0f) * a + float(dst) * da * (1.0f - a)) / out_a;
        return std::uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
    };
    px[0] = ch(c.r, px[0]);
    px[1] = ch(c.g, px[1]);
    px[2] = ch(c.b, px[2]);
    px[3] = std::uint8_t(std::clamp(out_a * 255.0f + 0.5f, 0.0f, 255.0f));
}

void PicturePainter::fill_round_rect(Rect2 r, float radius, Colour c) {
    paint({r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, [&](Point2 p) { return coverage(sd_round_rect(p, r, radius)); },
          [&](Point2) { return c; });
}

void PicturePainter::fill_round_rect_gradient(Rect2 r, float radius, Colour top, Colour bottom) {
    // At least 1, so that a flat rectangle does not divide by zero.
    const float h = std::max(r.height(), 1.0f);
    paint({r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, [&](Point2 p) { return coverage(sd_round_rect(p, r, radius)); },
          [&](Point2 p) { return mix(top, bottom, std::clamp((p.y - r.y0) / h, 0.0f, 1.0f)); });
}

void PicturePainter::stroke_round_rect(Rect2 r, float radius, float w, Colour c) {
    // Only the bands along the four edges can be touched: top and bottom over the full width, the
    // sides between them.
    const float band = radius + w + 1.0f;
    // Whole-pixel borders keep the strips from sharing a row, which would blend a translucent
    // stroke twice. With y0 10.3, radius 4 and w 2, the band is 7 and top is 18: the first strip
    // ends at row 17. The max stops the strips of a small rectangle from overlapping.
    const float top = std::ceil(r.y0 + band), bottom = std::max(top, std::floor(r.y1 - band));
    // Taking the absolute distance turns the filled shape into a ring centred on its edge, half
    // the width on either side.
    const auto cover = [&](Point2 p) { return coverage(std::fabs(sd_round_rect(p, r, radius)) - w * 0.5f); };
    const auto shade = [&](Point2) { return c; };
    paint({r.x0 - w, r.y0 - w, r.x1 + w, top}, cover, shade);
    paint({r.x0 - w, bottom, r.x1 + w, r.y1 + w}, cover, shade);
    if (bottom > top) {
        const float left = std::ceil(r.x0 + band), right = std::max(left, std::floor(r.x1 - band));
        paint({r.x0 - w, top, left, bottom}, cover, shade);
        paint({right, top, r.x1 + w, bottom}, cover, shade);
    }
}

void PicturePainter::fill_circle(Point2 c, float radius, Colour col) {
    paint({c.x - radius - 1, c.y - radius - 1, c.x + radius + 1, c.y + radius + 1},
          [&](Point2 p) { return coverage(sd_circle(p, c, radius)); }, [&](Point2) { return col; });
}

void PicturePainter::stroke_circle(Point2 c, float radius, float w, Colour col) {
    const float e = radius + w;
    paint({c.x - e, c.y - e, c.x + e, c.y + e}, [&](Point2 p) { return coverage(std::fabs(sd_circle(p, c, radius)) - w * 0.5f); },
          [&](Point2) { return col; });
}

void PicturePainter::fill_ellipse(Point2 c, float rx, float ry, Colour col) {
    paint({c.x - rx - 1, c.y - ry - 1, c.x + rx + 1, c.y + ry + 1},
          [&](Point2 p) { return coverage(sd_ellipse(p, c, rx, ry)); }, [&](Point2) { return col; });
}

void PicturePainter::line(Point2 a, Point2 b, float w, Colour c) {
    const float e = w + 1.0f;
    // Distance is measured to the nearest point of the segment, so the ends come out round and
    // reach half the width past a and b.
    paint({std::min(a.x, b.x) - e, std::min(a.y, b.y) - e, std::max(a.x, b.x) + e, std::max(a.y, b.y) + e},
          [&](Point2 p) { return coverage(sd_segment(p, a, b) - w * 0.5f); }, [&](Point2) { return c; });
}

void PicturePainter::glow(Point2 c, float radius, Colour col) {
    paint({c.x - radius, c.y - radius, c.x + radius, c.y + radius},
          [&](Point2 p) {
              // The squared falloff leaves a quarter of the strength at half the radius. It
              // reaches 0 at the radius itself, so the box needs no margin.
              const float t = 1.0f - std::hypot(p.x - c.x, p.y - c.y) / radius;
              return t > 0.0f ? t * t : 0.0f;
          },
          [&](Point2) { return col; });
}

float PicturePainter::text_width(std::string_view s, float px, float tracking, bool bold) {
    return system_sans(bold).width(s, px, tracking);
}

void PicturePainter::text(Point2 at, std::string_view s, float px, Colour c, bool centred, float tracking, bool bold) {
    const GlyphFace& f = system_sans(bold);
    if (!f.loaded()) return;
    const GlyphFace::Metrics m = f.metrics(px);
    const float x = centred ? at.x - text_width(s, px, tracking, bold) * 0.5f : at.x;
    // Glyphs are placed by their baseline, so the scaled ascent is added to turn the given top
    // edge into one.
    const float baseline = at.y + m.scale * float(m.ascent);
    f.run(s, px, x, baseline, tracking, [&](int px_x, int px_y, float k) { blend(px_x, px_y, c, k); });
}

}  // namespace lyrabox::ui::winds
