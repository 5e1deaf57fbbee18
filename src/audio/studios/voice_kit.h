// Small numeric helpers of the sampled and string studio engines.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "audio/dsp/linear_adsr.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/dsp/soft_limit.h"
#include "audio/dsp/voice_pool.h"
#include "audio/stereo_frame.h"

namespace lyrabox::voicekit {

inline constexpr float kTwoPi = 6.28318530717958647692f;

// Equal temperament, 440 Hz at note 69.
inline float note_hz(float semitones) { return 440.0f * std::exp2((semitones - 69.0f) / 12.0f); }

// A stored choice as an option index: rounded half away from zero, negative or NaN as 0, then
// modulo the option count; huge values saturate first.
inline unsigned choice_index(float v, unsigned options) {
    if (!(v > 0.0f)) return 0;
    const float r = std::round(v);
    const std::uint64_t whole = r >= 1.0e18f ? std::uint64_t(1.0e18) : std::uint64_t(r);
    return unsigned(whole % options);
}

// max(v, lo) that maps NaN to lo.
inline float at_least(float v, float lo) { return v >= lo ? v : lo; }

// clamp(v, lo, hi) that maps NaN to lo.
inline float clamped(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

// Starts an envelope from stored times and sustain level: attack and decay at least 1 ms, release at
// least 5 ms, sustain limited to 0..1 (NaN times and levels as their lower limits).
inline void start_envelope(dsp::LinearAdsr& env, float attack, float decay, float sustain, float release) {
    env.start(at_least(attack, 0.001f), at_least(decay, 0.001f), clamped(sustain, 0.0f, 1.0f), at_least(release, 0.005f));
}

inline float velocity_gain(std::uint8_t velocity) { return clamped(float(velocity) / 127.0f, 0.05f, 1.0f); }

inline float frac(float x) { return x - std::floor(x); }

// The 1664525 / 1013904223 generator; each step maps the upper 16 bits to -1..1.
struct Lcg {
    std::uint32_t state = 1;
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 16) * (1.0f / 32768.0f) - 1.0f;
    }
};

// Cookbook low-pass and high-pass sections: w = 2 pi f / sr, alpha = sin w / divisor.
inline void set_lowpass(dsp::SafeBiquad& f, float w, float alpha) {
    const float c = std::cos(w), a0 = 1.0f + alpha;
    const float b0 = (1.0f - c) / 2.0f / a0;
    f.set(b0, (1.0f - c) / a0, b0, -2.0f * c / a0, (1.0f - alpha) / a0);
}
inline void set_highpass(dsp::SafeBiquad& f, float w, float alpha) {
    const float c = std::cos(w), a0 = 1.0f + alpha;
    const float b0 = (1.0f + c) / 2.0f / a0;
    f.set(b0, -(1.0f + c) / a0, b0, -2.0f * c / a0, (1.0f - alpha) / a0);
}
inline void copy_coefficients(dsp::SafeBiquad& to, const dsp::SafeBiquad& from) {
    to.set(from.b0, from.b1, from.b2, from.a1, from.a2);
}

// A one-pole coefficient tuned at 44100 Hz, converted so its time constant holds at
// ratio = 44100 / sr (unchanged at 44100, where the ratio is 1).
inline float one_pole_at(float coefficient, float ratio) {
    return ratio == 1.0f ? coefficient : 1.0f - std::pow(1.0f - coefficient, ratio);
}

// The loop of a plucked string: the whole samples of its delay line and the coefficient of the
// first-order allpass y = c x + x1 - c y1 that adds the fraction of a sample the period needs.
struct StringTuning {
    std::size_t length = 2;
    float allpass = 0.0f;
};

