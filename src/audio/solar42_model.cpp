#include "audio/solar42_model.h"

#include <algorithm>
#include <cmath>

#include "audio/dsp/poly_blep.h"
#include "audio/dsp/voice_lanes.h"
#include "audio/solar42_lanes.h"

namespace lyrabox {

namespace {

using solar42_lanes::abs4;
using solar42_lanes::blend;
using solar42_lanes::clamp4;
using solar42_lanes::held_values;
using solar42_lanes::select4;
using solar42_lanes::soft_clip4;
using solar42_lanes::UInt4;
using dsp::Float4;
using dsp::Int4;

constexpr float kHalfPi = 1.57079632679489662f;

struct BankSetup {
    float base;
    float rates[5];
};
constexpr BankSetup kBanks[kSolar42BankCount] = {
    {110.0f, {0.123f, 0.182f, 0.094f, 0.231f, 0.155f}},
    {220.0f, {0.141f, 0.194f, 0.118f, 0.237f, 0.185f}},
    {164.8f, {0.132f, 0.188f, 0.106f, 0.234f, 0.170f}},
    {329.6f, {0.126f, 0.184f, 0.098f, 0.232f, 0.160f}},
};

constexpr Solar42MixerChannel kMixer[kSolar42MixerChannels] = {
    {0.8f, -0.6f}, {0.8f, -0.3f}, {0.8f, -0.7f}, {0.8f, 0.0f},  {0.8f, -0.15f},
    {0.8f, 0.15f}, {0.8f, 0.0f},  {0.8f, 0.3f},  {0.8f, 0.6f}, {0.8f, 0.7f},
};

inline float sane_rate(float sr) { return (std::isfinite(sr) && sr > 1000.0f) ? sr : 44100.0f; }

// Solar42Filter::step_factor of the left and the right filter side by side, lanes 0 and 1: the
// same float operations in each lane, so the same results.
[[gnu::always_inline]] inline void step_filters(Solar42Filter& fl, Solar42Filter& fr, float xl, float xr,
                                                float factor_l, float factor_r, float& out_l, float& out_r) {
    using dsp::Float8;
    using dsp::Int8;
    const float srl = fl.sample_rate, srr = fr.sample_rate;
    const Float8 sr = {srl, srr, srl, srr, srl, srr, srl, srr};  // lanes 2..7 only keep the quotients finite
    const Float8 fc0 = Float8{fl.cutoff, fr.cutoff} * Float8{factor_l, factor_r};
    // std::clamp(fc0, 15, 0.45 sr), lane by lane.
    const Float8 top = 0.45f * sr;
    const Float8 fc = blend(fc0 < 15.0f, dsp::float8(15.0f), blend(top < fc0, top, fc0));
    const Float8 turns = 0.5f * fc / sr;
    const Float8 sines = dsp::sin_turns(__builtin_shufflevector(turns, 0.25f - turns, 0, 1, 8, 9, 2, 3, 10, 11));
    const Float8 ratio = sines / __builtin_shufflevector(sines, sines, 2, 3, 0, 1, 6, 7, 4, 5);
    const Float8 g = blend(0.99f < ratio, dsp::float8(0.99f), ratio);
    const Float8 res = {fl.resonance, fr.resonance};
    const Float8 k = 2.0f * (1.0f - blend(res < 0.0f, dsp::float8(0.0f),
                                                blend(0.98f < res, dsp::float8(0.98f), res)));
    const Float8 band = {fl.band, fr.band}, low = {fl.low, fr.low};
    // tanh_fast(1.3 band): its series lane-wise, the library form for a lane beyond it.
    const Float8 y = 1.3f * band;
    const Float8 y2 = y * y;
    Float8 p = dsp::float8(-1382.0f / 155925.0f);
    p = p * y2 + 62.0f / 2835.0f;
    p = p * y2 - 17.0f / 315.0f;
    p = p * y2 + 2.0f / 15.0f;
    p = p * y2 - 1.0f / 3.0f;
    Float8 t = y + y * y2 * p;
    const Int8 wide = ~(dsp::abs(y) < 0.4f);
    if (wide[0]) t[0] = dsp::tanh_fast(y[0]);
    if (wide[1]) t[1] = dsp::tanh_fast(y[1]);
    const Float8 hp = (Float8{xl, xr} - k * t - low - g * band) / (1.0f + g * k + g * g);
    const Float8 bp = band + g * hp;
    const Float8 lp = low + g * bp;
    const Float8 new_band = bp + g * hp, new_low = lp + g * bp;
    fl.band = new_band[0], fr.band = new_band[1];
    fl.low = new_low[0], fr.low = new_low[1];
    auto pick = [&](std::uint8_t mode, std::size_t l) { return mode == 1 ? bp[l] : (mode == 2 ? hp[l] : lp[l]); };
    out_l = pick(fl.mode, 0);
    out_r = pick(fr.mode, 1);
}

// What the drones' step takes from their settings, which hold over a block: lanes 0 and 1.
struct DroneSetup {
    Float4 sr, depth, lfo_step, clock_step, top, f0;
};
[[gnu::always_inline]] inline DroneSetup drone_setup(const std::array<Solar42DroneVoice, 2>& d) {
    const Solar42DroneVoice &a = d[0], &b = d[1];
    DroneSetup s;
    s.sr = Float4{a.sample_rate, b.sample_rate, a.sample_rate, b.sample_rate};
    const Float4 g = {a.fast ? 10.0f : 1.0f, b.fast ? 10.0f : 1.0f, 1.0f, 1.0f};
    const Float4 mod = {a.mod_rate, b.mod_rate, 0.0f, 0.0f};
    s.depth = Float4{a.depth, b.depth, 0.0f, 0.0f};
    s.lfo_step = g * mod / s.sr;
    s.clock_step = mod / s.sr;
    s.top = 0.45f * s.sr;
    s.f0 = clamp4(g * Float4{a.freq, b.freq}, dsp::float4(0.5f), s.top);
    return s;
}

// Solar42DroneVoice::step of both drone voices side by side, lanes 0 and 1 (modulated by m0 and
// m1): the same float operations in each lane, so the same results.
// Their envelopes have taken this frame's step already; run0 and run1 say which sound.
[[gnu::always_inline]] inline void step_drones(std::array<Solar42DroneVoice, 2>& d, const DroneSetup& s, float m0,
                                               float m1, bool trigger, bool run0, bool run1, float& out0, float& out1) {
    Solar42DroneVoice &a = d[0], &b = d[1];
    out0 = out1 = 0.0f;
    if (!run0 && !run1) return;
    const Int4 run = {run0 ? -1 : 0, run1 ? -1 : 0, 0, 0};
    const Float4 sr = s.sr, depth = s.depth;

    Float4 lfo = Float4{a.lfo_phase, b.lfo_phase} + s.lfo_step;
    lfo = select4(lfo >= 1.0f, lfo - 1.0f, lfo);
    const Float4 tri = 2.0f * abs4(2.0f * lfo - 1.0f) - 1.0f;

    // Sample-and-hold clocked at the modulation rate or by a sequencer step.
    Float4 clock = Float4{a.clock_phase, b.clock_phase} + s.clock_step;
    const Int4 clocked = clock >= 1.0f;
    clock = select4(clocked, clock - 1.0f, clock);
    const Int4 hit = trigger ? Int4{-1, -1, -1, -1} : clocked;
    const UInt4 seed0 = {a.seed, b.seed, 0u, 0u};
    UInt4 seed1 = seed0;
    Float4 held = {a.held, b.held, 0.0f, 0.0f};
    if (hit[0] | hit[1]) {  // a new value held only at a clock or a step
        seed1 = select4(hit, seed0 * 1664525u + 1013904223u, seed0);
        held = select4(hit, held_values(seed1), held);
    }

    const Float4 top = s.top;
    Float4 f = s.f0;
    f = clamp4(f * (1.0f + 2.5f * depth * (Float4{m0, m1} + 0.7f * tri + 0.3f * held)), dsp::float4(1.0f), top);
    const Float4 dt = f / sr;
    Float4 p = Float4{a.phase, b.phase} + dt;
    const Int4 wrapped = p >= 1.0f;
    p = select4(wrapped, p - 1.0f, p);
    const UInt4 seed2 = seed1 * 1664525u + 1013904223u;
    const Float4 n = held_values(seed2);
    // poly_blep, lane by lane: zero away from the wrap, for a non-positive step and for NaN.
    const Int4 near_start = (p < dt) & (dt > 0.0f), near_end = (p > 1.0f - dt) & (dt > 0.0f) & ~near_start;
    Float4 blep = dsp::float4(0.0f);
    if (near_start[0] | near_start[1] | near_end[0] | near_end[1]) {
        const Float4 t0 = p / dt, t1 = (p - 1.0f) / dt;
        blep = select4(near_start, 2.0f * t0 - t0 * t0 - 1.0f, dsp::masked(near_end, t1 * t1 + 2.0f * t1 + 1.0f));
    }

    Solar42DroneVoice* v[2] = {&a, &b};
    float sub[2] = {a.sub, b.sub};
    for (std::size_t l = 0; l < 2; ++l) {
        if (!run[l]) continue;
        Solar42DroneVoice& x = *v[l];
        x.lfo_phase = lfo[l];
        x.clock_phase = clock[l];
        x.held = held[l];
        x.phase = p[l];
        x.seed = seed2[l];
        if (wrapped[l] && ++x.count >= std::max<std::uint32_t>(x.divider, 1)) {
            x.count = 0;
            x.sub = -x.sub;
        }
        sub[l] = x.sub;
    }
    const Float4 env = {a.env, b.env}, level = {a.level, b.level};
    const Float4 out = env * (0.35f * Float4{sub[0], sub[1]} + 0.5f * (2.0f * p - 1.0f - blep) + depth * 0.15f * n) * level;
    if (run0) out0 = out[0];
    if (run1) out1 = out[1];
}

// Solar42FootageOsc::step of footage A (lane 0) and B (lane 1), B hard-synced by A's wrap: the same
// float operations in each lane, so the same results.
[[gnu::always_inline]] inline void step_footage(Solar42FootageOsc& a, Solar42FootageOsc& b, float pitch_a, float pitch_b,
                                                float& out_a, float& out_b) {
    Solar42FootageOsc* o[2] = {&a, &b};
    const float pitch[2] = {pitch_a, pitch_b};
    for (std::size_t l = 0; l < 2; ++l)
        if (pitch[l] != o[l]->pitch_cached) {  // the glided pitch settles, so this is mostly a lookup
            o[l]->pitch_cached = pitch[l];
            o[l]->factor_cached = std::exp2(pitch[l]);
        }
    const Float4 sr = {a.sample_rate, b.sample_rate, a.sample_rate, b.sample_rate};
    const Float4 f = clamp4(Float4{kSolar42FootageTable[a.footage & 7u], kSolar42FootageTable[b.footage & 7u]} *
                                Float4{a.base_freq, b.base_freq} * Float4{a.factor_cached, b.factor_cached},
                            dsp::float4(0.1f), 0.45f * sr);
    const Float4 dt = f / sr;
    const float pa = a.phase + dt[0];
    const bool wrapped = pa >= 1.0f;
    a.phase = wrapped ? pa - 1.0f : pa;
    if (wrapped) b.phase = 0.0f;
    b.phase += dt[1];
    if (b.phase >= 1.0f) b.phase -= 1.0f;
    Float4 sub = Float4{a.sub_phase, b.sub_phase} + dt / 2.0f;
    sub = select4(sub >= 1.0f, sub - 1.0f, sub);
    a.sub_phase = sub[0];
    b.sub_phase = sub[1];
    const Float4 p = {a.phase, b.phase, 0.0f, 0.0f};
    const Float4 blend = {a.blend, b.blend, 0.0f, 0.0f};

    // The saw, band-limited by poly_blep (zero away from the wrap, for a non-positive step and NaN).
    const Int4 near_start = (p < dt) & (dt > 0.0f), near_end = (p > 1.0f - dt) & (dt > 0.0f) & ~near_start;
    Float4 blep = dsp::float4(0.0f);
    if (near_start[0] | near_start[1] | near_end[0] | near_end[1]) {
        const Float4 t0 = p / dt, t1 = (p - 1.0f) / dt;
        blep = select4(near_start, 2.0f * t0 - t0 * t0 - 1.0f, dsp::masked(near_end, t1 * t1 + 2.0f * t1 + 1.0f));
    }
    Float4 u = (1.0f - 2.0f * blend) * (2.0f * p - 1.0f - blep);
    for (std::size_t l = 0; l < 2; ++l)
        if (o[l]->wave == 1) u[l] = blend[l] * (2.0f * std::fabs(2.0f * p[l] - 1.0f) - 1.0f) + (1.0f - blend[l]) * dsp::sin_turns(p[l]);
    for (std::size_t l = 0; l < 2; ++l) {
        const float fold = o[l]->fold;
        if (fold > 0.001f) u[l] = 0.7f * fold * dsp::sin_radians((5.0f * fold + 1.0f) * u[l]) + (1.0f - 0.7f * fold) * u[l];
    }
    const Float4 sub_level = {a.sub_level, b.sub_level, 0.0f, 0.0f};
    const Float4 m = u + 0.35f * select4(sub < 0.5f, sub_level, -sub_level);
    const Float4 y = soft_clip4(m);
    out_a = y[0];
    out_b = y[1];
}

}  // namespace

Solar42Model::Solar42Model(float sr_in) : sample_rate(sane_rate(sr_in)), effects(sane_rate(sr_in)) {
    const float sr = sample_rate;
    for (int p = 0; p < kSolar42PlateCount; ++p) plates[std::size_t(p)].offset = float(p);
    for (int u = 0; u < kSolar42BankCount; ++u) {
        Solar42Bank& b = banks[std::size_t(u)];
        b.base_freq = kBanks[u].base;
        b.sample_rate = sr;
        for (int i = 0; i < 5; ++i) b.oscs[std::size_t(i)].init(kBanks[u].rates[i], sr);
    }
    drones[0].freq = 130.8f;
    drones[0].seed = 12345;
    drones[1].freq = 196.0f;
    drones[1].seed = 67890;
    for (auto& d : drones) d.sample_rate = sr;
    filter_left.sample_rate = filter_right.sample_rate = sr;
    lfo1.sample_rate = lfo2.sample_rate = sr;
    lfo1.rate = 0.35f;
    lfo2.rate = 0.22f;
    footage_a.sample_rate = footage_b.sample_rate = sr;
    footage_a.footage = 4;
    footage_b.footage = 3;
    dc_pole_ = std::exp(-2.0f * 3.14159265f * 5.0f / sr);
    for (int c = 0; c < kSolar42MixerChannels; ++c) {
        mixer[std::size_t(c)] = kMixer[c];
        // Constant-power pan.
        const float q = (kMixer[c].pan + 1.0f) / 2.0f;
        gain_l_[std::size_t(c)] = kMixer[c].level * std::sin((1.0f - q) * kHalfPi);
        gain_r_[std::size_t(c)] = kMixer[c].level * std::sin(q * kHalfPi);
        gain_lr_[std::size_t(c)] = Float4{gain_l_[std::size_t(c)], gain_r_[std::size_t(c)], 0.0f, 0.0f};
    }
    glide_pitch_coeff_ = std::exp(-1.0f / (std::max(glide_time, 0.001f) * sr));
    glide_pressure_coeff_ = std::exp(-1.0f / (0.015f * sr));
}

// --- commands ---------------------------------------------------------------------------------

void Solar42Model::plate_on(std::size_t plate, float lvl) {
    if (plate < plates.size()) {
        Solar42Plate& p = plates[plate];
        p.down = true;
        p.level = std::isfinite(lvl) ? std::clamp(lvl, 0.0f, 1.0f) : 0.0f;
        pitch_target = p.offset / 12.0f + float(octave);
    }
    env1.press();
    env2.press();
}

void Solar42Model::plate_off(std::size_t plate) {
    if (plate < plates.size()) {
        plates[plate].down = false;
        plates[plate].level = 0.0f;
    }
    const bool any_down = std::any_of(plates.begin(), plates.end(), [](const Solar42Plate& p) { return p.down; });
    if (!any_down) release_envelopes();
}

void Solar42Model::gate_on(std::size_t unit) {
    if (unit < kSolar42BankCount) banks[unit].gate = true;
    else if (unit < kSolar42UnitCount) drones[unit - kSolar42BankCount].gate = true;
}

void Solar42Model::gate_off(std::size_t unit) {
    if (unit < kSolar42BankCount) banks[unit].gate = false;
    else if (unit < kSolar42UnitCount) drones[unit - kSolar42BankCount].gate = false;
}

void Solar42Model::toggle_latch(std::size_t unit) {
    if (unit < kSolar42BankCount) banks[unit].latch = !banks[unit].latch;
    else if (unit < kSolar42UnitCount) drones[unit - kSolar42BankCount].latch = !drones[unit - kSolar42BankCount].latch;
}

bool Solar42Model::unit_gate(std::size_t unit) const {
    if (unit < kSolar42BankCount) return banks[unit].gate;
    return unit < kSolar42UnitCount && drones[unit - kSolar42BankCount].gate;
}
bool Solar42Model::unit_latch(std::size_t unit) const {
    if (unit < kSolar42BankCount) return banks[unit].latch;
    return unit < kSolar42UnitCount && drones[unit - kSolar42BankCount].latch;
}
float Solar42Model::unit_env(std::size_t unit) const {
    if (unit < kSolar42BankCount) return banks[unit].env;
    return unit < kSolar42UnitCount ? drones[unit - kSolar42BankCount].env : 0.0f;
}

void Solar42Model::set_joystick(float x, float y) {
    if (std::isfinite(x)) joystick_x = std::clamp(x, -1.0f, 1.0f);
    if (std::isfinite(y)) joystick_y = std::clamp(y, -1.0f, 1.0f);
}

void Solar42Model::note_on(std::uint8_t note, std::uint8_t velocity) {
    pitch_target = (float(note) - 60.0f) / 12.0f;
    pressure = std::clamp(float(velocity) / 127.0f, 0.1f, 1.0f);
    env1.press();
    env2.press();
}

void Solar42Model::note_off(std::uint8_t) { release_envelopes(); }

void Solar42Model::all_notes_off() {
    release_envelopes();
    for (auto& p : plates) {
        p.down = false;
        p.level = 0.0f;
    }
}

void Solar42Model::release_envelopes() {
    env1.let_go();
    env2.let_go();
}

void Solar42Model::set_level(float value) {
    if (std::isfinite(value)) level = std::clamp(value, 0.0f, 1.5f);
}

void Solar42Model::set_pitch_mix(float semitones, float m) {
    if (std::isfinite(semitones)) pitch = std::clamp(semitones, -24.0f, 24.0f);
    if (std::isfinite(m)) mix = std::clamp(m, 0.0f, 1.0f);
}

void Solar42Model::set_switches(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
    switches = {first, second, third};
}

void Solar42Model::set_filters(std::size_t left_mode, std::size_t right_mode) {
    if (left_mode <= 2) filter_left.mode = std::uint8_t(left_mode);
    if (right_mode <= 2) filter_right.mode = std::uint8_t(right_mode);
}

// Applies from the next plate press, as a real octave switch does.
void Solar42Model::set_octave(std::int32_t plate_octave) { octave = std::clamp(plate_octave, -3, 3); }

// --- one frame --------------------------------------------------------------------------------

void Solar42Model::render_frame(float& out_left, float& out_right) {
    struct Units {
        Solar42Model& m;
        float plate_level;
        DroneSetup drones_setup;
        // The four banks one after another; with the third switch unit 0 modulates unit 2's pitch.
        Float4 banks(float P, float up) {
            const float u0 = m.banks[0].step_factor(P, up);
            const float u2 = m.switches[2] ? m.banks[2].step(P + 0.35f * u0) : m.banks[2].step_factor(P, up);
            const float u1 = m.banks[1].step_factor(P, up);
            const float u3 = m.banks[3].step_factor(P, up);
            return Float4{u0, u1, u2, u3};
        }
        void lfos(float& o1, float& o2) {
            o1 = m.lfo1.step();
            o2 = m.lfo2.step();
        }
        void drone_envs(bool& run0, bool& run1) {
            run0 = m.drones[0].advance_env();
            run1 = m.drones[1].advance_env();
        }
    } units{*this, held_plate_level(), drone_setup(drones)};
    frame(units, out_left, out_right);
}

float Solar42Model::held_plate_level() const {
    float level = 0.0f;
    for (const auto& p : plates)
        if (p.down) level = std::max(level, p.level);
    return level;
}

template <class Units>
[[gnu::always_inline]] inline bool Solar42Model::frame(Units& units, float& out_left, float& out_right) {
    const float sr = sample_rate;

    // Touch-plate pressure and the glided pitch of the footage oscillators.
    const float plate_level = units.plate_level;
    pitch_current = pitch_target + (pitch_current - pitch_target) * glide_pitch_coeff_;
    pressure = plate_level + (pressure - plate_level) * glide_pressure_coeff_;

    // Step sequencer.
    step_phase += step_rate / sr;
    bool trigger = false;
    if (step_phase >= 1.0f) {
        step_phase -= 1.0f;
        step_index = (step_index + 1) % kSolar42StepCount;
        trigger = true;
    }
    const float v = steps[step_index % kSolar42StepCount];

    float o1, o2;
    units.lfos(o1, o2);
    const float jx = joystick_x, jy = joystick_y;
    const float e1 = env1.step(sr), e2 = env2.step(sr);

    // Oscillator banks; with the third switch unit 0 modulates unit 2's pitch.
    const float P = pitch / 12.0f + 0.2f * v + 0.1f * o1 + 0.1f * jx;
    const float up = std::exp2(P);
    const Float4 u = units.banks(P, up);
    const float u0 = u[0], u1 = u[1], u2 = u[2], u3 = u[3];

    // Drone voices, cross-modulated by the LFOs and clocked by the sequencer.
    float u4, u5;
    bool run4, run5;
    units.drone_envs(run4, run5);
    step_drones(drones, units.drones_setup, o2, o1, trigger, run4, run5, u4, u5);

    // Footage oscillators; A hard-syncs B.
    float a, b;
    step_footage(footage_a, footage_b, pitch_current + 0.2f * jy + pitch / 12.0f, pitch_current + 0.1f * v + pitch / 12.0f,
                 a, b);
    const float a_env = (0.85f * e1 + 0.15f * pressure) * a;
    const float b_env = (0.85f * e2 + 0.15f * pressure) * b;

    // Ten-channel mixer (channels 4 and 7 have no source; the first switch mutes channel 1).
    // Left and right side by side (lanes 0 and 1), each summed channel by channel as one would.
    const float src[kSolar42MixerChannels] = {switches[0] ? 0.0f : u0, u2, u4, 0.0f, a_env, b_env, 0.0f, u1, u3, u5};
    Float4 sum = dsp::float4(0.0f);
#pragma GCC unroll 10
    for (std::size_t c = 0; c < kSolar42MixerChannels; ++c) sum += dsp::float4(src[c]) * gain_lr_[c];
    const float left = sum[0], right = sum[1];

    // Filter pair, swept by the first LFO and the joystick.
    const float cl = 0.2f * o1 + 0.3f * jy;
    const float cr = filters_linked ? cl : 0.2f * o2 - 0.3f * jy;
    const float mod_l = std::exp2(4.0f * cl);
    const float mod_r = filters_linked ? mod_l : std::exp2(4.0f * cr);
    float dry_l, dry_r;
    step_filters(filter_left, filter_right, left, right, mod_l, mod_r, dry_l, dry_r);

    float wet_l = 0.0f, wet_r = 0.0f;
    effects.process(dry_l, dry_r, o2, jx, jy, wet_l, wet_r);
    effects.advance();

    const float lv = std::clamp(level, 0.0f, 1.5f), mx = std::clamp(mix, 0.0f, 1.0f);
    const float am = effects.amount;
    const float l = lv * (dry_l * (1.0f - 0.5f * mx) + mx * effects.wet_gain * ((1.0f - am) * dry_l + am * wet_l));
    const float r = lv * (dry_r * (1.0f - 0.5f * mx) + mx * effects.wet_gain * ((1.0f - am) * dry_r + am * wet_r));
    if (!std::isfinite(l) || !std::isfinite(r)) {
        reset_after_fault();
        return true;
    }
    const float hl = l - dc_in_l_ + dc_pole_ * dc_out_l_;
    const float hr = r - dc_in_r_ + dc_pole_ * dc_out_r_;
    dc_in_l_ = l;
    dc_in_r_ = r;
    dc_out_l_ = hl;
    dc_out_r_ = hr;
    out_left += hl;
    out_right += hr;
    return false;
}

namespace {

using dsp::Double4;
using dsp::Float8;
using dsp::Int8;
using dsp::Long4;

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr std::size_t kOscs = kSolar42BankCount * 5;  // lane j: bank j / 5, oscillator j % 5
constexpr std::size_t kFloatGroups = 3, kDoubleGroups = 5;

// The banks' twenty drifting oscillators side by side: each lane takes exactly the steps of
// Solar42DriftOsc::step, the drift's phasors in double lanes. A silent bank's oscillators do not
// advance, as in Solar42Bank::step_factor.
struct BankLanes {
    Float8 angle[kFloatGroups], angle_step[kFloatGroups], phase[kFloatGroups], base[kFloatGroups];
    Double4 c1[kDoubleGroups], s1[kDoubleGroups], c27[kDoubleGroups], s27[kDoubleGroups];
    Double4 rc1[kDoubleGroups], rs1[kDoubleGroups], rc27[kDoubleGroups], rs27[kDoubleGroups];
    float sample_rate = 44100.0f;

