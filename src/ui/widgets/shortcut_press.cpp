/*
 * Classifies key presses by held modifiers; Shift alone in the mask doesn't count.
 */
#include "ui/widgets/shortcut_press.h"

#include <SDL_keycode.h>

namespace lyrabox::ui {

bool is_shortcut_press(const platform::KeyEvent& e, bool modifier_held) {
    return modifier_held || (e.mods & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
}

}  // namespace lyrabox::ui
