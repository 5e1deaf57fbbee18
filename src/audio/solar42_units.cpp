// Per-frame steps of the Solar 42's building blocks.
#include <algorithm>
#include <cmath>

#include "audio/dsp/fast_sine.h"
#include "audio/dsp/fast_tanh.h"
#include "audio/dsp/poly_blep.h"
#include "audio/dsp/soft_clip.h"
#include "audio/solar42_model.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Takes off one turn at most, so callers must keep the phase step below 1.
inline float wrap01(float p) { return p >= 1.0f ? p - 1.0f : p; }
// Starts at its peak: p = 0 gives 1, 0.25 gives 0, 0.5 gives -1 and 0.75 gives 0.
inline float triangle(float p) { return 2.0f * std::fabs(2.0f * p - 1.0f) - 1.0f; }
inline std::uint32_t lcg(std::uint32_t s) { return s * 1664525u + 1013904223u; }
inline float held_value(std::uint32_t s) { return float(s >> 9) / 8388607.0f - 1.0f; }

// A unit's envelope: glide toward 1 while it sounds, toward 0 afterwards.
inline float unit_env(float env, bool sounding, float attack, float release, float sr, Solar42UnitEnvCache& c) {
    const float target = sounding ? 1.0f : 0.0f;
    return target + (env - target) * solar42_unit_env_coeff(sounding, attack, release, sr, c);
}

}  // namespace

// After `time` seconds 1/e of the gap to the target is left. The floors of 2 and 5 ms keep the
// division finite, and no floored time equals the cache's initial -1, so the first call computes.
// The cache is keyed on time alone: a new sample rate needs a cleared cache.
float solar42_unit_env_coeff(bool sounding, float attack, float release, float sr, Solar42UnitEnvCache& c) {
    const float time = sounding ? std::max(attack, 0.002f) : std::max(release, 0.005f);
    float& cached_time = sounding ? c.attack_time : c.release_time;
    float& coeff = sounding ? c.attack_coeff : c.release_coeff;
    if (time != cached_time) {
        cached_time = time;
        coeff = std::exp(-1.0f / (time * sr));
    }
    return coeff;
}

const std::array<float, 8> kSolar42FootageTable = {1.0f / 128.0f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};

void Solar42Envelope::press() {
    gate = true;
    stage = 1;
}

void Solar42Envelope::let_go() {
    gate = false;
    if (stage != 0) stage = 4;
}

float Solar42Envelope::step(float sr) {
    switch (stage) {
        case 1:
            // The attack is a straight line, 8820 samples from 0 to 1 for 0.2 s at 44100 Hz, and
            // proportionally shorter from a higher starting level.
            level += 1.0f / (sr * std::max(attack, 0.001f));
            if (level >= 1.0f) {
                level = 1.0f;
                stage = 2;
            }
            break;
        case 2:
            if (decay != decay_cached) {
                decay_cached = decay;
                decay_coeff = std::exp(-1.0f / (sr * std::max(decay, 0.001f)));
            }
            level = sustain + (level - sustain) * decay_coeff;
            // The exponential only approaches sustain, so it is snapped there once close. From 1
            // to 0.7 with a decay of 0.5 s this takes ln(0.3 / 0.005), about 4.1 time constants or
            // 2 s.
            if (std::fabs(level - sustain) <= 0.005f) {
                level = sustain;
                stage = 3;
            }
            break;
        case 3:
            level = sustain;
            // let_go moves to release by itself; this catches a gate cleared directly through the
            // field.
            if (!gate) stage = 4;
            break;
        case 4:
            if (release != release_cached) {
                release_cached = release;
                release_coeff = std::exp(-1.0f / (sr * std::max(release, 0.001f)));
            }
            level *= release_coeff;
            if (level < 0.001f) {
                level = 0.0f;
                stage = 0;
            }
            break;
        default:
            break;
    }
    return level;
}

// The rotations hold the angle of one sample, so init must run again if the sample rate changes.
void Solar42DriftOsc::init(float rate, float sr) {
    drift_rate = rate;
    angle_step = rate / sr;
    const double step = double(angle_step);
    rot_c1 = std::cos(step);
    rot_s1 = std::sin(step);
    rot_c27 = std::cos(2.7 * step);
    rot_s27 = std::sin(2.7 * step);
    resync();
}

