// Hyperbolic tangent for saturation stages, cheaper than the library's.
#pragma once

#include <cmath>

namespace lyrabox::dsp {

// tanh(x) within about 1e-7 absolute: the odd Taylor series to the 11th power for |x| < 0.4,
// (e^2x - 1) / (e^2x + 1) up to |x| = 9, and +-1 beyond (tanh 9 rounds to 1 in float). NaN
// stays NaN.
inline float tanh_fast(float x) {
    const float a = std::fabs(x);
    if (a < 0.4f) {
        const float x2 = x * x;
        float p = -1382.0f / 155925.0f;
        p = p * x2 + 62.0f / 2835.0f;
        p = p * x2 - 17.0f / 315.0f;
        p = p * x2 + 2.0f / 15.0f;
        p = p * x2 - 1.0f / 3.0f;
        return x + x * x2 * p;
    }
    if (a < 9.0f) {
        const float e = std::exp(2.0f * x);
        return (e - 1.0f) / (e + 1.0f);
    }
    return x != x ? x : std::copysign(1.0f, x);
}

}  // namespace lyrabox::dsp