    static Solar42DriftOsc& osc(std::array<Solar42Bank, kSolar42BankCount>& banks, std::size_t j) {
        return banks[j / 5].oscs[j % 5];
    }

    void load(std::array<Solar42Bank, kSolar42BankCount>& banks) {
        for (std::size_t j = 0; j < kFloatGroups * 8; ++j) {
            const std::size_t g = j / 8, l = j % 8;
            if (j >= kOscs) {
                angle[g][l] = angle_step[g][l] = phase[g][l] = base[g][l] = 0.0f;
                continue;
            }
            const Solar42DriftOsc& o = osc(banks, j);
            angle[g][l] = o.drift_angle;
            angle_step[g][l] = o.angle_step;
            phase[g][l] = o.phase;
            base[g][l] = banks[j / 5].base_freq;
        }
        for (std::size_t j = 0; j < kOscs; ++j) {
            const std::size_t g = j / 4, l = j % 4;
            const Solar42DriftOsc& o = osc(banks, j);
            c1[g][l] = o.c1, s1[g][l] = o.s1, c27[g][l] = o.c27, s27[g][l] = o.s27;
            rc1[g][l] = o.rot_c1, rs1[g][l] = o.rot_s1, rc27[g][l] = o.rot_c27, rs27[g][l] = o.rot_s27;
        }
        sample_rate = banks[0].sample_rate;
    }
    void store(std::array<Solar42Bank, kSolar42BankCount>& banks) const {
        for (std::size_t j = 0; j < kOscs; ++j) {
            Solar42DriftOsc& o = osc(banks, j);
            o.drift_angle = angle[j / 8][j % 8];
            o.phase = phase[j / 8][j % 8];
            const std::size_t g = j / 4, l = j % 4;
            o.c1 = c1[g][l], o.s1 = s1[g][l], o.c27 = c27[g][l], o.s27 = s27[g][l];
        }
    }
    void reset_phases() {
        for (auto& p : phase) p = dsp::float8(0.0f);
    }

