// A small software painter for the pictures our code makes (faceplates): antialiased rounded
// rectangles, discs, rings and lines from signed distances, and TrueType text, blended into a
// float canvas that becomes an opaque RGBA image.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"
#include "ui/paint/geometry.h"
#include "ui/paint/procedural.h"
#include "ui/paint/sdf.h"

namespace lyrabox::ui {

class PixelCanvas {
public:
    using Colour = texgen::Colour;

    PixelCanvas(int width, int height, Colour fill = {});
    int width() const { return width_; }
    int height() const { return height_; }
    Colour& at(int x, int y) { return px_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    const Colour& at(int x, int y) const { return px_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }

    // Every pixel becomes shade(x, y, old colour), x and y at the pixel's centre.
    template <class Shade>
    void fill(Shade shade) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) at(x, y) = shade(float(x) + 0.5f, float(y) + 0.5f, at(x, y));
    }

    // Blends paint(x, y, old colour) over the pixels of `bounds` that the distance field covers,
    // with one pixel of antialiasing, at `alpha`.
    template <class Sdf, class Paint>
    void cover(Rect2 bounds, Sdf sdf, Paint paint, float alpha = 1.0f) {
        const int x0 = std::max(0, int(std::floor(bounds.x0)) - 1), x1 = std::min(width_, int(std::ceil(bounds.x1)) + 1);
        const int y0 = std::max(0, int(std::floor(bounds.y0)) - 1), y1 = std::min(height_, int(std::ceil(bounds.y1)) + 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
                const float a = std::clamp(0.5f - sdf(fx, fy), 0.0f, 1.0f) * alpha;
                if (a <= 0.0f) continue;
                Colour& c = at(x, y);
                c = texgen::mix(c, paint(fx, fy, c), a);
            }
        }
    }

    void round_rect(Rect2 r, float radius, Colour c, float alpha = 1.0f);
    void round_rect_outline(Rect2 r, float radius, float line_width, Colour c, float alpha = 1.0f);
    void circle(Point2 centre, float r, Colour c, float alpha = 1.0f);
    void ring(Point2 centre, float r, float line_width, Colour c, float alpha = 1.0f);
    void line(Point2 a, Point2 b, float line_width, Colour c, float alpha = 1.0f);

    platform::RgbaImage image() const;

private:
    int width_, height_;
    std::vector<Colour> px_;
};

// A TrueType face that draws UTF-8 text into a canvas.
class TextRaster {
public:
    TextRaster();
    ~TextRaster();
    TextRaster(TextRaster&&) noexcept;
    TextRaster& operator=(TextRaster&&) noexcept;

    // Reads the font file; false when it can't be read or is not a font (then nothing draws).
    bool load(const std::string& path);
    bool loaded() const;
    float width(std::string_view text, float px) const;
    // Text of height `px` centred on `centre`, spaced out by `tracking` pixels between letters.
    void draw_centred(PixelCanvas& canvas, std::string_view text, Point2 centre, float px, texgen::Colour colour,
                      float alpha = 1.0f, float tracking = 0.0f) const;

private:
    struct Face;
    std::unique_ptr<Face> face_;
};

}  // namespace lyrabox::ui
