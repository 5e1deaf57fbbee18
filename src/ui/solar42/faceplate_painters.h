// The four painted controls the Solar 42 faceplate is built of: a lamp, a rotary knob, a
// two-position lever switch and a three-position filter-mode switch. Each paints into a shape list
// at a centre and size in points, reads the pointer as plain values (no toolkit widget, so no
// identifier and no pointer capture) and edits its value in place; the knob and the switches say
// whether the value changed this frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/paint/shapes.h"

struct ImFont;

namespace lyrabox::ui {

// The pointer as the faceplate's controls see it in one frame.
struct PanelPointer {
    std::optional<Point2> pos;  // none: the pointer is off the panel, or the panel is covered
    bool button_down = false;   // any button is held
    bool primary_down = false;
    // Where the primary button went down, while it is held or in the frame it was let go.
    std::optional<Point2> press_pos;
    bool primary_released = false;  // let go this frame
    bool dragged = false;           // since the press, the pointer went past the drag threshold
    float dy = 0.0f;                // vertical movement this frame, points
    float wheel = 0.0f;             // vertical scroll this frame, points
    Rect2 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // the panel's clip rectangle

    // The pointer lies in `box` cut to the clip rectangle.
    bool over(Rect2 box) const;
    // A primary click on `box` ended this frame: pressed and let go over it without a drag.
    bool clicked(Rect2 box) const;
};

// What the window shows for the control under the pointer.
struct PainterHover {
    enum class Cursor : std::uint8_t { Arrow, ResizeNS, Hand };
    Cursor cursor = Cursor::Arrow;
    std::string tooltip;
    bool wants_wheel = false;  // the wheel turns it, so it must not scroll the page
};

// Faces and sizes of the painters' captions.
struct PainterFonts {
    ImFont* mono = nullptr;  // nullptr: the current font
    FontLookup lookup;
};

// The knob's angle of the fraction t (0..1): 270 degrees from the lower left through the top to
// the lower right, in screen radians (y down).
float solar42_knob_angle(float t);
// The knob's fraction of a value.
float solar42_knob_fraction(float value, float min, float max);
// "LVL: 50% (0.75)".
std::string knob_tooltip(std::string_view label, float value, float min, float max);

void paint_solar42_lamp(ShapeList& out, Point2 c, float r, bool lit, Rgba colour);

bool solar42_knob(ShapeList& out, const PanelPointer& in, Point2 c, float r, float& value, float min, float max,
                  std::string_view label, bool lit, Rgba cap, const PainterFonts& fonts, PainterHover* hover);

bool solar42_toggle_switch(ShapeList& out, const PanelPointer& in, Point2 c, float r, bool& value,
                           std::string_view upper, std::string_view lower, const PainterFonts& fonts,
                           PainterHover* hover);

// Mode 0 "LP", 1 "BP", 2 "HP".
bool solar42_mode_switch(ShapeList& out, const PanelPointer& in, Point2 c, float w, float h, std::uint64_t& mode,
                         bool accent, const PainterFonts& fonts, PainterHover* hover);

// The width of `text` in `font` at `px` (estimated without a GUI context).
float text_width(std::string_view text, float px, ImFont* font);
// Text centred on `centre` in `font` at `px`: measured with the font when there is a GUI
// context, estimated without one.
Shape& centred_text(ShapeList& out, std::string_view text, Point2 centre, float px, Rgba colour, ImFont* font,
                    std::string_view tag = {});
// The same, its left edge at x and centred vertically on y.
Shape& left_text(ShapeList& out, std::string_view text, Point2 left_middle, float px, Rgba colour, ImFont* font,
                 std::string_view tag = {});

}  // namespace lyrabox::ui
