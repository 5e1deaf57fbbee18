/*
 * Turns a theme choice into a set of colours and sizes and writes it into ImGui's style.
 * theme_visuals picks the theme's column from the palette, and apply_theme spreads the result over
 * the style's slots. The overload that takes only a theme also stores the look in one static
 * value, which applied_theme, panel_fill and begin_window read. The Theme value is used directly
 * as a table index, so the enum and the tables have to keep the same order.
 */
#include "ui/widgets/theme.h"

#include <array>

namespace lyrabox::ui {
namespace {

// The accents and swatches are literals of their own, not read from kPalette, so a change to the
// palette has to be repeated here to show up in them.
constexpr std::array<ThemeInfo, 3> kThemeInfo = {{
    {"Default (Obsidian Studio)",
     "Classic DAW aesthetic with deep charcoal chassis, cyan accents, and golden highlights.",
     {0, 200, 255},
     {{{18, 20, 24}, {32, 38, 48}, {0, 200, 255}, {255, 180, 50}}}},
    {"Neon (Cyberpunk Matrix)",
     "Ultra-futuristic high-contrast void black, vibrant electric cyan, hot magenta, and neon lime.",
     {0, 255, 255},
     {{{5, 8, 14}, {15, 23, 42}, {0, 255, 255}, {255, 20, 147}}}},
    {"Cutie (Anime Pastel Plum)",
     "Aesthetic soft anime girl design featuring deep plum velvet, lavender lilac, and bubblegum pink.",
     {255, 115, 195},
     {{{24, 16, 32}, {45, 25, 60}, {255, 115, 195}, {186, 133, 255}}}},
}};

// Rows of the palette, one column per theme (Default, Neon, Cutie).
using Row = std::array<Rgb, 3>;
// theme_visuals looks rows up by the numbers on the right, so inserting or moving a row means
// renumbering its p() calls. Row 13 is an empty placeholder that keeps the later numbers in step,
// as border widths are floats and don't fit a row of colours.
constexpr std::array<Row, 21> kPalette = {{
    {{{18, 20, 24}, {5, 8, 14}, {24, 16, 32}}},        // 0 window fill
    {{{18, 20, 24}, {6, 10, 18}, {28, 18, 38}}},       // 1 panel fill
    {{{12, 14, 17}, {2, 4, 8}, {18, 12, 24}}},         // 2 extreme background
    {{{24, 28, 34}, {12, 18, 28}, {38, 24, 52}}},      // 3 non-interactive fill
    {{{20, 23, 28}, {8, 12, 20}, {30, 20, 42}}},       // 4 non-interactive weak fill
    {{{38, 44, 54}, {25, 45, 75}, {68, 42, 90}}},      // 5 non-interactive border
    {{{210, 220, 235}, {200, 240, 255}, {250, 220, 245}}},  // 6 text
    {{{30, 36, 46}, {16, 26, 42}, {46, 28, 64}}},      // 7 inactive fill
    {{{25, 30, 38}, {12, 20, 34}, {38, 24, 52}}},      // 8 button face
    {{{45, 54, 68}, {0, 140, 180}, {90, 50, 120}}},    // 9 inactive border
    {{{220, 230, 245}, {0, 245, 255}, {255, 200, 235}}},  // 10 button text
    {{{42, 52, 68}, {26, 45, 75}, {70, 40, 95}}},      // 11 hovered fill
    {{{36, 44, 58}, {20, 35, 60}, {58, 32, 80}}},      // 12 hovered weak fill
    {{{}, {}, {}}},                                     // 13 border widths (below)
    {{{0, 180, 240}, {255, 20, 147}, {255, 115, 195}}},  // 14 hovered border
    {{{0, 150, 220}, {255, 20, 147}, {220, 80, 165}}},   // 15 active fill
    {{{0, 130, 190}, {210, 15, 120}, {190, 65, 140}}},   // 16 active weak fill
    {{{0, 220, 255}, {0, 255, 255}, {255, 180, 230}}},   // 17 active border
    {{{0, 120, 180}, {255, 20, 147}, {160, 60, 130}}},   // 18 selection fill
    {{{0, 200, 255}, {0, 255, 255}, {255, 140, 210}}},   // 19 selection stroke
    {{{0, 200, 255}, {0, 255, 255}, {255, 130, 205}}},   // 20 hyperlink
}};
// Used for the hovered and active borders and the selection stroke. Idle borders stay at 1, so in
// Neon a border widens from 1 to 1.5 on hover.
constexpr std::array<float, 3> kBorderWidths = {1.0f, 1.5f, 1.0f};  // row 13

// Maps bytes to ImGui's 0 to 1 floats, so 51 becomes 0.2. Alpha is passed separately, as Rgb has
// none.
ImVec4 col(Rgb c, float a = 1.0f) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, a); }

