// Sine of a phase given in cycles, by range reduction and an odd polynomial.
#pragma once

#include <cmath>

namespace lyrabox::dsp {

// sin(2 pi x) for |x| < 2^22, within about 1e-7 of the exact value (the Taylor series to the
// 11th power on a quarter cycle). Branch-free, so loops over it vectorise. Oscillator phases
// are kept in cycles, which saves the library sine's own range reduction.
inline float sin_turns_near(float x) {
    constexpr float magic = 12582912.0f;  // 1.5 * 2^23: adding it rounds to a whole number
    const float n = (x + magic) - magic;
    float r = x - n;  // -0.5 .. 0.5
    // Fold onto a quarter cycle: min(r, 0.5 - r), then max(r, -0.5 - r), as min/max selects.
    const float up = 0.5f - r;
    r = up < r ? up : r;
    const float down = -0.5f - r;
    r = down > r ? down : r;
    const float t = 6.28318530717958647692f * r;  // -pi/2 .. pi/2
    const float t2 = t * t;
    float p = -2.5052108385441720e-8f;
    p = p * t2 + 2.7557319223985891e-6f;
    p = p * t2 - 1.9841269841269841e-4f;
    p = p * t2 + 8.3333333333333333e-3f;
    p = p * t2 - 1.6666666666666667e-1f;
    return t + t * t2 * p;
}

// sin(2 pi x) for any x; non-finite input gives NaN.
inline float sin_turns(float x) {
    if (std::fabs(x) < 4194304.0f) return sin_turns_near(x);
    return std::sin(6.28318530717958647692f * (x - std::floor(x)));
}

// sin(x) for x in radians, through sin_turns.
inline float sin_radians(float x) { return sin_turns(x * 0.15915494309189533577f); }

}  // namespace lyrabox::dsp
