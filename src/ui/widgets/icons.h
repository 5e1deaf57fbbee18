// Icon-font glyphs (Phosphor code points) as UTF-8 text for labels.
#pragma once

#include <string>

namespace lyrabox::ui {

// Encodes a code point as one to four UTF-8 bytes, the count chosen by its size. The lead byte
// carries the top bits and each later byte six more, so U+2026 becomes E2 80 A6.
inline std::string glyph(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

// "<glyph> <text>"
inline std::string with_icon(char32_t cp, const std::string& text) { return glyph(cp) + " " + text; }

}  // namespace lyrabox::ui