void Solar42DriftOsc::resync() {
    c1 = std::cos(double(drift_angle));
    s1 = std::sin(double(drift_angle));
    c27 = std::cos(2.7 * double(drift_angle));
    s27 = std::sin(2.7 * double(drift_angle));
}

[[gnu::always_inline]] inline float Solar42DriftOsc::drift() {
    // The angle moves a fraction of a radian per second: the two sinusoids of it are rotated
    // phasors rather than fresh sines, and are set again from the angle whenever it wraps.
    drift_angle += angle_step;
    if (drift_angle >= kTwoPi) {
        drift_angle -= kTwoPi;
        resync();
    } else {
        // Angle-sum formulas: both new values need the old pair, so neither is stored until both
        // are known.
        const double a = c1 * rot_c1 - s1 * rot_s1, b = s1 * rot_c1 + c1 * rot_s1;
        c1 = a;
        s1 = b;
        const double c = c27 * rot_c27 - s27 * rot_s27, d = s27 * rot_c27 + c27 * rot_s27;
        c27 = c;
        s27 = d;
    }
    return float(0.04 * c27 + 0.08 * s1);
}

[[gnu::always_inline]] inline float Solar42DriftOsc::step(float f0, float pitch_factor, float sr, float inv_sr) {
    // 2^(drift / 12) for a drift of at most 0.12 semitones, by its series to the third power.
    const float a = drift() * (0.69314718f / 12.0f);
    // The exponent a stays below 0.007, so the first term left out, a^4 / 24, is about 1e-10 and
    // lost in float rounding.
    const float drift_factor = 1.0f + a * (1.0f + 0.5f * a * (1.0f + a / 3.0f));
    // The upper limit also keeps dt at 0.45 or less, as wrap01 needs.
    const float f = std::clamp(f0 * drift_factor * pitch_factor, 10.0f, 0.45f * sr);
    const float dt = f * inv_sr;
    phase = wrap01(phase + dt);
    const float p = phase;
    // Only the saw jumps at the wrap and needs the poly_blep correction; the triangle is
    // continuous there.
    return 0.75f * (2.0f * p - 1.0f - dsp::poly_blep(p, dt)) + 0.25f * triangle(p);
}

float Solar42Bank::step(float x) { return step_factor(x, std::exp2(x)); }

bool Solar42Bank::advance_env() {
    env = unit_env(env, gate || latch, attack, release, sample_rate, coeffs);
    return !(env < 0.0001f);
}

float Solar42Bank::step_factor(float, float pitch_factor) {
    if (!advance_env()) return 0.0f;  // silent units do not advance
    const float inv_sr = 1.0f / sample_rate;
    float factor[5];
    factor[0] = pitch_factor;  // only the first oscillator follows the pitch input
    for (int i = 1; i < 5; ++i) factor[i] = 1.0f;
    float sum = 0.0f;
    // Unrolled so the five independent oscillators overlap in the pipeline.
#pragma GCC unroll 5
    for (int i = 0; i < 5; ++i) sum += oscs[std::size_t(i)].step(base_freq, factor[i], sample_rate, inv_sr);
    return env * 0.22f * sum * level;
}

bool Solar42DroneVoice::advance_env() {
    env = unit_env(env, gate || latch, attack, release, sample_rate, coeffs);
    return !(env < 0.0001f);
}