// Built on first use, so a read before any apply_theme call gets the Default look, whatever the
// start-up order of static objects.
ThemeVisuals& applied() {
    static ThemeVisuals v = theme_visuals(Theme::Default);
    return v;
}

}  // namespace

const ThemeInfo& theme_info(Theme theme) { return kThemeInfo[static_cast<std::size_t>(theme)]; }

ThemeVisuals theme_visuals(Theme theme) {
    const std::size_t t = static_cast<std::size_t>(theme);
    // Fixes the theme's column, so the calls below name just the row: for Neon, p(14) is {255, 20,
    // 147}.
    auto p = [&](std::size_t row) { return kPalette[row][t]; };
    const float bw = kBorderWidths[t];
    const Rgb white{255, 255, 255};
    ThemeVisuals v;
    // Values go by position in WidgetVisuals: fill, weak fill, border width, border, rounding,
    // foreground width, foreground, expansion. Swapping two float fields in the struct would still
    // compile but mix up their meaning here.
    v.non_interactive = {p(3), p(4), 1.0f, p(5), 2.0f, 1.0f, p(6), 0.0f};
    v.inactive = {p(7), p(8), 1.0f, p(9), 2.0f, 1.0f, p(10), 0.0f};
    v.hovered = {p(11), p(12), bw, p(14), 3.0f, 1.0f, white, 1.0f};
    v.active = {p(15), p(16), bw, p(17), 2.0f, 1.0f, white, 1.0f};
    // Literals instead of palette rows, because this state is the same in all three themes, as are
    // the code, warning, error and window border colours below.
    v.open = {{27, 27, 27}, {45, 45, 45}, 1.0f, {60, 60, 60}, 2.0f, 1.0f, {210, 210, 210}, 0.0f};
    v.selection_fill = p(18);
    v.selection_width = bw;
    v.selection_stroke = p(19);
    v.hyperlink = p(20);
    v.extreme_bg = p(2);
    v.code_bg = {64, 64, 64};
    v.warn_text = {255, 143, 0};
    v.error_text = {255, 0, 0};
    v.window_fill = p(0);
    v.window_border = {60, 60, 60};
    v.panel_fill = p(1);
    // The window and menu rounding are not set above, so they keep the struct's defaults of 8 and
    // 6.
    return v;
}

