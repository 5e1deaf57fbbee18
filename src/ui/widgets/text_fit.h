// Cutting a text to a width with a trailing "…". One pass over the characters that fit, so a
// name of any length costs what its visible part costs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct ImFont;

namespace lyrabox::ui {

inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

// Width of one character: a code point as the toolkit decodes UTF-8 (a broken byte is U+FFFD).
using CharWidth = std::function<float(char32_t)>;

// `text` whole when it is no wider than `max_width`; else its longest head of whole characters
// (with the combining marks of the last one, and trailing blanks dropped) followed by "…" that
// fits; "…" alone when no character fits, "" when not even that does.
std::string fit_text(std::string_view text, float max_width, const CharWidth& width_of);

// As the toolkit draws it with `font` (nullptr: the current font) at `font_px` (0: its size);
// without a current context the text comes back whole.
std::string fit_text(std::string_view text, float max_width, float font_px = 0.0f, ImFont* font = nullptr);

// `prefix` + `middle` + `suffix` in `max_width`: only the middle (a name inside a sentence) is cut,
// so the words around it stay whole.
std::string fit_between(std::string_view prefix, std::string_view middle, std::string_view suffix, float max_width,
                        const CharWidth& width_of);

// The width of `text` as `width_of` measures it, character by character.
float text_width(std::string_view text, const CharWidth& width_of);

// The width of a character as the toolkit draws it with `font` at `font_px` (as above).
CharWidth toolkit_char_width(float font_px = 0.0f, ImFont* font = nullptr);

}  // namespace lyrabox::ui
