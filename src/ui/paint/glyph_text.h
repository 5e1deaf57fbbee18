// A TrueType face (through stb_truetype) that sets a line of UTF-8 text glyph by glyph: advance,
// kerning, extra tracking between letters and subpixel-positioned bitmaps. The software painters
// blend the coverage it hands them in their own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace lyrabox::ui {

// The next code point of UTF-8 text, advancing `i` (U+FFFD for a broken sequence).
char32_t next_code_point(std::string_view s, std::size_t& i);
std::size_t code_point_count(std::string_view s);

class GlyphFace {
public:
    // Font units scaled to pixels for text `px` high.
    struct Metrics {
        float scale = 0.0f;
        int ascent = 0, descent = 0, line_gap = 0;  // font units
    };

    GlyphFace();
    ~GlyphFace();
    GlyphFace(GlyphFace&&) noexcept;
    GlyphFace& operator=(GlyphFace&&) noexcept;

    // Reads the font file; false when it can't be read or is not a font (then nothing draws).
    bool load(const std::string& path);
    bool loaded() const { return bool(face_); }
    Metrics metrics(float px) const;
    // Advances and kerning, plus `tracking` pixels between letters.
    float width(std::string_view text, float px, float tracking = 0.0f) const;

    // Calls plot(x, y, coverage) for every pixel a glyph covers (coverage in 0..1, above 0), the
    // first pen position at `pen_x` and the baseline at round(baseline). Pixels may lie anywhere:
    // the caller clips.
    template <class Plot>
    void run(std::string_view text, float px, float pen_x, float baseline, float tracking, Plot&& plot) const {
        for_each_glyph(text, px, pen_x, baseline, tracking, [&](const Bitmap& b) {
            for (int y = 0; y < b.h; ++y)
                for (int x = 0; x < b.w; ++x)
                    if (const unsigned char v = b.data[y * b.w + x]) plot(b.x0 + x, b.y0 + y, float(v) / 255.0f);
        });
    }

private:
    struct Bitmap {
        const unsigned char* data;
        int w, h, x0, y0;
    };
    // A borrowed callable, so that the glyph loop stays out of the header.
    struct BitmapSink {
        template <class F>
            requires(!std::is_same_v<std::remove_cvref_t<F>, BitmapSink>)
        BitmapSink(F&& f)
            : obj(&f), call([](void* o, const Bitmap& b) { (*static_cast<std::remove_reference_t<F>*>(o))(b); }) {}
        void* obj;
        void (*call)(void*, const Bitmap&);
    };
    void for_each_glyph(std::string_view text, float px, float pen_x, float baseline, float tracking, BitmapSink sink) const;

    struct Face;
    std::unique_ptr<Face> face_;
};

// The system's DejaVu Sans (bold, or regular when bold is missing or not asked for), read once and
// shared; unloaded when neither file is found.
const GlyphFace& system_sans(bool bold);

}  // namespace lyrabox::ui
