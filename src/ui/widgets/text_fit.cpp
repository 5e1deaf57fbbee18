/*
 * Measures UTF-8 text one character at a time through a width callback and cuts it where it stops
 * fitting. The main fit_text takes its widths only from that callback; toolkit_char_width builds
 * one from an ImGui font, and the other overload joins the two.
 */
#include "ui/widgets/text_fit.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace lyrabox::ui {

std::string fit_text(std::string_view text, float max_width, const CharWidth& width_of) {
    const float dots = width_of(U'\u2026');
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    float used = 0.0f;
    std::size_t keep = 0;  // bytes of the longest head that fits with "…"
    for (const char* p = begin; p < end;) {
        unsigned int c = 0;
        int len = ImTextCharFromUtf8(&c, p, end);
        // Moves on at least one byte, so the loop ends whatever the decoder returns.
        if (len <= 0) len = 1;
        used += width_of(char32_t(c));
        if (used > max_width) {
            // The whole text does not fit: cut after `keep`, without blanks before the "…".
            while (keep > 0 && (begin[keep - 1] == ' ' || begin[keep - 1] == '\t')) --keep;
            if (keep == 0) return dots <= max_width ? std::string(kEllipsis) : std::string();
            std::string out(begin, keep);
            out += kEllipsis;
            return out;
        }
        p += len;
        // Remembers the last head that leaves room for the dots, but reads on, as the whole text
        // may still fit without them. With every character 10 wide and room for 30, "abc" stays
        // whole while "abcd" becomes "ab…".
        if (used + dots <= max_width) keep = std::size_t(p - begin);
    }
    return std::string(text);
}

float text_width(std::string_view text, const CharWidth& width_of) {
    float sum = 0.0f;
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        unsigned int c = 0;
        const int len = ImTextCharFromUtf8(&c, p, end);
        sum += width_of(char32_t(c));
        p += len > 0 ? len : 1;
    }
    return sum;
}

std::string fit_between(std::string_view prefix, std::string_view middle, std::string_view suffix, float max_width,
                        const CharWidth& width_of) {
    const float around = text_width(prefix, width_of) + text_width(suffix, width_of);
    std::string out(prefix);
    // When the fixed parts alone are too wide, this room is negative and the middle vanishes, yet
    // prefix and suffix stay whole and may exceed max_width.
    out += fit_text(middle, max_width - around, width_of);
    out += suffix;
    return out;
}

CharWidth toolkit_char_width(float font_px, ImFont* font) {
    ImFont* f = font ? font : ImGui::GetCurrentContext() ? ImGui::GetFont() : nullptr;
    if (!f) return [](char32_t) { return 0.0f; };
    const float px = font_px > 0.0f ? font_px : ImGui::GetFontSize();
    const float scale = f->FontSize > 0.0f ? px / f->FontSize : 1.0f;
    // As the toolkit measures a line: a return is skipped, every other character advances.
    return [f, scale](char32_t c) { return c == U'\r' ? 0.0f : f->GetCharAdvance(ImWchar(c)) * scale; };
}

std::string fit_text(std::string_view text, float max_width, float font_px, ImFont* font) {
    if (!ImGui::GetCurrentContext() || !(font || ImGui::GetFont())) return std::string(text);
    return fit_text(text, max_width, toolkit_char_width(font_px, font));
}

}  // namespace lyrabox::ui
