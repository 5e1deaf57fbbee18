// Small builders for notes, playlist tracks and clips in sequencer and UI tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "project/project.h"

namespace seqtest {

using namespace lyrabox;

// The ticks and the id are plain integers, so swapped arguments compile silently: the order is id,
// pitch, start, duration.
inline Note note(std::uint64_t id, std::uint8_t pitch, std::uint32_t start, std::uint32_t dur,
                 std::uint8_t vel = 100, bool selected = false) {
    Note n;
    n.id = id;
    n.pitch = pitch;
    n.start_tick = start;
    n.duration_tick = dur;
    n.velocity = vel;
    n.selected = selected;
    return n;
}

// Fields not set here keep the defaults of `PlaylistTrack`.
inline PlaylistTrack track(std::uint64_t id, TrackInstrument type, std::string name = "Track") {
    PlaylistTrack t;
    t.id = id;
    t.name = std::move(name);
    t.track_type = type;
    return t;
}

// Takes the clip's own id first, then the id of the track it sits on; `start` and `dur` are in
// ticks.
inline PlaylistClip clip(std::uint64_t id, std::uint64_t track_id, std::uint32_t start, std::uint32_t dur,
                         std::string pattern) {
    PlaylistClip c;
    c.id = id;
    c.track_id = track_id;
    c.start_tick = start;
    c.duration_tick = dur;
    c.pattern_id = std::move(pattern);
    return c;
}

}  // namespace seqtest
