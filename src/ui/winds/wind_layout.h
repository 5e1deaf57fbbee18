// Small layout and text helpers the wind editors' rows share.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/paint/geometry.h"
#include "ui/paint/shapes.h"

struct ImFont;

namespace lyrabox::ui::winds {

// Leaves `points` between the last item and the next one (instead of the style's item spacing).
void vspace(float points);

// The right edge (screen x) that rows wrap at: the window's, or the open framed group's.
float row_right();

// Places the next item (or group) of `width` after the last one on the same line when it fits in
// the row, else at the start of the next line. `spacing` < 0: the style's item spacing.
void flow_same_line(float width, float spacing = -1.0f);

// Text in a colour, drawn unformatted; `bold` picks the bold face where the atlas has one.
void coloured_text(std::string_view text, Rgba colour, bool bold = false);
// The width that coloured_text takes for `text`.
float text_width(std::string_view text);

// The bold font closest to the current size, or nullptr when no fonts are lent (see FontScope).
ImFont* bold_font();
// The font closest to `px`, or nullptr when no fonts are lent.
ImFont* sized_font(float px, bool bold = false);

// Lends the editor's fonts to the helpers above while it draws.
class FontScope {
public:
    explicit FontScope(const FontLookup& fonts);
    ~FontScope();
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    const FontLookup* previous_;
};

// A vertical separator between two items of one line.
void vertical_separator();

// An item of a row drawn in a cell `width` x `height` with its content of `content_height`
// centred vertically, so items of one row line up on their middles.
void row_cell(float width, float height, float content_height, const std::function<void()>& body);

// A framed group over the full available width: a rounded panel in the frame colours of the style
// with an inner margin of 6 points. Items between begin and end are laid out inside it.
void begin_framed_group(const char* id);
void end_framed_group();

// Text that wraps at the right edge of the region, unformatted.
void wrapped_text(std::string_view text, Rgba colour);

}  // namespace lyrabox::ui::winds
