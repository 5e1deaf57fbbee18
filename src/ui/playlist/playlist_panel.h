// The playlist panel: the toolbar, the "TRACK / BAR" cell with the bar ruler, and the vertical
// scroll area holding the arrangement grid. It pages the view along with a running playhead and
// turns clicks and drags on the ruler into a seek request.
#pragma once

#include "ui/playlist/playlist_frame.h"

namespace lyrabox::ui {

void show_playlist_panel(PlaylistFrame& frame);

}  // namespace lyrabox::ui
