/*
 * Loads a font file through stb_truetype, then measures UTF-8 text and rasterises it one glyph at
 * a time into a caller's sink. Measuring and drawing advance the pen by the same kerning, tracking
 * and advance steps, so a change to one must be made in the other or widths stop matching the
 * drawn text. A face without a loaded font measures 0 and draws nothing.
 */
#include "ui/paint/glyph_text.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace lyrabox::ui {

// Needs i < s.size(). It consumes at least one byte, so loops over malformed text still end.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the lead byte's payload bits: C3 A9 has extra = 1, so 0xC3 & 0x1F = 3, and the next
    // byte makes it 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call decodes it afresh.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

std::size_t code_point_count(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) next_code_point(s, i);
    return n;
}

// The info points into data, so the bytes must live unchanged as long as it does.
struct GlyphFace::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};

    // Kerning between two code points, in font units.
    int kern(char32_t a, char32_t b) const { return stbtt_GetCodepointKernAdvance(&info, int(a), int(b)); }
};

GlyphFace::GlyphFace() = default;
GlyphFace::~GlyphFace() = default;
GlyphFace::GlyphFace(GlyphFace&&) noexcept = default;
GlyphFace& GlyphFace::operator=(GlyphFace&&) noexcept = default;

bool GlyphFace::load(const std::string& path) {
    // Dropping the old font first means a failed load leaves the face empty.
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

GlyphFace::Metrics GlyphFace::metrics(float px) const {
    Metrics m;
    if (!face_) return m;
    m.scale = stbtt_ScaleForPixelHeight(&face_->info, px);
    stbtt_GetFontVMetrics(&face_->info, &m.ascent, &m.descent, &m.line_gap);
    return m;
}

float GlyphFace::width(std::string_view s, float px, float tracking) const {
    if (!face_) return 0.0f;
    const stbtt_fontinfo& info = face_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, px);
    float w = 0.0f;
    char32_t prev = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = next_code_point(s, i);
        // Tracking goes between glyphs only, not after the last.
        if (prev) w += float(face_->kern(prev, cp)) * scale + tracking;
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, int(cp), &advance, &lsb);
        w += float(advance) * scale;
        prev = cp;
    }
    return w;
}

void GlyphFace::for_each_glyph(std::string_view s, float px, float pen, float baseline, float tracking,
                               BitmapSink sink) const {
    if (!face_) return;
    const stbtt_fontinfo& info = face_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, px);
    const int oy = int(std::lround(baseline));
    char32_t prev = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = next_code_point(s, i);
        if (prev) pen += float(face_->kern(prev, cp)) * scale + tracking;
        int w = 0, h = 0, xo = 0, yo = 0;
        // The fraction goes into the rasteriser and the floor into the position: pen 10.25 draws
        // at 10 with shift 0.25.
        const float shift = pen - std::floor(pen);
        unsigned char* bmp = stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, shift, 0.0f, int(cp), &w, &h, &xo, &yo);
        if (bmp) {
            // The pixels are freed right after this call, so a sink must copy what it keeps.
            sink.call(sink.obj, Bitmap{bmp, w, h, int(std::floor(pen)) + xo, oy + yo});
            stbtt_FreeBitmap(bmp, nullptr);
        }
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, int(cp), &advance, &lsb);
        pen += float(advance) * scale;
        prev = cp;
    }
}

namespace {
GlyphFace load_system(const char* path) {
    GlyphFace f;
    f.load(path);
    return f;
}

struct SystemSans {
    GlyphFace regular = load_system("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    GlyphFace bold = load_system("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const GlyphFace& face(bool want_bold) const { return want_bold && bold.loaded() ? bold : regular; }
};
}  // namespace

const GlyphFace& system_sans(bool bold) {
    // Both fonts load once, on the first call.
    static const SystemSans faces;
    return faces.face(bold);
}

}  // namespace lyrabox::ui
