// The clarinet's block render: the eight voices one per vector lane, each lane taking exactly the
// steps of voice_frame (the one-frame path), so a block gives the same samples as as many
// render_frame calls. Each voice's bore line stays its own; the lanes read and write them one by one.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/clarinet_model.h"
#include "audio/dsp/voice_lanes.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr std::size_t kChunk = 64;  // frames per lane pass

using dsp::Float8;
using dsp::Int8;
using dsp::UInt8;
using dsp::kLanes;
using dsp::blend;
using dsp::write_lanes;

// The model's generator, lane by lane: one step, two steps folded into one, and the noise value.
[[gnu::always_inline]] inline UInt8 lcg(const UInt8& s) { return s * 1664525u + 1013904223u; }
[[gnu::always_inline]] inline UInt8 lcg2(const UInt8& s) { return s * 389569705u + 1196435762u; }
[[gnu::always_inline]] inline Float8 unit_noise(const UInt8& s) {
  return __builtin_convertvector(s >> 16, Float8) / 32768.0f - 1.0f;
}

// Lanes where `reed + chatter * exp(-age / 0.015)` is certainly `reed` again, so the exp can be skipped:
// the chatter term is bounded by |chatter| * 2^-k (k two below the exponent's binary order) and stays
// under half the gap to `reed`'s neighbours (a quarter of its ulp, for a `reed` on a binade's edge).
// Zero, subnormal and NaN bounds never pass; an infinite or NaN `reed` stays itself either way.
[[gnu::always_inline]] inline Int8 chatter_vanishes(const Float8& reed, const Float8& chatter, const Float8& age) {
  // exp(-age / 0.015) = 2^(-age * 96.18...): 96 and the 2 taken off keep the bound above it.
  const Float8 a = blend(age < 1.0f, age, dsp::float8(0.0f));  // chattering lanes are under a second old
  Int8 k = __builtin_convertvector(a * 96.0f, Int8) - 2;
  k = k < 0 ? 0 : k;
  const Float8 scale = reinterpret_cast<Float8>((127 - k) << 23);
  const Float8 bound = dsp::abs(chatter) * scale;
  const Float8 order = reinterpret_cast<Float8>(reinterpret_cast<Int8>(reed) & 0x7f800000);  // 2^e of |reed|
  return bound < order * 0x1p-25f;
}

}  // namespace

void ClarinetModel::render_block(float* out, std::size_t frames) {
  for (std::size_t done = 0; done < frames;) {
    const std::size_t n = std::min(kChunk, frames - done);
    render_lanes(out + done, n);
    done += n;
  }
}

