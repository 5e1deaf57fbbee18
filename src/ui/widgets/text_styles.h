// The text styles the views share. "Strong" text is the bold face at the current size, a
// "heading" the bold face at 18 px (or the size a view gives it). Without baked fonts (headless
// tests) both fall back to the current font. Text is always drawn unformatted.
#pragma once

#include <imgui.h>

#include <optional>
#include <string_view>

#include "ui/widgets/theme.h"

namespace lyrabox::ui {

inline constexpr float kHeadingPx = 18.0f;

// Pushes the bold face closest to `px` (0: the current size) for as long as it lives.
class StrongFont {
public:
    explicit StrongFont(float px = 0.0f);
    ~StrongFont();
    StrongFont(const StrongFont&) = delete;
    StrongFont& operator=(const StrongFont&) = delete;
    bool bold() const { return pushed_; }

private:
    bool pushed_ = false;
};

void strong_text(std::string_view text);
void strong_text(std::string_view text, const ImVec4& colour);
void heading_text(std::string_view text, float px = kHeadingPx);
void heading_text(std::string_view text, const ImVec4& colour, float px = kHeadingPx);

// Width of `text` in the strong style at the current size.
float strong_text_width(std::string_view text);

// Text in the theme's hyperlink colour, underlined while hovered; true on a click.
bool hyperlink(std::string_view text);

// The border an item gets in a state: none while idle, else the hovered or active row's colour,
// width and expansion.
struct BorderLook {
    Rgb colour;
    float width = 1.0f;
    float expansion = 0.0f;
    float rounding = 0.0f;
};
std::optional<BorderLook> state_border_look(const ThemeVisuals& theme, bool hovered, bool active);

// Draws the border the theme gives the last item while it is hovered or held (the toolkit has one
// frame border for every state): that state's colour and width, grown by its expansion. Nothing
// while the item is idle.
void state_border();

}  // namespace lyrabox::ui