    // The lanes that run this frame: those of the sounding banks (`run`, as float and double lane
    // masks) and among them those whose phase moves (all but `held`).
    struct Masks {
        Int8 run[kFloatGroups], moves[kFloatGroups];
        Long4 run_d[kDoubleGroups];
    };
    static Masks masks(const bool (&sounding)[kSolar42BankCount], std::size_t held) {
        Masks m;
        for (std::size_t j = 0; j < kFloatGroups * 8; ++j) {
            const bool run = j < kOscs && sounding[j / 5];
            m.run[j / 8][j % 8] = run ? -1 : 0;
            m.moves[j / 8][j % 8] = run && j != held ? -1 : 0;
        }
        for (std::size_t g = 0; g < kDoubleGroups; ++g) {
            Long4 lo, hi;
            dsp::double_masks(m.run[g / 2], lo, hi);
            m.run_d[g] = g % 2 == 0 ? lo : hi;
        }
        return m;
    }

    // The drift of one frame of the lanes in `m`, its values (as floats, lane j at dst[j]) written to
    // dst. The angle moves a fraction of a radian per second; the two sinusoids of it are rotated
    // phasors, set again from the angle whenever it wraps (rarely: every half minute).
    [[gnu::always_inline]] void drift_frame(const Masks& m, float* dst) {
        Int8 wrap[kFloatGroups];
        for (std::size_t g = 0; g < kFloatGroups; ++g) {
            const Float8 a = angle[g] + angle_step[g];
            wrap[g] = m.run[g] & (a >= kTwoPi);
            angle[g] = blend(m.run[g], blend(wrap[g], a - kTwoPi, a), angle[g]);
        }
        for (std::size_t g = 0; g < kDoubleGroups; ++g) {
            const Double4 a = c1[g] * rc1[g] - s1[g] * rs1[g], b = s1[g] * rc1[g] + c1[g] * rs1[g];
            const Double4 c = c27[g] * rc27[g] - s27[g] * rs27[g], d = s27[g] * rc27[g] + c27[g] * rs27[g];
            c1[g] = blend(m.run_d[g], a, c1[g]);
            s1[g] = blend(m.run_d[g], b, s1[g]);
            c27[g] = blend(m.run_d[g], c, c27[g]);
            s27[g] = blend(m.run_d[g], d, s27[g]);
        }
        if (dsp::any_lane(wrap[0] | wrap[1] | wrap[2])) {
            for (std::size_t j = 0; j < kOscs; ++j) {
                if (!wrap[j / 8][j % 8]) continue;
                const std::size_t g = j / 4, l = j % 4;
                const double angle_d = double(angle[j / 8][j % 8]);
                c1[g][l] = std::cos(angle_d);
                s1[g][l] = std::sin(angle_d);
                c27[g][l] = std::cos(2.7 * angle_d);
                s27[g][l] = std::sin(2.7 * angle_d);
            }
        }
        for (std::size_t g = 0; g < kDoubleGroups; ++g) {
            const dsp::Float4 v = __builtin_convertvector(0.04 * c27[g] + 0.08 * s1[g], dsp::Float4);
            __builtin_memcpy(dst + 4 * g, &v, sizeof v);
        }
    }

