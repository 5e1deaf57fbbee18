/*
 * Draws antialiased shapes and text into a float canvas. Each shape method passes
 * PixelCanvas::cover a bounding box, a signed distance and a flat colour; draw_centred instead
 * blends the glyph coverage that GlyphFace reports. Later calls blend over earlier ones, and image
 * converts the result to bytes.
 */
#include "ui/paint/raster.h"

#include "ui/paint/glyph_text.h"

namespace lyrabox::ui {

// Sizes below 1 become 1. px_ is sized from width_ and height_, so those two must stay declared
// before it.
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
    // Taking the absolute distance turns the filled shape into a band centred on its edge: with w
    // = 4 it reaches 2 pixels to either side. The box grows by w so that the outer half is not cut
    // off.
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
        // to_byte truncates, so adding 0.5 rounds to nearest: 127.6 becomes 128.1 and is stored as
        // 128.
        img.pixels[i * 4 + 0] = texgen::to_byte(px_[i].r + 0.5f);
        img.pixels[i * 4 + 1] = texgen::to_byte(px_[i].g + 0.5f);
        img.pixels[i * 4 + 2] = texgen::to_byte(px_[i].b + 0.5f);
        img.pixels[i * 4 + 3] = 255;
    }
    return img;
}

struct TextRaster::Face {
    GlyphFace glyphs;
};

// These are defaulted here, after Face is complete, because unique_ptr needs the full type to
// delete it.
TextRaster::TextRaster() = default;
TextRaster::~TextRaster() = default;
TextRaster::TextRaster(TextRaster&&) noexcept = default;
TextRaster& TextRaster::operator=(TextRaster&&) noexcept = default;

bool TextRaster::load(const std::string& path) {
    // The old face goes first, so a failed load leaves none.
    face_.reset();
    auto f = std::make_unique<Face>();
    if (!f->glyphs.load(path)) return false;
    face_ = std::move(f);
    return true;
}

bool TextRaster::loaded() const { return bool(face_); }

float TextRaster::width(std::string_view text, float px) const { return face_ ? face_->glyphs.width(text, px) : 0.0f; }

void TextRaster::draw_centred(PixelCanvas& canvas, std::string_view text, Point2 centre, float px, texgen::Colour colour,
                              float alpha, float tracking) const {
    if (!face_ || px <= 0.0f) return;
    const GlyphFace& glyphs = face_->glyphs;
    const GlyphFace::Metrics m = glyphs.metrics(px);
    const std::size_t n = code_point_count(text);
    // Tracking falls only between letters: five code points at 2 pixels add 8, not 10.
    const float total = width(text, px) + tracking * float(n == 0 ? 0 : n - 1);
    // Cap height sits on the centre: the baseline half the visible height below it.
    const float baseline = centre.y + float(m.ascent + m.descent) * m.scale * 0.5f;
    // Glyph pixels may fall outside the canvas, and at() does no bounds check, so they are dropped
    // here.
    glyphs.run(text, px, centre.x - total * 0.5f, baseline, tracking, [&](int x, int y, float k) {
        if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height()) return;
        const float a = k * alpha;
        if (a > 0.0f) canvas.at(x, y) = texgen::mix(canvas.at(x, y), colour, a);
    });
}

}  // namespace lyrabox::ui
