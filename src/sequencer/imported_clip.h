// A clip of notes together with its tempo: what MIDI import, preset resolving and the built-in
// clip makers give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/patterns.h"

namespace lyrabox {

struct ImportedClip {
    std::string name;
    std::vector<Note> notes;
    std::uint64_t next_id = 1;
    float bpm = 120.0f;

    friend bool operator==(const ImportedClip&, const ImportedClip&) = default;
};

}  // namespace lyrabox
