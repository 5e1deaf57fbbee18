// PolyBLEP residual for band-limiting the step of a saw or square.
#pragma once

namespace lyrabox::dsp {

// Correction for a phase p in 0..1 that advances by dt per sample; subtract it from a naive
// saw 2p - 1. Zero away from the wrap and for a non-positive step.
inline float poly_blep(float p, float dt) {
    if (dt <= 0.0f) return 0.0f;
    if (p < dt) {
        const float t = p / dt;
        return 2.0f * t - t * t - 1.0f;
    }
    if (p > 1.0f - dt) {
        const float t = (p - 1.0f) / dt;
        return t * t + 2.0f * t + 1.0f;
    }
    return 0.0f;
}

}  // namespace lyrabox::dsp
