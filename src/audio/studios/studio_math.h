// Small numeric helpers shared by the studio engines.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "audio/dsp/fast_round.h"

namespace lyrabox::studio {

inline constexpr float kTwoPi = 6.28318530717958647692f;

// Equal temperament, 440 Hz at note 69; `semitones` is the note plus any octave or tune offset.
inline float note_hz(float semitones) { return 440.0f * std::exp2((semitones - 69.0f) / 12.0f); }

// A stored choice value as an option index: rounded half away from zero, negative (or NaN) as 0,
// then modulo the option count. Huge values saturate before the conversion.
inline unsigned choice_index(float v, unsigned options) {
    if (!(v > 0.0f)) return 0;
    const float r = std::round(v);
    const std::uint64_t whole = r >= 1.0e18f ? std::uint64_t(1.0e18) : std::uint64_t(r);
    return unsigned(whole % options);
}

// max(v, lo) that also maps NaN to lo.
inline float at_least(float v, float lo) { return v >= lo ? v : lo; }

// clamp(v, lo, hi) that maps NaN to lo.
inline float clamped(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

// velocity / 127 limited to 0.05..1.
inline float velocity_gain(std::uint8_t velocity) { return clamped(float(velocity) / 127.0f, 0.05f, 1.0f); }

// Fractional part in [0, 1) for any finite x.
inline float frac(float x) { return x - dsp::floor_fast(x); }

// First inactive voice in pool order, else the one with the greatest age (earlier wins on ties).
template <class Voice, std::size_t N>
std::size_t choose_voice(const Voice (&voices)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (!voices[i].active) return i;
    std::size_t best = 0;
    for (std::size_t i = 1; i < N; ++i)
        if (voices[i].age > voices[best].age) best = i;
    return best;
}

}  // namespace lyrabox::studio
