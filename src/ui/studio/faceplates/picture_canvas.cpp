#include "ui/studio/faceplates/picture_canvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>
#pragma GCC diagnostic pop

namespace lyrabox::ui {
namespace {

struct Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

Face load_face(const char* path) {
    Face f;
    std::ifstream in(path, std::ios::binary);
    if (!in) return f;
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (f.data.empty()) return f;
    f.ok = stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0)) != 0;
    return f;
}

// The faces, read once (thread-safe) and only read afterwards.
const Face& face(bool bold) {
    static const Face regular = load_face("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    static const Face heavy = load_face("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (bold && heavy.ok) return heavy;
    return regular;
}

// The next code point of UTF-8 text (U+FFFD for a broken sequence).
char32_t next_code_point(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

float rounded_box_distance(Point2 p, Rect2 r, float radius) {
    const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
    const float hx = r.width() * 0.5f, hy = r.height() * 0.5f;
    radius = std::min({radius, hx, hy});
    const float qx = std::abs(p.x - cx) - (hx - radius), qy = std::abs(p.y - cy) - (hy - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

float hash_noise(int x, int y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFF) / 65535.0f - 0.5f;
}

PictureCanvas::PictureCanvas(int width, int height)
    : w_(std::max(width, 1)), h_(std::max(height, 1)), px_(std::size_t(w_) * std::size_t(h_) * 3, 0.0f) {}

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
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || k <= 0.0f) return;
    k = std::min(k, 1.0f);
    const std::size_t i = (std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 3;
    px_[i] += (c.r - px_[i]) * k;
    px_[i + 1] += (c.g - px_[i + 1]) * k;
    px_[i + 2] += (c.b - px_[i + 2]) * k;
}

template <class Cover, class Paint>
void PictureCanvas::shape(Rect2 b, Cover cover, Paint paint) {
    const int x0 = std::max(0, int(std::floor(b.x0)) - 1), y0 = std::max(0, int(std::floor(b.y0)) - 1);
    const int x1 = std::min(w_ - 1, int(std::ceil(b.x1)) + 1), y1 = std::min(h_ - 1, int(std::ceil(b.y1)) + 1);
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
    shape(r, [&](Point2 p) { return coverage(rounded_box_distance(p, r, radius)); },
          [&](Point2, float& a) { a = alpha; return c; });
}

void PictureCanvas::box_gradient(Rect2 r, float radius, Col top, Col bottom, float alpha) {
    const float h = std::max(r.height(), 1.0f);
    shape(r, [&](Point2 p) { return coverage(rounded_box_distance(p, r, radius)); },
          [&](Point2 p, float& a) {
              a = alpha;
              return mix(top, bottom, std::clamp((p.y - r.y0) / h, 0.0f, 1.0f));
          });
}

void PictureCanvas::box_outline(Rect2 r, float radius, float width, Col c, float alpha) {
    const Rect2 grown{r.x0 - width, r.y0 - width, r.x1 + width, r.y1 + width};
    shape(grown, [&](Point2 p) { return coverage(std::abs(rounded_box_distance(p, r, radius)) - width * 0.5f); },
          [&](Point2, float& a) { a = alpha; return c; });
}

void PictureCanvas::box_shadow(Rect2 r, float radius, float blur, float alpha) {
    const Rect2 grown{r.x0 - blur, r.y0 - blur, r.x1 + blur, r.y1 + blur};
    shape(grown,
          [&](Point2 p) {
              const float d = rounded_box_distance(p, r, radius);
              if (d <= 0.0f) return 0.0f;
              const float t = 1.0f - d / std::max(blur, 1.0f);
              return t > 0.0f ? t * t * alpha : 0.0f;
          },
          [](Point2, float&) { return Col{0, 0, 0}; });
}

void PictureCanvas::disc(Point2 c, float r, Col colour, float alpha) {
    const Rect2 b{c.x - r, c.y - r, c.x + r, c.y + r};
    shape(b, [&](Point2 p) { return coverage(std::hypot(p.x - c.x, p.y - c.y) - r); },
          [&](Point2, float& a) { a = alpha; return colour; });
}

void PictureCanvas::disc_shaded(Point2 c, float r, Col light, Col dark, float alpha) {
    const Rect2 b{c.x - r, c.y - r, c.x + r, c.y + r};
    shape(b, [&](Point2 p) { return coverage(std::hypot(p.x - c.x, p.y - c.y) - r); },
          [&](Point2 p, float& a) {
              a = alpha;
              const float t = std::clamp(((p.x - c.x) + (p.y - c.y)) / (2.0f * std::max(r, 1.0f)) * 0.7071f + 0.5f, 0.0f, 1.0f);
              return mix(light, dark, t);
          });
}

void PictureCanvas::ring(Point2 c, float r, float width, Col colour, float alpha) {
    const float R = r + width;
    const Rect2 b{c.x - R, c.y - R, c.x + R, c.y + R};
    shape(b, [&](Point2 p) { return coverage(std::abs(std::hypot(p.x - c.x, p.y - c.y) - r) - width * 0.5f); },
          [&](Point2, float& a) { a = alpha; return colour; });
}

void PictureCanvas::line(Point2 a, Point2 b, float width, Col c, float alpha) {
    const float hw = width * 0.5f;
    const Rect2 bounds{std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw, std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hw};
    const float dx = b.x - a.x, dy = b.y - a.y, len2 = std::max(dx * dx + dy * dy, 1e-6f);
    shape(bounds,
          [&](Point2 p) {
              const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f);
              return coverage(std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) - hw);
          },
          [&](Point2, float& k) { k = alpha; return c; });
}

