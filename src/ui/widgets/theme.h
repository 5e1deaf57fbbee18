// The three visual themes and how they become the GUI toolkit's style.
#pragma once

#include <imgui.h>

#include <array>
#include <string_view>

#include "services/settings.h"
#include "ui/widgets/rgb.h"

namespace lyrabox::ui {

// What the settings window shows of a theme.
struct ThemeInfo {
    std::string_view shown_as;
    std::string_view description;
    Rgb accent;
    std::array<Rgb, 4> swatches;
};
const ThemeInfo& theme_info(Theme theme);

// One state of a widget: fills, border, corner radius, foreground stroke and expansion.
struct WidgetVisuals {
    Rgb bg_fill, weak_bg_fill;
    float border_width = 1.0f;
    Rgb border;
    float rounding = 2.0f;
    float fg_width = 1.0f;
    Rgb fg;
    float expansion = 0.0f;
};

// The complete look of one theme, toolkit-neutral.
struct ThemeVisuals {
    WidgetVisuals non_interactive, inactive, hovered, active, open;
    Rgb selection_fill;
    float selection_width = 1.0f;
    Rgb selection_stroke;
    Rgb hyperlink;
    Rgb extreme_bg, code_bg, warn_text, error_text;
    Rgb window_fill, window_border, panel_fill;
    float window_rounding = 8.0f, menu_rounding = 6.0f;
};

ThemeVisuals theme_visuals(Theme theme);

// Replaces the whole style of `style` with the theme's.
void apply_theme(ImGuiStyle& style, Theme theme);
// The same for the current context, and makes `theme` the applied one.
void apply_theme(Theme theme);

// The look of the theme last applied (Default before any), for what the toolkit's style has no
// slot for: the hovered and active borders, hyperlinks, code, warning and error text.
const ThemeVisuals& applied_theme();

// Fill of the main window's panels in the theme last applied.
ImVec4 panel_fill();
ImVec4 theme_colour(Rgb c);

// ImGui::Begin with the window border of the applied theme (the toolkit's border colour is the
// widgets'); End as usual.
bool begin_window(const char* name, bool* open = nullptr, ImGuiWindowFlags flags = 0);

}  // namespace lyrabox::ui
