// What the playlist screen hosts besides the arrangement: the picker column's contents, the
// bodies of the effect-override window and of the two playlist MIDI-import windows, and the
// instrument detection of the import. The screen lays out and opens them.
#pragma once

#include <optional>
#include <string>

#include "project/project.h"
#include "ui/playlist/fx_override_window.h"
#include "ui/playlist/grid_edits.h"
#include "ui/playlist/picker_rows.h"
#include "ui/playlist/playlist_state.h"

namespace lyrabox::ui {

// The picker column's contents, drawn in the area the screen gives it, and the audio pool's
// windows. While `picker_collapsed` is set it shows only its expand button and no window.
void show_picker_panel(PlaylistScreenState& screen, Project& project, const PickerEnv& env);

// The display name of the instrument a MIDI file (by its track names, then its stem) is for.
std::optional<std::string> detect_midi_instrument(const std::string& path);

// Body of the effect-override window (fx_override_window.h): edits the copy only; sets the two
// flags from its "Remove FX" and "Done" buttons.

// Bodies of "Import MIDI to Playlist Arrangement" and "Import MIDI As: Select Instrument".
// `now` stamps the import status.
void midi_playlist_import_window(PlaylistViewState& view, Project& project, const PlaylistSaver& saver, double now,
                                 const FontLookup& fonts = {});
void import_as_instrument_window(PlaylistViewState& view, Project& project, const PlaylistSaver& saver, double now,
                                 const FontLookup& fonts = {});

}  // namespace lyrabox::ui
