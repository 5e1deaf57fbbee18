// What the Draw and Paint tools do on an empty lane: the active pattern is placed there, snapped
// and as long as the pattern, when the lane's instrument plays that kind of pattern; Paint lays one
// clip per free snap step along a drag. Pure functions on the project.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "project/project.h"
#include "ui/playlist/pattern_factories.h"

namespace lyrabox::ui {

// The kind of pattern a lane of this instrument plays (a Piano lane and an audio lane: Piano).
PatternKind lane_pattern_kind(TrackInstrument kind);

// The pattern map that holds `id`, searched piano, darbuka, clarinet, flute, Solar 42, studio.
std::optional<PatternKind> pattern_kind_of(const Project& project, const std::string& id);

// The lane's instrument plays this pattern: it is a pattern of the lane's own kind (audio lanes
// play samples, never patterns).
bool lane_can_play(const Project& project, const PlaylistTrack& track, const std::string& pattern_id);

// A clip of `track` covers `tick` (start <= tick < end; a clip of no length covers its start).
bool lane_covers(const Project& project, std::uint64_t track_id, std::uint32_t tick);

// Draw: a clip of `pattern_id`, as long as the pattern, at `start` on the track; marks the project.
// Nothing when the lane can't play the pattern. Returns the new clip's id.
std::optional<std::uint64_t> place_pattern(Project& project, const PlaylistTrack& track, const std::string& pattern_id,
                                           std::uint32_t start);

// Paint: a clip on every cell start of `step` from `from` to `to` (either order, both snapped down
// to the step, both included) where no clip of the track lies yet. Returns how many were placed.
std::size_t paint_pattern(Project& project, const PlaylistTrack& track, const std::string& pattern_id,
                          std::uint32_t from, std::uint32_t to, std::uint32_t step);

}  // namespace lyrabox::ui