// Tunes a loop of `period` samples (a fraction allowed) whose filter is direct x + smoothed m, with m
// the one-pole m += (x - m) c: that filter's phase delay at the fundamental comes off the period, the
// whole samples go to the line and the rest, 0.3 to 1.3 samples, to the allpass, which has exactly
// that phase delay at the fundamental and changes no level.
inline StringTuning tune_string(float period, float direct, float smoothed, float c, std::size_t max_length) {
    const float w = kTwoPi / period;
    const float q = 1.0f - c, cw = std::cos(w), sw = std::sin(w);
    const float den = (1.0f - q * cw) * (1.0f - q * cw) + q * q * sw * sw;
    const float filter_delay = std::atan2(smoothed * c * q * sw / den, direct + smoothed * c * (1.0f - q * cw) / den) / w;
    const float rest = period - filter_delay;
    StringTuning t;
    const float whole = clamped(std::floor(rest - 0.3f), 2.0f, float(max_length));
    t.length = std::size_t(whole);
    const float fraction = clamped(rest - whole, 0.3f, 1.3f);
    t.allpass = std::sin(0.5f * (1.0f - fraction) * w) / std::sin(0.5f * (1.0f + fraction) * w);
    return t;
}

// First inactive voice in pool order, else the one with the greatest age (earlier wins on ties).
template <class Voice, std::size_t N>
std::size_t choose_voice(const Voice (&voices)[N]) {
    return dsp::free_or_oldest_voice(voices);
}

// Takes choose_voice()'s voice for a new note: active, on `note`, age 0.
template <class Voice, std::size_t N>
Voice& claim_voice(Voice (&voices)[N], std::uint8_t note) {
    Voice& v = voices[choose_voice(voices)];
    v.active = true;
    v.note = note;
    v.age = 0.0f;
    return v;
}

// True when any voice of the pool is sounding.
template <class Voice, std::size_t N>
bool any_active(const Voice (&voices)[N]) {
    bool any = false;
    for (const Voice& v : voices) any |= v.active;
    return any;
}

// Calls f on every sounding voice that plays `note`.
template <class Voice, std::size_t N, class F>
void for_each_playing(Voice (&voices)[N], std::uint8_t note, F&& f) {
    for (Voice& v : voices)
        if (v.active && v.note == note) f(v);
}

// Note-off for the named envelopes of every sounding voice that plays `note`.
template <class Voice, std::size_t N, class... Envelopes>
void release_envelopes(Voice (&voices)[N], std::uint8_t note, Envelopes Voice::*... envelopes) {
    for_each_playing(voices, note, [&](Voice& v) { ((v.*envelopes).note_off(), ...); });
}

// Stops every voice: its amplitude envelope falls silent, the others go idle and keep their levels.
template <class Voice, std::size_t N, class... Others>
void stop_voices(Voice (&voices)[N], dsp::LinearAdsr Voice::*amp, Others Voice::*... others) {
    for (Voice& v : voices) {
        v.active = false;
        (v.*amp).silence();
        (((v.*others).stage = dsp::LinearAdsr::Idle), ...);
    }
}

// The output limiter of the engines whose resonant filters can lift a chord far above full scale
// with in-range settings (Sygnus, Phazor): levels up to 2.5, above anything the mix passes unclipped
// (the studio sum is held to 1.2), come out unchanged; louder ones bend toward 3.9.
inline StereoFrame limit_output(StereoFrame f) {
    return {dsp::soft_limit(f.left, 2.5f, 3.9f), dsp::soft_limit(f.right, 2.5f, 3.9f)};
}

// The mean of sin(p) over a phase p that runs from 0 to 1 (taken in radians): 1 - cos 1. The
// vibratos built on that sine swing about it, so a deeper vibrato never moves the note's pitch.
inline constexpr float kPhaseSineMean = 0.45969769413186023f;

// Advances a 0..1 phase by one step, wrapping once; a phase that is no longer finite restarts at 0.
inline void advance_phase(float& phase, float step) {
    phase += step;
    if (phase >= 1.0f) phase -= 1.0f;
    if (!std::isfinite(phase)) phase = 0.0f;
}

}  // namespace lyrabox::voicekit