LYRABOX_AVX2_CLONES void ClarinetModel::render_lanes(float* out, std::size_t frames) {
  using namespace dsp;
  ClarinetSettings& s = settings_;
  const float sr = s.sample_rate;
  const float dt = dt_;
  const int len = kClarinetLineLength;

  // The breath pressure glides every frame, sounding or not.
  float air[kChunk];
  {
    const float target = s.breath_on ? s.breath_target : 0.85f;
    const float rate = s.breath_on ? 12.0f : 4.0f;
    const float step = std::min(1.0f, rate / s.sample_rate);
    for (std::size_t i = 0; i < frames; ++i) {
      s.air += (target - s.air) * step;
      air[i] = s.air;
    }
  }
  if (active_voices() == 0) {
    for (std::size_t i = 0; i < frames; ++i) {
      const float o = 0.0f * s.master_level * 0.45f;
      out[i] = std::isfinite(o) ? o : 0.0f;
    }
    return;
  }

  const ClarinetStyleInfo& st = kClarinetStyles[s.style % kClarinetStyleCount];
  const float glide = std::min(1.0f, dt / st.glide_time);
  const float sb = s.pitch_bend >= 0.0f ? s.pitch_bend * st.bend_up : s.pitch_bend * st.bend_down;
  const float lip = s.key_system == 0 ? 200.0f : 50.0f;
  const float frame_cents = 100.0f * sb + 0.5f * lip * s.pitch_bend;
  const float onset = s.style == 1 ? 0.45f : 0.08f;
  const float attack_tau = std::min(0.01f, st.attack_time);
  const float family_size = kClarinetFamilies[s.family % kClarinetFamilyCount].size;
  const float size_root = std::sqrt(std::clamp(14.65f / family_size, 0.5f, 1.25f));
  const int loss_key = int(s.family % kClarinetFamilyCount) * 2 + (s.key_system == 1 ? 1 : 0);
  const float vib_rate_dt = st.vibrato_rate * dt;
  const float vib_step = kTwoPi * st.vibrato_rate * dt;
  const float growl_rate_dt = 62.0f * dt;
  const float growl_step = kTwoPi * 62.0f * dt;
  const float depth_scale = st.vibrato_depth;
  const float stiffness = s.reed_stiffness;

  Int8 run, releasing, register_change, loss_stale, nasal_stale;
  Float8 age, env, velocity, freq_current, freq_target, scoop, bend_cents, bend_factor, tuned_freq, delay;
  Float8 vib_phase, growl_phase, loss_state, loss_coeff, radiation_state, dc_in, dc_out, reed_offset, reed_slope;
  Int8 index;
  float* lines[kLanes];
  UInt8 seed;
  PhasorLanes vib_sine, growl_sine;
  for (std::size_t l = 0; l < kLanes; ++l) {
    ClarinetVoice& v = voices_[l];
    run[l] = v.active ? -1 : 0;
    releasing[l] = v.releasing ? -1 : 0;
    register_change[l] = v.register_key != v.register_key_tuned ? -1 : 0;
    loss_stale[l] = v.loss_key != loss_key ? -1 : 0;
    nasal_stale[l] = std::fabs(s.nasal_formant - v.nasal_cached) > 0.01f ? -1 : 0;
    age[l] = v.age;
    env[l] = v.env;
    velocity[l] = float(v.velocity) / 127.0f;
    freq_current[l] = v.freq_current;
    freq_target[l] = v.freq_target;
    scoop[l] = v.scoop;
    bend_cents[l] = v.bend_cents;
    bend_factor[l] = v.bend_factor;
    tuned_freq[l] = v.tuned_freq;
    delay[l] = v.delay;
    vib_phase[l] = v.vib_phase;
    growl_phase[l] = v.growl_phase;
    loss_state[l] = v.loss_state;
    loss_coeff[l] = v.loss_coeff;
    radiation_state[l] = v.radiation_state;
    dc_in[l] = v.dc_in;
    dc_out[l] = v.dc_out;
    reed_offset[l] = v.reed_offset;
    reed_slope[l] = v.reed_slope;
    index[l] = v.index;
    lines[l] = v.line.data();
    seed[l] = v.seed;
  }
  vib_sine.load(voices_.data(), &ClarinetVoice::vib_sine);
  growl_sine.load(voices_.data(), &ClarinetVoice::growl_sine);
  PinkLanes pink;
  pink.load(voices_.data(), &ClarinetVoice::pink);
  BiquadLanes nasal_eq, body_eq, formant;
  nasal_eq.load(voices_.data(), &ClarinetVoice::nasal_eq);
  body_eq.load(voices_.data(), &ClarinetVoice::body_eq);
  formant.load(voices_.data(), &ClarinetVoice::formant);
  for (std::size_t l = 0; l < kLanes; ++l) {
    if (!run[l]) continue;
    vib_sine.set_step(l, vib_step);
    if (s.style != 0) growl_sine.set_step(l, growl_step);
  }

  // silence() of one lane.
  auto silence = [&](std::size_t l) {
    ClarinetVoice& v = voices_[l];
    std::fill(v.line.begin(), v.line.end(), 0.0f);
    index[l] = 0;
    run[l] = 0;
    releasing[l] = 0;
    env[l] = 0.0f;
    loss_state[l] = radiation_state[l] = dc_in[l] = dc_out[l] = 0.0f;
    for (auto& m : pink.m) m[l] = 0.0f;
    for (BiquadLanes* b : {&nasal_eq, &body_eq, &formant}) b->x1[l] = b->x2[l] = b->y1[l] = b->y2[l] = 0.0f;
  };

  Float8 lane_out[kChunk];
  for (std::size_t i = 0; i < frames; ++i) {
    // Pitch glide and attack scoop (flushed once it is far below a cent).
    age = blend(run, age + dt, age);
    freq_current = blend(run, freq_current + (freq_target - freq_current) * glide, freq_current);
    scoop = blend(run, scoop * scoop_decay_, scoop);
    scoop = blend(run & (dsp::abs(scoop) < 1e-5f), float8(0.0f), scoop);

    // Bend: the style's range plus a key-system dependent lip bend.
    const Float8 cents = scoop + frame_cents;
    const Int8 rebend = run & (cents != bend_cents);
    if (any_lane(rebend))
      for (std::size_t l = 0; l < kLanes; ++l)
        if (rebend[l]) bend_cents[l] = cents[l], bend_factor[l] = std::exp2(cents[l] / 1200.0f);

    // Breath vibrato, faded in after its onset.
    const Float8 fade = (age - onset) * 2.5f;
    const Float8 depth = masked(age > onset, blend(fade < 1.0f, fade, float8(1.0f)) * depth_scale * 0.55f);
    vib_phase = blend(run, vib_phase + vib_rate_dt, vib_phase);
    const Int8 vib_wrap = run & (vib_phase >= 1.0f);
    vib_sine.rotate(run & ~vib_wrap);
    if (any_lane(vib_wrap))
      for (std::size_t l = 0; l < kLanes; ++l)
        if (vib_wrap[l]) vib_phase[l] -= 1.0f, vib_sine.sync(l, kTwoPi * vib_phase[l]);
    const Float8 vib = vib_sine.sine();

    // Amplitude envelope.
    const Int8 rel = run & releasing;
    const Float8 released_env = env * release_decay_;
    Float8 attack_env = float8(1.0f);
    const Float8 x_env = age / attack_tau;
    const Int8 rising = run & ~releasing & ~(x_env > 18.0f);
    if (any_lane(rising))
      for (std::size_t l = 0; l < kLanes; ++l)
        if (rising[l]) attack_env[l] = std::clamp(1.0f - std::exp(-x_env[l]), 0.0f, 1.0f);
    env = blend(rel, released_env, blend(run, attack_env, env));
    run &= ~(rel & (released_env <= 0.0005f));
    const Float8 amp = dsp::clamp(velocity * air[i] * env, 0.0f, 1.4f);
    run &= ~(releasing & (amp < 0.005f));

    // Wall and bell losses: smaller bores and higher registers lose less of the top. The bore
    // length allows for the filter's delay, so a new filter retunes it.
    const Int8 reloss = run & loss_stale;
    if (any_lane(reloss)) {
      for (std::size_t l = 0; l < kLanes; ++l) {
        if (!reloss[l]) continue;
        ClarinetVoice& v = voices_[l];
        const float fc = std::clamp(size_root * clarinet_loss_frequency(clarinet_register(v.note)) *
                                        (s.key_system == 1 ? 0.92f : 1.0f),
                                    500.0f, 6000.0f);
        loss_coeff[l] = std::min(std::exp(-kTwoPi * fc / sr), 0.995f);
        v.loss_key = loss_key;
        loss_stale[l] = 0;
      }
    }

    // Tuning: a register change restarts the bore from silence at the new harmonic.
    const Int8 reregister = run & register_change;
    if (any_lane(reregister)) {
      for (std::size_t l = 0; l < kLanes; ++l) {
        if (!reregister[l]) continue;
        ClarinetVoice& v = voices_[l];
        v.register_key_tuned = v.register_key;
        register_change[l] = 0;
        const float f = v.base_freq * (v.register_key ? 3.0f : 1.0f);
        freq_target[l] = freq_current[l] = f;
        std::fill(v.line.begin(), v.line.end(), 0.0f);
        index[l] = 0;
        tuned_freq[l] = std::clamp(f, 20.0f, 12000.0f);
        delay[l] = clarinet_bore_delay(sr, tuned_freq[l], loss_coeff[l]);
      }
    }
    {
      const Float8 f = dsp::clamp(freq_current * bend_factor, 20.0f, 16000.0f);
      const Int8 retune = run & ~reregister & (reloss | (dsp::abs(f - tuned_freq) > 0.001f * tuned_freq));
      if (any_lane(retune)) {
        tuned_freq = blend(retune, dsp::min(f, 12000.0f), tuned_freq);
        for (std::size_t l = 0; l < kLanes; ++l)
          if (retune[l]) delay[l] = clarinet_bore_delay(sr, tuned_freq[l], loss_coeff[l]);
      }
    }

    // Bore: the wave returning from the bell, read with linear interpolation.
    const Float8 d = dsp::clamp(delay, 1.0f, float(len - 2));
    Float8 p = __builtin_convertvector(index, Float8) - d + float(len);
    p = blend(p >= float(len), p - float(len), p);  // exact, the same as fmod for this range
    const Int8 ip = __builtin_convertvector(p, Int8);  // p >= 0: truncation is the floor
    const Float8 frac = p - __builtin_convertvector(ip, Float8);
    const Int8 i0 = ip;  // below len: p was brought under it
    const Int8 i1 = (i0 + 1) & (i0 + 1 < len);
    // Built lane by lane in registers (a vector load of eight single stores would wait for them).
    const Float8 at0 = {lines[0][i0[0]], lines[1][i0[1]], lines[2][i0[2]], lines[3][i0[3]],
                        lines[4][i0[4]], lines[5][i0[5]], lines[6][i0[6]], lines[7][i0[7]]};
    const Float8 at1 = {lines[0][i1[0]], lines[1][i1[1]], lines[2][i1[2]], lines[3][i1[3]],
                        lines[4][i1[4]], lines[5][i1[5]], lines[6][i1[6]], lines[7][i1[7]]};
    static_assert(kLanes == 8, "one initialiser per lane");
    const Float8 x = (1.0f - frac) * at0 + frac * at1;

    loss_state = blend(run, loss_state + (x - loss_state) * loss_coeff, loss_state);
    const Float8 bell = -0.98f * loss_state;

    // Breath noise.
    const Float8 white = unit_noise(lcg(seed));
    const Float8 pk = pink.process(run, white);

    // Mouth pressure with vibrato and breath noise.
    const Float8 mouth = 0.95f * amp * (1.0f + depth * vib + 0.35f * pk * (st.breath_noise + 0.03f * env));
    const Float8 delta = bell - mouth;

    // Reed chatter at the attack, died away far below a float's resolution after a second.
    seed = (lcg2(seed) & reinterpret_cast<UInt8>(run)) | (seed & ~reinterpret_cast<UInt8>(run));
    // Reed table: reflection falls as the pressure difference closes the reed.
    const Float8 reed = (reed_slope - 0.06f * (stiffness - 1.0f)) * delta + reed_offset + 0.04f * (stiffness - 1.0f);
    Float8 ch = float8(0.0f);
    Int8 chattering = run & (age < 1.0f);
    if (any_lane(chattering)) {
      const Float8 chatter = s.attack_chatter * 0.06f * unit_noise(seed);
      chattering &= ~chatter_vanishes(reed, chatter, age);
      for (std::size_t l = 0; l < kLanes; ++l)
        if (chattering[l]) ch[l] = chatter[l] * std::exp(-age[l] / 0.015f);
    }
    const Float8 r = dsp::clamp(reed + ch, -1.0f, 1.0f);
    const Float8 into_bore = dsp::clamp(mouth + delta * r, -2.5f, 2.5f);
    const Int8 bad_bore = run & ~finite_mask(into_bore);
    if (any_lane(bad_bore))
      for (std::size_t l = 0; l < kLanes; ++l)
        if (bad_bore[l]) silence(l);
    write_lanes(lines, index, into_bore, run);
    index = ((index + 1 >= len ? 0 : index + 1) & run) | (index & ~run);

    // Radiation from the bell: a first-order high shelf.
    radiation_state = blend(run, radiation_state + (x - radiation_state) * radiation_coeff_, radiation_state);
    const Float8 y = 0.14f * (x - radiation_state) + 0.34f * x;

    // DC blocker.
    const Float8 z = dc_pole_ * dc_out + y - dc_in;
    dc_in = blend(run, y, dc_in);
    dc_out = blend(run, z, dc_out);

    // Oral-cavity peak, style body and third-harmonic formant.
    const Int8 renasal = run & nasal_stale;
    if (any_lane(renasal)) {
      const float w = kTwoPi * nasal_freq_ / sr;
      SafeBiquad peak;
      peak.set_peaking(w, std::sin(w) / 9.0f, std::pow(10.0f, s.nasal_formant / 40.0f));
      nasal_eq.copy(renasal, peak);
      for (std::size_t l = 0; l < kLanes; ++l)
        if (renasal[l]) voices_[l].nasal_cached = s.nasal_formant;
      nasal_stale &= ~renasal;
    }
    const Float8 e = body_eq.process(run, nasal_eq.process(run, z));
    const Float8 f3 = formant.process(run, z);
    const Float8 sig = e + 0.05f * f3;

    Float8 o;
    if (s.style == 0) {
      o = sig + 0.6f * 0.005f * amp * pk;
    } else {
      growl_phase = blend(run, growl_phase + growl_rate_dt, growl_phase);
      const Int8 growl_wrap = run & (growl_phase >= 1.0f);
      growl_sine.rotate(run & ~growl_wrap);
      if (any_lane(growl_wrap))
        for (std::size_t l = 0; l < kLanes; ++l)
          if (growl_wrap[l]) growl_phase[l] -= 1.0f, growl_sine.sync(l, kTwoPi * growl_phase[l]);
      o = (sig + 0.6f * st.growl_noise * amp * pk) * (1.0f + st.growl_depth * growl_sine.sine());
    }
    o = dsp::clamp(o * st.output_gain, -1.5f, 1.5f);
    const Int8 bad = run & ~finite_mask(o);
    if (any_lane(bad))
      for (std::size_t l = 0; l < kLanes; ++l)
        if (bad[l]) silence(l);
    lane_out[i] = masked(run, o);
  }

  for (std::size_t l = 0; l < kLanes; ++l) {
    ClarinetVoice& v = voices_[l];
    v.active = run[l] != 0;
    v.releasing = releasing[l] != 0;
    v.age = age[l];
    v.env = env[l];
    v.freq_current = freq_current[l];
    v.freq_target = freq_target[l];
    v.scoop = scoop[l];
    v.bend_cents = bend_cents[l];
    v.bend_factor = bend_factor[l];
    v.tuned_freq = tuned_freq[l];
    v.delay = delay[l];
    v.vib_phase = vib_phase[l];
    v.growl_phase = growl_phase[l];
    v.loss_state = loss_state[l];
    v.loss_coeff = loss_coeff[l];
    v.radiation_state = radiation_state[l];
    v.dc_in = dc_in[l];
    v.dc_out = dc_out[l];
    v.index = index[l];
    v.seed = seed[l];
  }
  vib_sine.store(voices_.data(), &ClarinetVoice::vib_sine);
  growl_sine.store(voices_.data(), &ClarinetVoice::growl_sine);
  pink.store(voices_.data(), &ClarinetVoice::pink);
  nasal_eq.store(voices_.data(), &ClarinetVoice::nasal_eq);
  body_eq.store(voices_.data(), &ClarinetVoice::body_eq);
  formant.store(voices_.data(), &ClarinetVoice::formant);

  for (std::size_t i = 0; i < frames; ++i) {
    const float o = sum_in_order(lane_out[i]) * s.master_level * 0.45f;
    out[i] = std::isfinite(o) ? o : 0.0f;
  }
}

}  // namespace lyrabox
