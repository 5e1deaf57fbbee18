/*
 * Divides key presses between the view in front and the computer-keyboard piano, which gets only
 * what neither a shortcut nor the view takes.
 */
#include "ui/shell/key_owner.h"

#include <SDL_keycode.h>

#include "ui/darbuka/stroke_input.h"
#include "ui/playlist/playlist_screen.h"
#include "ui/solar42/live_keys.h"

namespace lyrabox::ui {

bool view_claims_key(Workspace w, std::int32_t keycode) {
    switch (workspace_category(w)) {
    case WorkspaceCategory::Playlist: return tool_of_key(keycode).has_value();
    case WorkspaceCategory::PianoRoll:
        return keycode == SDLK_DELETE || keycode == SDLK_BACKSPACE || keycode == SDLK_ESCAPE;
    case WorkspaceCategory::Darbuka: return darbuka_claims_key(keycode) || keycode == SDLK_SPACE;
    case WorkspaceCategory::Solar42: return solar42_claims_key(keycode);
    // These views claim nothing, so each press without a modifier is left to the piano.
    case WorkspaceCategory::Clarinet:
    case WorkspaceCategory::Flute:
    case WorkspaceCategory::Studio: return false;
    }
    return false;
}

// Releases give false as well; a caller has to look for them itself.
bool piano_takes_press(const platform::KeyEvent& e, Workspace w, bool modifier_held) {
    return e.pressed && !is_shortcut_press(e, modifier_held) && !view_claims_key(w, e.keycode);
}

}  // namespace lyrabox::ui
