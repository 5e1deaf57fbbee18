// Linear congruential white noise (the classic 1664525 / 1013904223 generator).
#pragma once

#include <cstdint>

namespace lyrabox::dsp {

// White noise from a 32-bit LCG: each call advances the state and maps its upper 16 bits to -1..1.
struct LcgNoise {
    std::uint32_t state = 1;

    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 16) * (1.0f / 32768.0f) - 1.0f;
    }
};

}  // namespace lyrabox::dsp
