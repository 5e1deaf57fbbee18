/*
 * Decides whether a lane's instrument plays a pattern and adds clips of that pattern to the
 * project. Both placing functions first ask lane_can_play, which compares the kind of the map
 * holding the pattern with the kind of the lane. paint_pattern then walks the snap cells, skips
 * those covering_end reports as taken and hands the free ones to place_pattern. Clip ends are
 * computed in 64 bits throughout, so clips near the top of the tick range don't wrap.
 */
#include "ui/playlist/lane_tools.h"

#include <algorithm>

#include "ui/playlist/grid_drop.h"
#include "ui/playlist/grid_geometry.h"

namespace lyrabox::ui {
namespace {

// The end of a clip of the track that covers `tick`, if any.
std::optional<std::uint64_t> covering_end(const Project& p, std::uint64_t track_id, std::uint64_t tick) {
    // Where several clips cover the tick, the furthest end is kept, so the paint loop can jump
    // past all of them at once.
    std::optional<std::uint64_t> end;
    for (const PlaylistClip& c : p.clips) {
        if (c.track_id != track_id) continue;
        const std::uint64_t e = std::uint64_t(c.start_tick) + std::max<std::uint32_t>(c.duration_tick, 1);
        if (c.start_tick <= tick && tick < e) end = std::max(end.value_or(0), e);
    }
    return end;
}

std::uint32_t pattern_length(const Project& p, const std::string& id) {
    return drop_length(p, PickerPatternDrag{id, "", 13});
}

}  // namespace

PatternKind lane_pattern_kind(TrackInstrument kind) {
    switch (kind.variant()) {
    case TrackInstrumentVariant::Darbuka: return PatternKind::Darbuka;
    case TrackInstrumentVariant::Solar42: return PatternKind::Solar42;
    case TrackInstrumentVariant::Clarinet: return PatternKind::Clarinet;
    case TrackInstrumentVariant::Flute: return PatternKind::Flute;
    case TrackInstrumentVariant::Studio: return PatternKind::Studio;
    // Audio shares Piano's result only to give the function an answer; lane_can_play has to reject
    // audio lanes before comparing kinds.
    case TrackInstrumentVariant::Piano:
    case TrackInstrumentVariant::Audio: break;
    }
    return PatternKind::Piano;
}

std::optional<PatternKind> pattern_kind_of(const Project& p, const std::string& id) {
    if (p.piano_patterns.contains(id)) return PatternKind::Piano;
    if (p.darbuka_patterns.contains(id)) return PatternKind::Darbuka;
    if (p.clarinet_patterns.contains(id)) return PatternKind::Clarinet;
    if (p.flute_patterns.contains(id)) return PatternKind::Flute;
    if (p.solar42_patterns.contains(id)) return PatternKind::Solar42;
    if (p.studio_patterns.contains(id)) return PatternKind::Studio;
    return std::nullopt;
}

bool lane_can_play(const Project& p, const PlaylistTrack& track, const std::string& pattern_id) {
    if (track.track_type == TrackInstrument::audio()) return false;
    // An id found in no map gives no kind and so can't be played.
    const std::optional<PatternKind> kind = pattern_kind_of(p, pattern_id);
    return kind && *kind == lane_pattern_kind(track.track_type);
}

bool lane_covers(const Project& p, std::uint64_t track_id, std::uint32_t tick) {
    return covering_end(p, track_id, tick).has_value();
}

std::optional<std::uint64_t> place_pattern(Project& p, const PlaylistTrack& track, const std::string& pattern_id,
                                           std::uint32_t start) {
    // The refusal comes before take_clip_id, so a rejected call leaves the project untouched.
    // Overlap is not tested here; lane_covers answers that for a caller.
    if (!lane_can_play(p, track, pattern_id)) return std::nullopt;
    const std::uint64_t id = p.take_clip_id();
    p.clips.push_back(PlaylistClip{id, track.id, start, pattern_length(p, pattern_id), pattern_id, false});
    p.modified = true;
    return id;
}

std::size_t paint_pattern(Project& p, const PlaylistTrack& track, const std::string& pattern_id, std::uint32_t from,
                          std::uint32_t to, std::uint32_t step) {
    if (!lane_can_play(p, track, pattern_id)) return 0;
    // A step of 0 would divide by zero in next_cell and keep the loop from advancing.
    step = std::max<std::uint32_t>(step, 1);
    const std::uint32_t length = pattern_length(p, pattern_id);
    const std::uint64_t hi = grid::snap_down(std::max(from, to), step);
    // With step 480, 1000 gives 1440, while 960 is already on a line and stays.
    auto next_cell = [step](std::uint64_t t) { return (t + step - 1) / step * step; };  // at or after t
    std::size_t placed = 0;
    // On a free lane, a drag from 2000 to 100 with step 480 and a 960-tick pattern runs from 0 to
    // 1920 and places clips at 0, 960 and 1920.
    for (std::uint64_t t = grid::snap_down(std::min(from, to), step); t <= hi;) {
        if (const auto end = covering_end(p, track.id, t)) {
            t = std::max(next_cell(*end), t + step);
            continue;
        }
        place_pattern(p, track, pattern_id, std::uint32_t(t));
        ++placed;
        // The next clip starts at or after this one's end. The t + step floor keeps the loop
        // moving even for a pattern of length 0.
        t = std::max(next_cell(t + length), t + step);
    }
    return placed;
}

}  // namespace lyrabox::ui
