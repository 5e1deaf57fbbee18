// Pieces of the top bar that tests and other views reach: the More Studios list, its label, and
// the reading of the workspace and edit keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui_shell.h"
#include "project/enums.h"

namespace lyrabox::ui {

// The frame's single request of the top bar, carried out right after it.
enum class MenuAction : std::uint8_t {
    None,
    Undo,
    Redo,
    ClearActivePattern,
    Exit,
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

// F5..F10 set `workspace` (the first pressed in table order wins); Ctrl+Z undo, Ctrl+Y and
// Ctrl+Shift+Z/Y redo. While a text field has the keyboard the edit keys give nothing.
MenuAction read_menu_keys(const std::vector<platform::KeyEvent>& events, bool ctrl, bool shift, bool text_focus,
                          Workspace& workspace);

}  // namespace lyrabox::ui
