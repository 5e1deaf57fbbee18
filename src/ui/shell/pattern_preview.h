// One-shot preview of a stored pattern started from the picker.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "project/patterns.h"

namespace lyrabox::ui {

struct PreviewNote {
    std::uint32_t start_tick = 0;
    std::uint32_t end_tick = 0;
    std::uint8_t key = 0;  // pitch, or the darbuka stroke index
    std::uint8_t velocity = 0;
};

struct PatternPreview {
    std::string pattern_id;
    std::vector<PreviewNote> notes;
    std::set<std::size_t> sounding;
    std::set<std::size_t> ended;  // notes whose end was sent: they do not start again
    std::uint32_t playhead = 0;
    double tick_fraction = 0.0;  // the part of a tick advanced but not yet counted, carried to the next frame
    std::uint32_t length = 480;
    bool finished = false;
    std::uint8_t kind = 13;  // TrackInstrument byte
};

// The events of a note pattern, and of a darbuka pattern (each hit lasting 60 ticks, its key the
// stroke index).
std::vector<PreviewNote> preview_notes_of_clip(const std::vector<Note>& notes);
std::vector<PreviewNote> preview_notes_of_hits(const std::vector<DarbukaHitEvent>& hits);

}  // namespace lyrabox::ui
