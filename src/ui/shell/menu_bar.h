// Pieces of the top bar that tests and other views reach: the More Studios list, its label, and
// the reading of the workspace and edit keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui_shell.h"
#include "project/enums.h"

namespace lyrabox::ui {

// A request of the top bar, carried out right after it: a menu entry's, or those of the frame's
// edit keys.
enum class MenuAction : std::uint8_t {
    None,
    Undo,
    Redo,
    ClearActivePattern,
    Exit,
    NewProject,
    ToggleAiSidebar,
    OpenSettings,
    CheckForUpdates,
};

struct StudioMenuEntry {
    std::string label;  // icon glyph, a space, the name
    Workspace workspace;
};

// The fifteen rows of "More Studios": Solar 42, clarinet, flute, then the studios but ZororuExo.
const std::vector<StudioMenuEntry>& studio_menu_entries();

// "More Studios", with " ▾" while the current view is one of the list's rows.
std::string more_studios_label(Workspace current);

// How the top bar makes room as the window narrows: one step after another in this fixed order,
// each keeping the ones before it. What a step shortens stays in a tooltip.
enum class BarStep : std::uint8_t {
    Full,             // everything as designed
    NoEditorLabel,    // the "Active Editor:" label is left out
    NoPlaybackLabel,  // the "Playback:" label is left out
    StatusIcon,       // the auto-save status shows its icon only
    SettingsIcon,     // the Settings button shows its icon only
    ShortAi,          // "AI Co-Producer" becomes "AI"
    NoKeyHints,       // the tabs lose their key hints ("(F5)")
    ShortMore,        // "More Studios" becomes "More"
};
inline constexpr int kBarSteps = 8;

// The texts of the bar at one step (without the tabs' and menus' ids).
struct BarTexts {
    bool editor_label = true;
    bool playback_label = true;
    std::string tabs[3];
    std::string more;
    std::string status;    // the auto-save status label
    std::string settings;  // the Settings button
    std::string ai;        // the AI button
};
BarTexts bar_texts(BarStep step, Workspace current, bool modified);

// The first step at which the bar fits `available` (the last when none does); `needed(step)` is
// the bar's width at that step.
BarStep fit_bar(float available, const std::function<float(BarStep)>& needed);

// The parts of [x0, x1) that none of `controls` (x ranges) covers, left to right.
std::vector<std::pair<float, float>> free_spans(float x0, float x1, std::vector<std::pair<float, float>> controls);

// F5..F10 set `workspace` (the first pressed in table order wins); Ctrl+Z undo, Ctrl+Y and
// Ctrl+Shift+Z/Y redo, Ctrl+Z with Ctrl+Y in one frame both, the undo first. While a text field
// has the keyboard the edit keys give nothing.
std::vector<MenuAction> read_menu_keys(const std::vector<platform::KeyEvent>& events, bool ctrl, bool shift,
                                       bool text_focus, Workspace& workspace);

}  // namespace lyrabox::ui
