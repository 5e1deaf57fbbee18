// Sine of a phase given in cycles, by range reduction and an odd polynomial.
#pragma once

#include <cmath>

namespace lyrabox::dsp {

// sin(2 pi x) for any finite x, within about 1e-7 of the exact value (the Taylor series to the
// 11th power on a quarter cycle). Oscillator phases are kept in cycles, so this saves the
// library sine's own range reduction in the inner loops. Non-finite input gives NaN.
inline float sin_turns(float x) {
    float r = x - std::floor(x + 0.5f);  // -0.5 .. 0.5
    if (r > 0.25f)
        r = 0.5f - r;
    else if (r < -0.25f)
        r = -0.5f - r;
    const float t = 6.28318530717958647692f * r;  // -pi/2 .. pi/2
    const float t2 = t * t;
    float p = -2.5052108385441720e-8f;
    p = p * t2 + 2.7557319223985891e-6f;
    p = p * t2 - 1.9841269841269841e-4f;
    p = p * t2 + 8.3333333333333333e-3f;
    p = p * t2 - 1.6666666666666667e-1f;
    return t + t * t2 * p;
}

// sin(x) for x in radians, through sin_turns.
inline float sin_radians(float x) { return sin_turns(x * 0.15915494309189533577f); }

}  // namespace lyrabox::dsp
