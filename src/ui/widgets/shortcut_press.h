// Whether a key press is a shortcut rather than a key a view or the computer-keyboard piano plays.
#pragma once

#include "platform/gui_shell.h"

namespace lyrabox::ui {

// Whether a press is a shortcut: Ctrl, Alt or Super held, by the event's own modifiers or by
// `modifier_held` (what the toolkit reports held this frame).
bool is_shortcut_press(const platform::KeyEvent& e, bool modifier_held = false);

}  // namespace lyrabox::ui
