// Output limiter that leaves ordinary levels untouched.
#pragma once

#include <cmath>

namespace lyrabox::dsp {

// x itself while |x| <= knee; above, knee + room * tanh((|x| - knee) / room) with the sign of x, so
// the level bends smoothly (slope 1 at the knee) toward ceiling = knee + room and never passes it.
// NaN passes through.
inline float soft_limit(float x, float knee, float ceiling) {
    const float a = std::fabs(x);
    if (!(a > knee)) return x;
    const float room = ceiling - knee;
    return std::copysign(knee + room * std::tanh((a - knee) / room), x);
}

}  // namespace lyrabox::dsp
