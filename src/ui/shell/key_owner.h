// Who a key press belongs to. Each key has one owner: a press made with Ctrl, Alt or Super held
// is a shortcut; a letter the view in front acts on (the playlist's tool keys, the piano roll's
// editing keys, the darbuka's strokes, the Solar 42's plates and units) is that view's; only what
// is left plays the computer-keyboard piano and moves its octave.
#pragma once

#include <cstdint>

#include "platform/gui_shell.h"
#include "project/enums.h"
#include "ui/widgets/shortcut_press.h"

namespace lyrabox::ui {

// Whether the view of `w` acts on `keycode` itself.
bool view_claims_key(Workspace w, std::int32_t keycode);

// Whether the computer-keyboard piano takes this press (a note key or Z / X) in view `w`.
bool piano_takes_press(const platform::KeyEvent& e, Workspace w, bool modifier_held);

}  // namespace lyrabox::ui
