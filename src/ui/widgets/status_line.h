// Status lines: one row's height whatever they say. A text longer than the row is cut with "…"
// and shown whole in the row's hover text, so a message never wraps or pushes the view below.
#pragma once

#include <string>
#include <string_view>

#include "ui/paint/geometry.h"

struct ImFont;

namespace lyrabox::ui {

struct FittedLine {
    std::string text;
    bool cut = false;
    friend bool operator==(const FittedLine&, const FittedLine&) = default;
};

// `text` on one line within `width` px in `font` at `size` px: whole when it fits, else its
// longest head (whole UTF-8 characters) followed by "…". Line breaks and tabs read as spaces.
// One pass over the text, however long it is.
FittedLine fit_status_line(std::string_view text, float width, const ImFont* font, float size);

// Draws `text` as a status line with `width` px of room, in `font` (nullptr: the current one) and
// `colour`; its whole text in a tooltip when it had to be cut. Lays out an item `item_width` wide
// (negative: `width`) and one line of that font high, also when `text` is empty, so what
// follows stays where it is.
void show_status_line(std::string_view text, Rgba colour, ImFont* font, float width, const char* probe,
                      float item_width = -1.0f);

}  // namespace lyrabox::ui