float Solar42DroneVoice::step(float m, bool trigger) {
    const float sr = sample_rate;
    if (!advance_env()) return 0.0f;
    // Fast mode speeds up the LFO and the pitch tenfold, but not the sample-and-hold clock.
    const float g = fast ? 10.0f : 1.0f;

    lfo_phase = wrap01(lfo_phase + g * mod_rate / sr);
    const float tri = triangle(lfo_phase);

    // Sample-and-hold clocked at the modulation rate or by a sequencer step.
    clock_phase += mod_rate / sr;
    bool clocked = false;
    if (clock_phase >= 1.0f) {
        clock_phase -= 1.0f;
        clocked = true;
    }
    // A clock tick and a trigger in the same frame draw one value, and a trigger leaves
    // clock_phase alone.
    if (clocked || trigger) {
        seed = lcg(seed);
        held = held_value(seed);
    }

    float f = std::clamp(g * freq, 0.5f, 0.45f * sr);
    // Deep modulation can push the factor below zero: depth 0.3 with m and tri at -1 and held at 0
    // gives 1 - 0.75 * 1.7 = -0.275, which the clamp turns into 1 Hz.
    f = std::clamp(f * (1.0f + 2.5f * depth * (m + 0.7f * tri + 0.3f * held)), 1.0f, 0.45f * sr);
    const float dt = f / sr;
    phase += dt;
    if (phase >= 1.0f) {
        phase -= 1.0f;
        // A divider of 0 acts as 1, and >= still fires when the divider is lowered below the
        // running count.
        if (++count >= std::max<std::uint32_t>(divider, 1)) {
            count = 0;
            sub = -sub;
        }
    }
    seed = lcg(seed);
    const float n = held_value(seed);
    const float p = phase;
    return env * (0.35f * sub + 0.5f * (2.0f * p - 1.0f - dsp::poly_blep(p, dt)) + depth * 0.15f * n) * level;
}

float Solar42FootageOsc::step(float a, bool& wrapped) {
    const float sr = sample_rate;
    if (a != pitch_cached) {  // the glided pitch settles, so this is mostly a lookup
        pitch_cached = a;
        factor_cached = std::exp2(a);
    }
    // The mask keeps the index inside the eight-entry table; the default footage of 4 plays
    // base_freq unchanged.
    const float f = std::clamp(kSolar42FootageTable[footage & 7u] * base_freq * factor_cached, 0.1f, 0.45f * sr);
    const float dt = f / sr;
    phase += dt;
    wrapped = phase >= 1.0f;
    if (wrapped) phase -= 1.0f;
    sub_phase = wrap01(sub_phase + dt / 2.0f);
    const float p = phase;
    float u;
    // For wave 1 blend fades from sine to triangle. Otherwise it scales the saw: full at 0, silent
    // at 0.5, inverted at 1.
    if (wave == 1) u = blend * triangle(p) + (1.0f - blend) * dsp::sin_turns(p);
    else u = (1.0f - 2.0f * blend) * (2.0f * p - 1.0f - dsp::poly_blep(p, dt));
    if (fold > 0.001f) u = 0.7f * fold * dsp::sin_radians((5.0f * fold + 1.0f) * u) + (1.0f - 0.7f * fold) * u;
    const float m = u + 0.35f * (sub_phase < 0.5f ? sub_level : -sub_level);
    return dsp::soft_clip(m);
}

// One unit of c is four octaves, so 0.25 doubles the cutoff.
float Solar42Filter::step(float x, float c) { return step_factor(x, std::exp2(4.0f * c)); }

float Solar42Filter::step_factor(float x, float cutoff_factor) {
    const float sr = sample_rate;
    const float fc = std::clamp(cutoff * cutoff_factor, 15.0f, 0.45f * sr);
    // tan(pi fc / sr) as a ratio of sines: fc / sr lies in (0, 0.45], a quarter turn at most.
    const float turns = 0.5f * fc / sr;
    // The sine in the denominator is the cosine of turns. The cap on g is reached near 0.248 of
    // the sample rate, so cutoffs above about 10.95 kHz at 44100 Hz sound alike.
    const float g = std::min(dsp::sin_turns(turns) / dsp::sin_turns(0.25f - turns), 0.99f);
    // Limiting resonance to 0.98 keeps the damping at 0.04 or more.
    const float k = 2.0f * (1.0f - std::clamp(resonance, 0.0f, 0.98f));
    // Solves for the high-pass output directly from the input and the two stored states; bp and lp
    // then follow from it, so the order of these lines matters.
    const float hp = (x - k * dsp::tanh_fast(1.3f * band) - low - g * band) / (1.0f + g * k + g * g);
    const float bp = band + g * hp;
    const float lp = low + g * bp;
    // Each integrator stores its output plus g times its input, ready for the next frame.
    band = bp + g * hp;
    low = lp + g * bp;
    switch (mode) {
        case 1: return bp;
        case 2: return hp;
        default: return lp;
    }
}

float Solar42Lfo::step() {
    phase = wrap01(phase + rate / sample_rate);
    return triangle(phase);
}

}  // namespace lyrabox
