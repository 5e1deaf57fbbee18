// Controls the wind editors' breath and tone rows share: a labelled slider column, a button in a
// row cell, and a hold-to-play button painted as shapes.
#pragma once

#include <string>
#include <string_view>

#include "ui/paint/shapes.h"

namespace lyrabox::ui::winds {

// Height of the cells of a control row; items of one row line up on their middles.
inline constexpr float kControlRowHeight = 42.0f;
inline constexpr float kSliderWidth = 120.0f;

struct SliderLook {
    const char* tooltip = nullptr;
    Rgba label_colour{220, 225, 232, 255};
    // A second, smaller caption line under the label ("Neutral"); empty: none.
    std::string_view note = {};
    Rgba note_colour{160, 160, 160, 255};
    // The cell's height, so blocks with and without a note line up; 0: what the block needs.
    float cell_height = 0.0f;
};

// The height a slider block needs, with or without a note line.
float slider_block_height(bool with_note);

// A label (and its note) centred over a slider without a value text of its own, placed after the
// last item of the row (on the next line when it does not fit). `id` begins with "##"; the slider
// is probed under the id without them. Returns true when the user changed the value.
bool slider_block(const char* id, const std::string& label, float& value, float lo, float hi, float spacing,
                  const SliderLook& look = {});

// A button in a row cell, its text coloured. Returns true on a click.
bool row_button(const std::string& label, Rgba text, const char* probe, float spacing = -1.0f);

struct HoldButtonFace {
    std::string text;  // centred, bold
    Rgba fill;
    Rgba outline;
    Rgba text_colour;
    float text_px = 14.0f;
};

// A button of `width` x `height` at the cursor that counts as held while the press that began on
// it lasts, painted with the face for that. Returns whether it is held in this frame.
bool hold_button(const char* id, const char* probe, float width, float height, const HoldButtonFace& idle,
                 const HoldButtonFace& held, const FontLookup& fonts);

}  // namespace lyrabox::ui::winds
