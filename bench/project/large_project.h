// The large project of the project benchmarks: 100,000 notes over 200 patterns.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "project/demo_project.h"

namespace lyrabox::benchdata {

inline Project large_project() {
    Project p = default_project();
    for (int k = 0; k < 200; ++k) {
        NoteClip c;
        c.name = "Pattern " + std::to_string(k);
        c.notes.reserve(500);
        for (std::uint64_t i = 0; i < 500; ++i) {
            c.notes.push_back({i + 1, static_cast<std::uint8_t>(36 + i % 60), static_cast<std::uint32_t>(i * 120),
                               90, static_cast<std::uint8_t>(60 + i % 60), (i % 7) == 0});
        }
        c.next_id = 501;
        // 199 new patterns plus the demo's piano pattern replaced: 200 patterns.
        p.piano_patterns[k == 0 ? "pat_piano_1" : "pat_piano_" + std::to_string(k + 1)] = std::move(c);
    }
    return p;
}

}  // namespace lyrabox::benchdata
