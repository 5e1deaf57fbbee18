#include "ui/paint/raster.h"

#include <stb/stb_truetype.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace lyrabox::ui {

float sd_round_rect(Point2 p, Rect2 r, float radius) {
    const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
    const float hx = r.width() * 0.5f - radius, hy = r.height() * 0.5f - radius;
    const float qx = std::fabs(p.x - cx) - hx, qy = std::fabs(p.y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float sd_circle(Point2 p, Point2 c, float r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }

float sd_segment(Point2 p, Point2 a, Point2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

PixelCanvas::PixelCanvas(int width, int height, Colour fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), px_(std::size_t(width_) * std::size_t(height_), fill) {}

namespace {
auto flat(texgen::Colour c) {
    return [c](float, float, texgen::Colour) { return c; };
}
Rect2 grow(Rect2 r, float d) { return {r.x0 - d, r.y0 - d, r.x1 + d, r.y1 + d}; }
}  // namespace

void PixelCanvas::round_rect(Rect2 r, float radius, Colour c, float alpha) {
    cover(r, [&](float x, float y) { return sd_round_rect({x, y}, r, radius); }, flat(c), alpha);
}

void PixelCanvas::round_rect_outline(Rect2 r, float radius, float w, Colour c, float alpha) {
    cover(grow(r, w), [&](float x, float y) { return std::fabs(sd_round_rect({x, y}, r, radius)) - w * 0.5f; }, flat(c), alpha);
}

void PixelCanvas::circle(Point2 p, float r, Colour c, float alpha) {
    cover({p.x - r, p.y - r, p.x + r, p.y + r}, [&](float x, float y) { return sd_circle({x, y}, p, r); }, flat(c), alpha);
}

void PixelCanvas::ring(Point2 p, float r, float w, Colour c, float alpha) {
    const float e = r + w;
    cover({p.x - e, p.y - e, p.x + e, p.y + e}, [&](float x, float y) { return std::fabs(sd_circle({x, y}, p, r)) - w * 0.5f; },
          flat(c), alpha);
}

void PixelCanvas::line(Point2 a, Point2 b, float w, Colour c, float alpha) {
    const Rect2 box{std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::max(a.x, b.x) + w, std::max(a.y, b.y) + w};
    cover(box, [&](float x, float y) { return sd_segment({x, y}, a, b) - w * 0.5f; }, flat(c), alpha);
}

platform::RgbaImage PixelCanvas::image() const {
    platform::RgbaImage img;
    img.width = width_;
    img.height = height_;
    img.pixels.resize(px_.size() * 4);
    for (std::size_t i = 0; i < px_.size(); ++i) {
        img.pixels[i * 4 + 0] = texgen::to_byte(px_[i].r + 0.5f);
        img.pixels[i * 4 + 1] = texgen::to_byte(px_[i].g + 0.5f);
        img.pixels[i * 4 + 2] = texgen::to_byte(px_[i].b + 0.5f);
        img.pixels[i * 4 + 3] = 255;
    }
    return img;
}

struct TextRaster::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

TextRaster::TextRaster() = default;
TextRaster::~TextRaster() = default;
TextRaster::TextRaster(TextRaster&&) noexcept = default;
TextRaster& TextRaster::operator=(TextRaster&&) noexcept = default;

bool TextRaster::load(const std::string& path) {
    face_.reset();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    auto f = std::make_unique<Face>();
    f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (f->data.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(f->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, f->data.data(), offset)) return false;
    face_ = std::move(f);
    return true;
}

bool TextRaster::loaded() const { return bool(face_); }

namespace {

// The code points of UTF-8 text (a broken sequence counts as U+FFFD).
std::vector<int> decode(std::string_view s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || (n > 0 && i + std::size_t(n) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        int cp = n == 0 ? c : c & (0x3F >> n);
        for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += std::size_t(n) + 1;
    }
    return out;
}

}  // namespace

float TextRaster::width(std::string_view text, float px) const {
    if (!face_) return 0.0f;
    const float scale = stbtt_ScaleForPixelHeight(&face_->info, px);
    float w = 0.0f;
    const std::vector<int> cps = decode(text);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&face_->info, cps[i], &advance, &lsb);
        w += float(advance) * scale;
        if (i + 1 < cps.size()) w += float(stbtt_GetCodepointKernAdvance(&face_->info, cps[i], cps[i + 1])) * scale;
    }
    return w;
}

void TextRaster::draw_centred(PixelCanvas& canvas, std::string_view text, Point2 centre, float px, texgen::Colour colour,
                              float alpha, float tracking) const {
    if (!face_ || px <= 0.0f) return;
    const stbtt_fontinfo& info = face_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, px);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const std::vector<int> cps = decode(text);
    const float total = width(text, px) + tracking * float(cps.empty() ? 0 : cps.size() - 1);
    float pen = centre.x - total * 0.5f;
    // Cap height sits on the centre: the baseline half the visible height below it.
    const float baseline = centre.y + float(ascent + descent) * scale * 0.5f;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const float shift = pen - std::floor(pen);
        int w = 0, h = 0, xo = 0, yo = 0;
        unsigned char* bmp = stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, shift, 0.0f, cps[i], &w, &h, &xo, &yo);
        const int ox = int(std::floor(pen)) + xo, oy = int(std::round(baseline)) + yo;
        for (int y = 0; y < h; ++y) {
            const int cy = oy + y;
            if (cy < 0 || cy >= canvas.height()) continue;
            for (int x = 0; x < w; ++x) {
                const int cx = ox + x;
                if (cx < 0 || cx >= canvas.width()) continue;
                const float a = float(bmp[y * w + x]) / 255.0f * alpha;
                if (a > 0.0f) canvas.at(cx, cy) = texgen::mix(canvas.at(cx, cy), colour, a);
            }
        }
        stbtt_FreeBitmap(bmp, nullptr);
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, cps[i], &advance, &lsb);
        pen += float(advance) * scale + tracking;
        if (i + 1 < cps.size()) pen += float(stbtt_GetCodepointKernAdvance(&info, cps[i], cps[i + 1])) * scale;
    }
}

}  // namespace lyrabox::ui