    // drift_frame over frames [0, n) of a run whose masks hold throughout, dst of frame i at
    // dst + i * stride. The angles go first; a run in which one wraps takes its frames one by one,
    // the others take each double group's phasors through all the frames in registers.
    template <std::size_t G0, std::size_t G1, bool kAll>
    [[gnu::always_inline]] void rotate_run(const Masks& m, std::size_t n, float* dst, std::size_t stride) {
        constexpr std::size_t G = G1 - G0;
        Double4 a1[G], b1[G], a27[G], b27[G];
        for (std::size_t k = 0; k < G; ++k) a1[k] = c1[G0 + k], b1[k] = s1[G0 + k], a27[k] = c27[G0 + k], b27[k] = s27[G0 + k];
        for (std::size_t i = 0; i < n; ++i) {
#pragma GCC unroll 3
            for (std::size_t k = 0; k < G; ++k) {
                const std::size_t g = G0 + k;
                const Double4 a = a1[k] * rc1[g] - b1[k] * rs1[g], b = b1[k] * rc1[g] + a1[k] * rs1[g];
                const Double4 c = a27[k] * rc27[g] - b27[k] * rs27[g], d = b27[k] * rc27[g] + a27[k] * rs27[g];
                if constexpr (kAll) {  // every lane runs
                    a1[k] = a, b1[k] = b, a27[k] = c, b27[k] = d;
                } else {
                    a1[k] = blend(m.run_d[g], a, a1[k]);
                    b1[k] = blend(m.run_d[g], b, b1[k]);
                    a27[k] = blend(m.run_d[g], c, a27[k]);
                    b27[k] = blend(m.run_d[g], d, b27[k]);
                }
                const dsp::Float4 v = __builtin_convertvector(0.04 * a27[k] + 0.08 * b1[k], dsp::Float4);
                __builtin_memcpy(dst + i * stride + 4 * g, &v, sizeof v);
            }
        }
        for (std::size_t k = 0; k < G; ++k) c1[G0 + k] = a1[k], s1[G0 + k] = b1[k], c27[G0 + k] = a27[k], s27[G0 + k] = b27[k];
    }
    [[gnu::always_inline]] void drift_run(const Masks& m, std::size_t n, float* dst, std::size_t stride) {
        Float8 a[kFloatGroups] = {angle[0], angle[1], angle[2]};
        Int8 wrapped = Int8{0, 0, 0, 0, 0, 0, 0, 0};
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t g = 0; g < kFloatGroups; ++g) {
                const Float8 x = a[g] + angle_step[g];
                const Int8 wrap = m.run[g] & (x >= kTwoPi);
                wrapped |= wrap;
                a[g] = blend(m.run[g], x, a[g]);
            }
        if (solar42_lanes::any8(wrapped)) {
            for (std::size_t i = 0; i < n; ++i) drift_frame(m, dst + i * stride);
            return;
        }
        for (std::size_t g = 0; g < kFloatGroups; ++g) angle[g] = a[g];
        Long4 all = m.run_d[0];
        for (std::size_t g = 1; g < kDoubleGroups; ++g) all &= m.run_d[g];
        if ((all[0] & all[1] & all[2] & all[3]) != 0) {
            rotate_run<0, 3, true>(m, n, dst, stride);
            rotate_run<3, kDoubleGroups, true>(m, n, dst, stride);
        } else {
            rotate_run<0, 3, false>(m, n, dst, stride);
            rotate_run<3, kDoubleGroups, false>(m, n, dst, stride);
        }
    }

