// The row of controls above the bar ruler: the six arrangement tools, the snap, "+ Add Track",
// zoom out and in, the global lane height, the auto-focus toggle, the global master effect, MIDI
// import and export and a short-lived status; and the factory that stores a new effect pattern.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/project.h"
#include "ui/playlist/grid_edits.h"
#include "ui/playlist/playlist_frame.h"

namespace lyrabox::ui {

// Label of a tool button ("Draw (P)") and its icon.
std::string_view tool_label(PlaylistTool t);
char32_t tool_icon(PlaylistTool t);

struct SnapChoice {
    std::uint32_t ticks;
    std::string_view entry;
};
// The snap menu's entries in order: 1920 "1 Bar (4 beats)" ... 1 "None (Free)".
const std::array<SnapChoice, 6>& snap_choices();
// What the closed snap combo shows: the entry of the value, "None" for 1 and any other value.
std::string_view snap_closed_text(std::uint32_t snap_ticks);
// "Slim (38px)" ... "Huge (140px)".
std::string_view lane_height_entry(LaneHeight h);

// The status the toolbar shows at `now`: the newer of the import and export messages, while it is
// younger than 4 s.
std::optional<std::string> toolbar_status(const PlaylistViewState& view, double now);

// The lane height the tracks hold: the class of their height scale when they all share one,
// none when there are no tracks or they differ.
std::optional<LaneHeight> stored_lane_height(const std::vector<PlaylistTrack>& tracks);

// Sets the global lane height and gives every track its height scale. Sets `modified` when a
// track changed.
void set_lane_height(PlaylistViewState& view, Project& project, LaneHeight h);

// Writes the active piano pattern to `file` and sets the export status; does nothing when the
// active pattern is not a piano pattern.
void export_active_pattern(PlaylistViewState& view, const Project& project, const std::string& file, double now);

// Makes an active effect of these values (with the name's keyword defaults), stores it under the
// first free "pat_fx_" id counted from the number of effect patterns, saves, and returns the id.
// The active pattern is not changed.
std::string new_fx_pattern(Project& project, std::string name, std::string category_name,
                           std::string beat_division, float depth, float param, const PlaylistSaver& saver);

void show_playlist_toolbar(PlaylistFrame& frame);

}  // namespace lyrabox::ui
