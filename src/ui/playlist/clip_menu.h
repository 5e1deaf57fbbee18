// The context menu of a clip, "Clip Options": the effect settings of an effect clip, mute, slice
// at the playhead and delete. Deletion, slicing and the effect window are requests of the pass.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "project/project.h"
#include "ui/playlist/grid_edits.h"

namespace lyrabox::ui {

// The menu's contents inside the open popup. `fx`: a copy of the clip's effect, for effect clips.
// Returns whether an entry was taken (the menu then closes).
bool show_clip_menu(const std::optional<TrackFxInstance>& fx, PlaylistClip& clip,
                    const std::vector<PlaylistTrack>& tracks, std::size_t track_index, std::uint32_t playhead,
                    GridEdits& edits, Project& project);

// The edit that opens the effect-override window on an effect clip.
FxOverrideEdit clip_fx_edit(const PlaylistClip& clip, const PlaylistTrack& track, const TrackFxInstance& fx);

}  // namespace lyrabox::ui