    // 2^(drift / 12) for a drift of at most 0.12 semitones, by its series to the third power.
    [[gnu::always_inline]] static Float8 drift_factor_of(const float* drift) {
        Float8 dv;
        __builtin_memcpy(&dv, drift, sizeof dv);
        const Float8 a = dv * (0.69314718f / 12.0f);
        return 1.0f + a * (1.0f + 0.5f * a * (1.0f + a / 3.0f));
    }

    // One frame of the lanes in `m` (their drift factors worked out already): their outputs. The
    // held lane does not move: its pitch factor is known afterwards.
    [[gnu::always_inline]] void step(const Masks& m, const Float8 (&factor)[kFloatGroups],
                                     const Float8 (&drift_factor)[kFloatGroups], Float8 (&out)[kFloatGroups]) {
        const float sr = sample_rate, inv_sr = 1.0f / sr;
        for (std::size_t g = 0; g < kFloatGroups; ++g) {
            const Float8 f = dsp::clamp(base[g] * drift_factor[g] * factor[g], 10.0f, 0.45f * sr);
            const Float8 dt = f * inv_sr;
            Float8 p = phase[g] + dt;
            p = blend(p >= 1.0f, p - 1.0f, p);
            phase[g] = blend(m.moves[g], p, phase[g]);
            const Float8 q = phase[g];
            // poly_blep, lane by lane (dt is positive here: f is at least 10 Hz); it is zero away from
            // the wrap, so the quotients are only worked out when a running lane is near it.
            const Int8 near_end = q > 1.0f - dt, near_start = q < dt;
            Float8 blep = dsp::float8(0.0f);
            if (solar42_lanes::any8(m.run[g] & (near_end | near_start))) {
                const Float8 t0 = q / dt, t1 = (q - 1.0f) / dt;
                blep = dsp::masked(near_end, t1 * t1 + 2.0f * t1 + 1.0f);
                blep = blend(near_start, 2.0f * t0 - t0 * t0 - 1.0f, blep);
            }
            const Float8 x = 2.0f * q - 1.0f;
            const Float8 tri = 2.0f * dsp::abs(2.0f * q - 1.0f) - 1.0f;
            out[g] = 0.75f * (x - blep) + 0.25f * tri;
        }
    }
};

}  // namespace

