#include "audio/solar42_model.h"

#include <algorithm>
#include <cmath>

namespace lyrabox {

namespace {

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
        pitch_target = p.offset / 12.0f;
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

// --- one frame --------------------------------------------------------------------------------

void Solar42Model::render_frame(float& out_left, float& out_right) {
    const float sr = sample_rate;

    // Touch-plate pressure and the glided pitch of the footage oscillators.
    float plate_level = 0.0f;
    for (const auto& p : plates)
        if (p.down) plate_level = std::max(plate_level, p.level);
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

    const float o1 = lfo1.step(), o2 = lfo2.step();
    const float jx = joystick_x, jy = joystick_y;
    const float e1 = env1.step(sr), e2 = env2.step(sr);

    // Oscillator banks; with the third switch unit 0 modulates unit 2's pitch.
    const float P = pitch / 12.0f + 0.2f * v + 0.1f * o1 + 0.1f * jx;
    const float up = std::exp2(P);
    const float u0 = banks[0].step_factor(P, up);
    const float u2 = switches[2] ? banks[2].step(P + 0.35f * u0) : banks[2].step_factor(P, up);
    const float u1 = banks[1].step_factor(P, up);
    const float u3 = banks[3].step_factor(P, up);

    // Drone voices, cross-modulated by the LFOs and clocked by the sequencer.
    const float u4 = drones[0].step(o2, trigger);
    const float u5 = drones[1].step(o1, trigger);

    // Footage oscillators; A hard-syncs B.
    bool wrapped = false;
    const float a = footage_a.step(pitch_current + 0.2f * jy + pitch / 12.0f, wrapped);
    if (wrapped) footage_b.phase = 0.0f;
    bool unused = false;
    const float b = footage_b.step(pitch_current + 0.1f * v + pitch / 12.0f, unused);
    const float a_env = (0.85f * e1 + 0.15f * pressure) * a;
    const float b_env = (0.85f * e2 + 0.15f * pressure) * b;

    // Ten-channel mixer (channels 4 and 7 have no source; the first switch mutes channel 1).
    const float src[kSolar42MixerChannels] = {switches[0] ? 0.0f : u0, u2, u4, 0.0f, a_env, b_env, 0.0f, u1, u3, u5};
    float left = 0.0f, right = 0.0f;
    for (int c = 0; c < kSolar42MixerChannels; ++c) {
        left += src[c] * gain_l_[std::size_t(c)];
        right += src[c] * gain_r_[std::size_t(c)];
    }

    // Filter pair, swept by the first LFO and the joystick.
    const float cl = 0.2f * o1 + 0.3f * jy;
    const float cr = filters_linked ? cl : 0.2f * o2 - 0.3f * jy;
    const float mod_l = std::exp2(4.0f * cl);
    const float mod_r = filters_linked ? mod_l : std::exp2(4.0f * cr);
    const float dry_l = filter_left.step_factor(left, mod_l);
    const float dry_r = filter_right.step_factor(right, mod_r);

    float wet_l = 0.0f, wet_r = 0.0f;
    effects.process(dry_l, dry_r, o2, jx, jy, wet_l, wet_r);
    effects.advance();

    const float lv = std::clamp(level, 0.0f, 1.5f), mx = std::clamp(mix, 0.0f, 1.0f);
    const float am = effects.amount;
    const float l = lv * (dry_l * (1.0f - 0.5f * mx) + mx * effects.wet_gain * ((1.0f - am) * dry_l + am * wet_l));
    const float r = lv * (dry_r * (1.0f - 0.5f * mx) + mx * effects.wet_gain * ((1.0f - am) * dry_r + am * wet_r));
    if (!std::isfinite(l) || !std::isfinite(r)) {
        reset_after_fault();
        return;
    }
    const float hl = l - dc_in_l_ + dc_pole_ * dc_out_l_;
    const float hr = r - dc_in_r_ + dc_pole_ * dc_out_r_;
    dc_in_l_ = l;
    dc_in_r_ = r;
    dc_out_l_ = hl;
    dc_out_r_ = hr;
    out_left += hl;
    out_right += hr;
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

void Solar42Model::render_block(float* left, float* right, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) render_frame(left[i], right[i]);
}

}  // namespace lyrabox
