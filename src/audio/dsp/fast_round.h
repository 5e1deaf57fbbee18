// Truncation, floor and rounding of floats without library calls.
#pragma once

#include <cstdint>

namespace lyrabox::dsp {

// trunc(x): through a 32-bit conversion when |x| < 2^23, where floats still carry a fraction;
// larger and non-finite values are already whole (or NaN) and come back unchanged.
inline float trunc_fast(float x) {
    const float a = x < 0.0f ? -x : x;
    return a < 8388608.0f ? float(std::int32_t(x)) : x;
}

// floor(x) for any x.
inline float floor_fast(float x) {
    const float t = trunc_fast(x);
    return t > x ? t - 1.0f : t;
}

// Nearest whole number, halves away from zero (std::round) for any x.
inline float round_fast(float x) {
    const float t = trunc_fast(x);
    const float d = x - t;  // exact
    return d >= 0.5f ? t + 1.0f : (d <= -0.5f ? t - 1.0f : t);
}

// x - floor(x), in [0, 1] for any finite x.
inline float frac_fast(float x) { return x - floor_fast(x); }

}  // namespace lyrabox::dsp