LYRABOX_AVX2_CLONES void Solar42Model::render_block(float* left, float* right, std::size_t frames) {
    BankLanes lanes;
    lanes.load(banks);
    const float inv_sr = 1.0f / sample_rate;
    // The switches hold over the block; which banks sound may change from frame to frame.
    const bool modulated = switches[2] != 0;
    BankLanes::Masks masks;
    unsigned masks_key = ~0u;

    // The six units' envelopes side by side (lanes 0..3 the banks, 4 and 5 the drones): each unit's
    // gate, latch and times hold over the block, so its glide target and factor do too.
    Float8 env = dsp::float8(0.0f), target = dsp::float8(0.0f), coeff = dsp::float8(0.0f);
    for (std::size_t u = 0; u < kSolar42UnitCount; ++u) {
        const bool on = unit_gate(u) || unit_latch(u);
        target[u] = on ? 1.0f : 0.0f;
        if (u < kSolar42BankCount) {
            Solar42Bank& b = banks[u];
            env[u] = b.env;
            coeff[u] = solar42_unit_env_coeff(on, b.attack, b.release, b.sample_rate, b.coeffs);
        } else {
            Solar42DroneVoice& d = drones[u - kSolar42BankCount];
            env[u] = d.env;
            coeff[u] = solar42_unit_env_coeff(on, d.attack, d.release, d.sample_rate, d.coeffs);
        }
    }

    // Per chunk of frames, ahead of them: the units' envelopes (they follow only their glide), the
    // banks' sounding sets, and the drift factors of the frames' oscillators (the drift follows
    // only the time and which banks sound).
    constexpr std::size_t kChunk = 64, kStride = kFloatGroups * 8;
    Float8 envs[kChunk];
    unsigned keys[kChunk];
    alignas(32) float drift[kChunk][kStride];
    for (auto& d : drift) d[20] = d[21] = d[22] = d[23] = 0.0f;  // the lanes past the twenty
    static_assert(kStride == 24 && kOscs == 20);
    Float8 drift_factor[kChunk][kFloatGroups];
    Float4 lfo_values[kChunk];  // {lfo1, lfo2}

    struct Units {
        float plate_level;  // the plates hold over the block
        const Float8* envs;
        const unsigned* keys;
        const Float8 (*drift_factor)[kFloatGroups];
        const Float4* lfo_values;
        std::size_t i;  // the frame of the chunk
        Float8 env;
        Int8 sounds;
        std::array<Solar42Bank, kSolar42BankCount>& bank_set;
        std::array<Solar42DroneVoice, 2>& drones;
        BankLanes& lanes;
        BankLanes::Masks& masks;
        unsigned& masks_key;
        bool modulated;
        float inv_sr, sample_rate;
        DroneSetup drones_setup;  // the drones' settings hold over the block

        // The four banks at once; with the third switch unit 2's first oscillator follows unit 0's
        // output of the same frame, so it takes its step after the others.
        [[gnu::always_inline]] Float4 banks(float P, float up) {
            env = envs[i];  // Solar42Bank::advance_env, lane by lane
            sounds = ~(env < 0.0001f);
            const unsigned key = keys[i];
            if (key != masks_key) {
                bool sounding[kSolar42BankCount];
                for (std::size_t b = 0; b < kSolar42BankCount; ++b) sounding[b] = (key >> b) & 1u;
                masks = BankLanes::masks(sounding, modulated ? 10 : kOscs);
                masks_key = key;
            }
            const bool sounding2 = (key >> 2) & 1u, sounding0 = key & 1u;
            // The first oscillator of each bank (lanes 0, 5, 10 and 15) follows the pitch input.
            const Float8 factor[kFloatGroups] = {
                blend(Int8{-1, 0, 0, 0, 0, -1, 0, 0}, dsp::float8(up), dsp::float8(1.0f)),
                blend(Int8{0, 0, -1, 0, 0, 0, 0, -1}, dsp::float8(up), dsp::float8(1.0f)), dsp::float8(1.0f)};
            static_assert(kOscs == 20 && kFloatGroups == 3, "the lanes of the first oscillators");
            Float8 out[kFloatGroups];
            const Float8(&df)[kFloatGroups] = drift_factor[i];
            ++i;
            lanes.step(masks, factor, df, out);
            if (modulated && sounding2) {
                // Unit 2's first oscillator: its drift advanced with the others; its pitch follows unit 0.
                float sum0 = 0.0f;
                for (std::size_t k = 0; k < 5; ++k) sum0 += out[k / 8][k % 8];
                const float u0 = sounding0 ? env[0] * 0.22f * sum0 * bank_set[0].level : 0.0f;
                const float pitch_factor = std::exp2(P + 0.35f * u0);
                const float f = std::clamp(bank_set[2].base_freq * df[1][2] * pitch_factor, 10.0f, 0.45f * sample_rate);
                const float dt = f * inv_sr;
                float p = lanes.phase[1][2] + dt;
                if (p >= 1.0f) p -= 1.0f;
                lanes.phase[1][2] = p;
                out[1][2] = 0.75f * (2.0f * p - 1.0f - dsp::poly_blep(p, dt)) + 0.25f * (2.0f * std::fabs(2.0f * p - 1.0f) - 1.0f);
            }
            // Each bank's five outputs summed in turn, the four banks side by side: lane b of column
            // i is oscillator 5 b + i.
            const Float8 &a = out[0], &b = out[1];
            const Float4 c = __builtin_shufflevector(out[2], out[2], 0, 1, 2, 3);
            Float4 sum = dsp::float4(0.0f);
            sum += __builtin_shufflevector(a, b, 0, 5, 10, 15);
            sum += __builtin_shufflevector(__builtin_shufflevector(a, b, 1, 6, 11, 11), c, 0, 1, 2, 4);
            sum += __builtin_shufflevector(__builtin_shufflevector(a, b, 2, 7, 12, 12), c, 0, 1, 2, 5);
            sum += __builtin_shufflevector(__builtin_shufflevector(a, b, 3, 8, 13, 13), c, 0, 1, 2, 6);
            sum += __builtin_shufflevector(__builtin_shufflevector(a, b, 4, 9, 14, 14), c, 0, 1, 2, 7);
            const Float4 bank_env = __builtin_shufflevector(env, env, 0, 1, 2, 3);
            const Float4 level = {bank_set[0].level, bank_set[1].level, bank_set[2].level, bank_set[3].level};
            const Int4 on = __builtin_shufflevector(sounds, sounds, 0, 1, 2, 3);
            return dsp::masked(on, bank_env * 0.22f * sum * level);
        }
        // The LFOs' steps of this frame, taken ahead with the envelopes'.
        void lfos(float& o1, float& o2) {
            o1 = lfo_values[i][0];
            o2 = lfo_values[i][1];
        }
        // The drones' envelopes took their step with the banks'.
        void drone_envs(bool& run0, bool& run1) {
            drones[0].env = env[4];
            drones[1].env = env[5];
            run0 = sounds[4] != 0;
            run1 = sounds[5] != 0;
        }
    } units{held_plate_level(), envs, keys, drift_factor, lfo_values, 0, env, Int8{0, 0, 0, 0, 0, 0, 0, 0}, banks, drones,
            lanes, masks, masks_key, modulated, inv_sr, sample_rate, drone_setup(drones)};

    for (std::size_t start = 0; start < frames; start += kChunk) {
        const std::size_t n = std::min(kChunk, frames - start);
        for (std::size_t i = 0; i < n; ++i) {
            env = target + (env - target) * coeff;
            envs[i] = env;
            const Int8 on = ~(env < 0.0001f);
            unsigned key = modulated ? 16u : 0u;
            for (std::size_t b = 0; b < kSolar42BankCount; ++b) key |= on[b] ? 1u << b : 0u;
            keys[i] = key;
        }
        // The drift, in runs of frames with the same banks sounding.
        for (std::size_t i = 0; i < n;) {
            std::size_t e = i + 1;
            while (e < n && keys[e] == keys[i]) ++e;
            bool sounding[kSolar42BankCount];
            for (std::size_t b = 0; b < kSolar42BankCount; ++b) sounding[b] = (keys[i] >> b) & 1u;
            const BankLanes::Masks run_masks = BankLanes::masks(sounding, kOscs);
            lanes.drift_run(run_masks, e - i, drift[i], kStride);
            i = e;
        }
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t g = 0; g < kFloatGroups; ++g) drift_factor[i][g] = BankLanes::drift_factor_of(drift[i] + 8 * g);
        // The two LFOs side by side: Solar42Lfo::step, lane by lane.
        Float4 lfo_phase = {lfo1.phase, lfo2.phase, 0.0f, 0.0f};
        const Float4 lfo_step = Float4{lfo1.rate, lfo2.rate, 0.0f, 0.0f} / Float4{lfo1.sample_rate, lfo2.sample_rate, 1.0f, 1.0f};
        for (std::size_t i = 0; i < n; ++i) {
            lfo_phase += lfo_step;
            lfo_phase = select4(lfo_phase >= 1.0f, lfo_phase - 1.0f, lfo_phase);
            lfo_values[i] = 2.0f * abs4(2.0f * lfo_phase - 1.0f) - 1.0f;
        }
        lfo1.phase = lfo_phase[0];
        lfo2.phase = lfo_phase[1];
        units.i = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (frame(units, left[start + i], right[start + i])) lanes.reset_phases();
    }
    lanes.store(banks);
    for (std::size_t u = 0; u < kSolar42BankCount; ++u) banks[u].env = env[u];
}

void Solar42Model::reset_after_fault() {
    filter_left.band = filter_left.low = filter_right.band = filter_right.low = 0.0f;
    effects.clear();
    for (auto& b : banks)
        for (auto& o : b.oscs) o.phase = 0.0f;
    for (auto& d : drones) d.phase = d.lfo_phase = d.clock_phase = d.held = 0.0f;
    footage_a.phase = footage_a.sub_phase = footage_b.phase = footage_b.sub_phase = 0.0f;
    env1.level = env2.level = 0.0f;
    pressure = 0.0f;
    dc_in_l_ = dc_out_l_ = dc_in_r_ = dc_out_r_ = 0.0f;
}


}  // namespace lyrabox
