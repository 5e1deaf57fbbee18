// Direct-form-I biquad that never passes on a non-finite value.
#pragma once

#include <cmath>

namespace lyrabox::dsp {

// One second-order section: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (a0 already divided out).
// A pass-through at construction. When a result is not finite (a wild coefficient or input),
// the four memories are cleared and the section gives 0, so one bad value never sticks.
struct SafeBiquad {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    void set(float nb0, float nb1, float nb2, float na1, float na2) {
        b0 = nb0; b1 = nb1; b2 = nb2; a1 = na1; a2 = na2;
    }
    void clear() { x1 = x2 = y1 = y2 = 0.0f; }

    // Constant-skirt band-pass (peak gain Q) for a centre w in radians per sample and alpha = sin(w) / (2Q).
    void set_band_pass(float w, float alpha) {
        const float a0 = 1.0f + alpha;
        set(alpha / a0, 0.0f, -alpha / a0, -2.0f * std::cos(w) / a0, (1.0f - alpha) / a0);
    }
    // Peaking equaliser with amplitude A = 10^(dB / 40).
    void set_peaking(float w, float alpha, float A) {
        const float a0 = 1.0f + alpha / A;
        const float c = -2.0f * std::cos(w) / a0;
        set((1.0f + alpha * A) / a0, c, (1.0f - alpha * A) / a0, c, (1.0f - alpha / A) / a0);
    }

    float process(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        if (!std::isfinite(y)) {
            clear();
            return 0.0f;
        }
        x2 = x1; x1 = x;
        y2 = y1; y1 = y;
        return y;
    }
};

}  // namespace lyrabox::dsp
