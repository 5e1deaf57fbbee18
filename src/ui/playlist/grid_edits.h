// The structural edits one pass of the arrangement grid collects (tracks and clips added or
// removed, splits, the effect to edit) and the fixed order in which they are applied after the
// pass, while no list is being walked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "project/project.h"
#include "ui/playlist/playlist_state.h"

namespace lyrabox::ui {

// How the playlist's edits save: the project file and who is told when a save fails (the edit
// stays in memory and `modified` stays set).
struct PlaylistSaver {
    std::filesystem::path file = std::filesystem::path(kAutosaveFileName);
    std::function<void(const std::string& error)> failed;
    std::function<void()> succeeded = {};  // a write worked: an earlier failure is no longer news

    // Sets `modified`, writes the project, clears `modified` when the write worked.
    bool save(Project& project) const;
    // Passes on the outcome of a save made inside a project operation.
    bool report(const SaveResult& result) const;
};

// An effect released over a track lane: made into an effect pattern and a one-bar clip after the
// pass.
struct LaneFxDrop {
    std::uint64_t track_id = 0;
    std::string track_name;
    std::string name;
    std::string category_name;
    std::string beat_division;
    float depth = 0.5f;
    float param = 0.5f;
    std::uint32_t start_tick = 0;
    std::uint32_t length = 1920;
};

// A pattern or sample released below the lanes: a new track with its clip after the pass.
struct NewLaneDrop {
    TrackInstrument kind;
    std::string id;
    std::uint32_t start_tick = 0;
    std::uint32_t length = 1920;
};

// Requests of one pass; a single-valued request holds the last value written in the pass.
struct GridEdits {
    std::optional<LaneFxDrop> lane_fx_drop;
    std::optional<NewLaneDrop> new_lane_drop;
    bool drag_finished = false;                // a drop took the picker's payload
    std::optional<FxOverrideEdit> fx_target;   // opens the effect-override window
    std::optional<TrackInstrument> add_track;  // a placeholder's "+"
    std::optional<std::uint64_t> delete_track;
    std::optional<std::uint64_t> delete_clip;
    std::optional<std::pair<std::uint64_t, std::uint32_t>> slice;  // the Slice tool: clip id, tick
    std::vector<std::pair<std::uint64_t, std::uint32_t>> splits;   // Ctrl+click and "Slice at Playhead"
    std::optional<std::uint64_t> clear_track_clips;
    std::optional<std::uint64_t> move_track_up;
    std::optional<std::uint64_t> move_track_down;
};

// Applies the requests in their order: the lane effect drop and the new-lane drop, the end of a
// picker drag (a drop took it, or a button was released this frame), the effect target, add track, delete track, delete clip, slice, splits,
// clear track clips, move up, move down. Edits that change the arrangement's lists save.
void apply_grid_edits(GridEdits& edits, Project& project, PlaylistViewState& view,
                      std::optional<PickerDragPayload>& drag_payload, bool button_released,
                      const PlaylistSaver& saver);

}  // namespace lyrabox::ui
