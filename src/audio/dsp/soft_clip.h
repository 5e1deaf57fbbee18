// Algebraic soft clipper.
#pragma once

#include <cmath>

namespace lyrabox::dsp {

// y / sqrt(1 + y^2) within -3..3, and exactly +-1 beyond (a small step at the edges, kept on purpose).
// NaN in gives 0 out, so a feedback line that takes its result never holds a NaN.
inline float soft_clip(float y) {
    if (y > 3.0f) return 1.0f;
    if (y < -3.0f) return -1.0f;
    if (!(y == y)) return 0.0f;
    return y / std::sqrt(1.0f + y * y);
}

}  // namespace lyrabox::dsp