void apply_theme(ImGuiStyle& style, Theme theme) {
    const ThemeVisuals v = theme_visuals(theme);
    // Starting from a fresh style drops whatever was set before, so a caller's own spacing or
    // scaling has to be applied after this call. StyleColorsDark then fills the colour slots that
    // the list below leaves out.
    style = ImGuiStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = v.window_rounding;
    style.ChildRounding = v.window_rounding;
    style.PopupRounding = v.menu_rounding;
    style.FrameRounding = v.inactive.rounding;
    style.GrabRounding = 12.0f;  // round slider handles
    style.ScrollbarRounding = 6.0f;
    style.TabRounding = v.inactive.rounding;
    style.WindowBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.ChildBorderSize = 1.0f;
    // The toolkit draws one frame border for every state: the idle (inactive) one. The hovered
    // and active borders are drawn over an item by state_border().
    style.FrameBorderSize = v.inactive.border_width;
    style.TabBorderSize = v.inactive.border_width;

    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = col(v.non_interactive.fg);
    c[ImGuiCol_TextDisabled] = col(v.non_interactive.fg, 0.45f);
    c[ImGuiCol_WindowBg] = col(v.window_fill);
    // Transparent, so a child region shows the fill of the window behind it.
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = col(v.window_fill);
    // Frames (buttons, fields, check boxes) and windows share this colour in the toolkit: it is the
    // widgets' border; begin_window() gives a window its own border colour.
    c[ImGuiCol_Border] = col(v.inactive.border);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = col(v.inactive.bg_fill);
    c[ImGuiCol_FrameBgHovered] = col(v.hovered.bg_fill);
    c[ImGuiCol_FrameBgActive] = col(v.active.bg_fill);
    c[ImGuiCol_TitleBg] = col(v.non_interactive.bg_fill);
    c[ImGuiCol_TitleBgActive] = col(v.inactive.bg_fill);
    c[ImGuiCol_TitleBgCollapsed] = col(v.non_interactive.weak_bg_fill);
    c[ImGuiCol_MenuBarBg] = col(v.panel_fill);
    c[ImGuiCol_ScrollbarBg] = col(v.extreme_bg);
    c[ImGuiCol_ScrollbarGrab] = col(v.inactive.bg_fill);
    c[ImGuiCol_ScrollbarGrabHovered] = col(v.hovered.bg_fill);
    c[ImGuiCol_ScrollbarGrabActive] = col(v.active.bg_fill);
    c[ImGuiCol_CheckMark] = col(v.selection_stroke);
    c[ImGuiCol_SliderGrab] = col(v.selection_stroke);
    c[ImGuiCol_SliderGrabActive] = col(v.active.border);
    // Buttons take the weak fills and frames the full ones: in Default an idle button is {25, 30,
    // 38} and an idle field {30, 36, 46}.
    c[ImGuiCol_Button] = col(v.inactive.weak_bg_fill);
    c[ImGuiCol_ButtonHovered] = col(v.hovered.weak_bg_fill);
    c[ImGuiCol_ButtonActive] = col(v.active.weak_bg_fill);
    // Selected rows show this fill; chip() swaps it and the hovered one for button colours while
    // it draws.
    c[ImGuiCol_Header] = col(v.selection_fill);
    c[ImGuiCol_HeaderHovered] = col(v.hovered.bg_fill);
    c[ImGuiCol_HeaderActive] = col(v.active.bg_fill);
    c[ImGuiCol_Separator] = col(v.non_interactive.border);
    c[ImGuiCol_SeparatorHovered] = col(v.hovered.border);
    c[ImGuiCol_SeparatorActive] = col(v.active.border);
    c[ImGuiCol_ResizeGrip] = col(v.inactive.border, 0.5f);
    c[ImGuiCol_ResizeGripHovered] = col(v.hovered.border);
    c[ImGuiCol_ResizeGripActive] = col(v.active.border);
    c[ImGuiCol_Tab] = col(v.inactive.weak_bg_fill);
    c[ImGuiCol_TabHovered] = col(v.hovered.bg_fill);
    c[ImGuiCol_TabActive] = col(v.selection_fill);
    c[ImGuiCol_TabUnfocused] = col(v.inactive.weak_bg_fill);
    c[ImGuiCol_TabUnfocusedActive] = col(v.inactive.bg_fill);
    c[ImGuiCol_TableHeaderBg] = col(v.non_interactive.bg_fill);
    c[ImGuiCol_TableBorderStrong] = col(v.non_interactive.border);
    c[ImGuiCol_TableBorderLight] = col(v.non_interactive.weak_bg_fill);
    c[ImGuiCol_TableRowBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_TableRowBgAlt] = ImVec4(0, 0, 0, 0);  // no striped rows
    c[ImGuiCol_TextSelectedBg] = col(v.selection_fill, 0.6f);
    c[ImGuiCol_DragDropTarget] = col(v.selection_stroke);
    c[ImGuiCol_NavHighlight] = col(v.selection_stroke);
    c[ImGuiCol_PlotLines] = col(v.selection_stroke);
    c[ImGuiCol_PlotHistogram] = col(v.selection_stroke);
}

void apply_theme(Theme theme) {
    // Stored even without an ImGui context, so applied_theme() also works where none exists. A
    // context created later keeps its own style until this is called again.
    applied() = theme_visuals(theme);
    if (ImGui::GetCurrentContext()) apply_theme(ImGui::GetStyle(), theme);
    if (ImGui::GetCurrentContext()) ImGui::GetIO().ConfigInputTextCursorBlink = true;
}

// Refers to the one shared value, so a later apply_theme(theme) changes what the caller sees
// through it; copy it to keep a look.
const ThemeVisuals& applied_theme() { return applied(); }

ImVec4 panel_fill() { return col(applied().panel_fill); }

ImVec4 theme_colour(Rgb c) { return col(c); }

bool begin_window(const char* name, bool* open, ImGuiWindowFlags flags) {
    // Begin draws the window's frame, so the colour is needed just for that call. Popping it right
    // after, whether or not the window is shown, balances the stack and leaves the widgets inside
    // with their own border colour.
    ImGui::PushStyleColor(ImGuiCol_Border, col(applied().window_border));
    const bool shown = ImGui::Begin(name, open, flags);
    ImGui::PopStyleColor();
    return shown;
}

}  // namespace lyrabox::ui