float PictureCanvas::text_width(std::string_view s, float px, bool bold) const {
    const Face& f = face(bold);
    if (!f.ok) return 0.0f;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, px);
    float x = 0.0f;
    char32_t prev = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = next_code_point(s, i);
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.info, int(cp), &adv, &lsb);
        if (prev) x += float(stbtt_GetCodepointKernAdvance(&f.info, int(prev), int(cp))) * scale;
        x += float(adv) * scale;
        prev = cp;
    }
    return x;
}

void PictureCanvas::text(Point2 at, std::string_view s, float px, Col c, float alpha, TextAlign align, bool bold) {
    const Face& f = face(bold);
    if (!f.ok || s.empty()) return;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, px);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    const float width = text_width(s, px, bold);
    float x = align == TextAlign::Centre ? at.x - width * 0.5f : align == TextAlign::Right ? at.x - width : at.x;
    // Vertically centred on the capital height, roughly 0.72 of the ascent.
    const float baseline = at.y + float(ascent) * scale * 0.36f;
    char32_t prev = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = next_code_point(s, i);
        if (prev) x += float(stbtt_GetCodepointKernAdvance(&f.info, int(prev), int(cp))) * scale;
        int gw = 0, gh = 0, xoff = 0, yoff = 0;
        const float fx = x - std::floor(x);
        unsigned char* bmp =
            stbtt_GetCodepointBitmapSubpixel(&f.info, scale, scale, fx, 0.0f, int(cp), &gw, &gh, &xoff, &yoff);
        if (bmp) {
            const int ox = int(std::floor(x)) + xoff, oy = int(std::lround(baseline)) + yoff;
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    const float k = float(bmp[gy * gw + gx]) / 255.0f;
                    if (k > 0.0f) blend(ox + gx, oy + gy, c, k * alpha);
                }
            stbtt_FreeBitmap(bmp, nullptr);
        }
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.info, int(cp), &adv, &lsb);
        x += float(adv) * scale;
        prev = cp;
    }
}

void PictureCanvas::caption(Point2 at, std::string_view s, float px, Col c, TextAlign align, bool bold) {
    text({at.x, at.y + 1.0f}, s, px, {0, 0, 0}, 0.45f, align, bold);
    text(at, s, px, c, 1.0f, align, bold);
}

platform::RgbaImage PictureCanvas::image() const {
    platform::RgbaImage img;
    img.width = w_;
    img.height = h_;
    img.pixels.resize(std::size_t(w_) * std::size_t(h_) * 4);
    for (std::size_t i = 0, n = std::size_t(w_) * std::size_t(h_); i < n; ++i) {
        img.pixels[i * 4 + 0] = std::uint8_t(std::clamp(px_[i * 3 + 0] + 0.5f, 0.0f, 255.0f));
        img.pixels[i * 4 + 1] = std::uint8_t(std::clamp(px_[i * 3 + 1] + 0.5f, 0.0f, 255.0f));
        img.pixels[i * 4 + 2] = std::uint8_t(std::clamp(px_[i * 3 + 2] + 0.5f, 0.0f, 255.0f));
        img.pixels[i * 4 + 3] = 255;
    }
    return img;
}

}  // namespace lyrabox::ui
