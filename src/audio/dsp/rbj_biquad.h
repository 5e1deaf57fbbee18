// Second-order filter section in direct form I with cookbook (RBJ) coefficient setters.
#pragma once

#include <cmath>

namespace lyrabox::dsp {

// One biquad section: coefficients normalised by a0 and the four history values of direct form I.
// The setters take the angular frequency w = 2 pi f / sr and the bandwidth term alpha, so each
// caller keeps its own quality mapping (sin w / q, sin w / 2Q ...). A non-finite output clears the
// history and yields 0, so one bad value cannot lock the section up.
struct RbjBiquad {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    void set_lowpass(float w, float alpha) { set_lowpass(std::cos(w), std::sin(w), alpha); }

    // Variant for callers that already hold cos w (alpha usually needs sin w too).
    void set_lowpass(float cos_w, float /*sin_w*/, float alpha) {
        const float a0 = 1.0f + alpha;
        b0 = (1.0f - cos_w) / 2.0f / a0;
        b1 = (1.0f - cos_w) / a0;
        b2 = b0;
        a1 = -2.0f * cos_w / a0;
        a2 = (1.0f - alpha) / a0;
    }

    void set_highpass(float cos_w, float alpha) {
        const float a0 = 1.0f + alpha;
        b0 = (1.0f + cos_w) / 2.0f / a0;
        b1 = -(1.0f + cos_w) / a0;
        b2 = b0;
        a1 = -2.0f * cos_w / a0;
        a2 = (1.0f - alpha) / a0;
    }

    // Band-pass with 0 dB peak gain.
    void set_bandpass(float cos_w, float alpha) {
        const float a0 = 1.0f + alpha;
        b0 = alpha / a0;
        b1 = 0.0f;
        b2 = -alpha / a0;
        a1 = -2.0f * cos_w / a0;
        a2 = (1.0f - alpha) / a0;
    }

    // Peaking section with linear gain g (10^(dB / 40)).
    void set_peaking(float cos_w, float alpha, float g) {
        const float a0 = 1.0f + alpha / g;
        b0 = (1.0f + alpha * g) / a0;
        b1 = -2.0f * cos_w / a0;
        b2 = (1.0f - alpha * g) / a0;
        a1 = b1;
        a2 = (1.0f - alpha / g) / a0;
    }

    void copy_coefficients(const RbjBiquad& o) {
        b0 = o.b0;
        b1 = o.b1;
        b2 = o.b2;
        a1 = o.a1;
        a2 = o.a2;
    }

    void clear_history() { x1 = x2 = y1 = y2 = 0.0f; }

    float process(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        if (!std::isfinite(y)) {
            clear_history();
            y = 0.0f;
        }
        return y;
    }
};

}  // namespace lyrabox::dsp
