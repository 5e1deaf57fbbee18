#include "audio/darbuka_section.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "audio/dsp/float4.h"
#include "audio/dsp/saturating_cast.h"
#include "audio/dsp/vector_math.h"
#include "audio/dsp/voice_lanes.h"
#include "audio/engine_state.h"

namespace lyrabox {

namespace {

// Round-robin detune pattern, in twelfths of the configured cents.
constexpr std::array<float, 4> kRoundRobinPitch = {-12.0f, 7.0f, -5.0f, 10.0f};

bool humanised(DarbukaStroke s) {
  return s == DarbukaStroke::Tek || s == DarbukaStroke::Ka || s == DarbukaStroke::Roll;
}

}  // namespace

DarbukaSection::DarbukaSection(float rate) : sample_rate(rate) {
  for (auto& v : darbuka_voices) v.sample_rate = rate;
}

DarbukaStrike DarbukaSection::hit(const DarbukaAudioSettings& settings, float heat_lamp,
                                  std::uint8_t velocity, std::uint8_t stroke_index,
                                  std::uint8_t shell_index) {
  DarbukaStrike strike;
  if (stroke_index >= kDarbukaStrokeCount || shell_index >= kDarbukaShellCount) return strike;
  strike.stroke = static_cast<DarbukaStroke>(stroke_index);
  strike.shell = static_cast<DarbukaType>(shell_index);
  strike.heat_lamp = heat_lamp;
  strike.velocity = velocity;

  std::size_t voice = 0;
  for (std::size_t i = 0; i < kDarbukaVoiceCount; ++i) {
    if (!darbuka_voices[i].active) {
      voice = i;
      break;
    }
  }

  const AntiMachineGunConfig& g = settings.anti_machine_gun;
  if (g.enabled) {
    const std::size_t k = round_robin_index;
    round_robin_index = (k + 1) % 4;
    if (stroke_index == last_stroke) {
      if (repeat_count < UINT64_MAX) ++repeat_count;
    } else {
      last_stroke = stroke_index;
      repeat_count = 1;
    }
    if (humanised(strike.stroke)) {
      const float kf = float(k);
      // Velocity: a hashed offset in (-3, 1) times the variance.
      const float h = std::sin(17.13f * kf + 53.7f * float(velocity)) * 43758.547f;
      const float r = 2.0f * (h - std::trunc(h)) - 1.0f;
      const float varied = float(velocity) * (1.0f + g.velocity_variance_pct / 100.0f * r);
      strike.velocity = std::uint8_t(std::clamp(dsp::saturating_round<std::int64_t>(double(varied)),
                                                std::int64_t(1), std::int64_t(127)));
      // Repeated strokes come a little late: between 1 ms and the micro-timing.
      if (repeat_count >= 2) {
        const float hd = std::sin(23.45f * kf + 41.7f * float(repeat_count)) * 12345.67f;
        const float f = std::fabs(hd - std::trunc(hd));
        const float delay_ms = 1.0f + f * (std::fmax(g.micro_timing_ms, 1.0f) - 1.0f);
        strike.delay = dsp::saturating_round<std::uint64_t>(double(delay_ms / 1000.0f * sample_rate));
      }
      strike.cents = g.round_robin_pitch_cents / 12.0f * kRoundRobinPitch[k];
    }
  }

  start_darbuka_voice(darbuka_voices[voice], strike, settings);
  return strike;
}

void DarbukaSection::all_notes_off() {
  for (auto& v : darbuka_voices) v.active = false;
}

namespace {

#if defined(__GNUC__)                     // GCC and Clang
#pragma GCC diagnostic ignored "-Wpsabi"  // the lane vectors live inside one function
#endif

using dsp::Float8;
using dsp::Int8;
constexpr std::size_t kGroups = kDarbukaVoiceCount / 8;
constexpr float kTwoPi = 6.283185307179586f;

// The sixteen voices one per lane, two groups of eight: the same steps as render_darbuka_voice.
struct DarbukaLanes {
  Float8 age[kGroups], inv_attack[kGroups], drive[kGroups], level[kGroups];
  Float8 freq[kGroups], target[kGroups], glide_k[kGroups];
  Float8 phase1[kGroups], amp1[kGroups], decay1[kGroups];
  Float8 phase2[kGroups], step2[kGroups], amp2[kGroups], decay2[kGroups];
  Float8 phase3[kGroups], step3[kGroups], amp3[kGroups], decay3[kGroups];
  Float8 noise[kGroups], noise_decay[kGroups];
  Float8 y1[kGroups], y2[kGroups], coef[kGroups], radius2[kGroups], body_mix[kGroups];
  Float8 sustain[kGroups], release[kGroups];
  Int8 reached[kGroups], run[kGroups], alive[kGroups], bad[kGroups];
};

[[gnu::always_inline]] inline void gather(const std::array<DarbukaVoice, kDarbukaVoiceCount>& voices,
                                          DarbukaLanes& L) {
  for (std::size_t i = 0; i < kDarbukaVoiceCount; ++i) {
    const DarbukaVoice& v = voices[i];
    const std::size_t g = i / 8, l = i % 8;
    const bool runs = v.active && v.delay == 0;
    L.run[g][l] = L.alive[g][l] = runs ? -1 : 0;
    L.bad[g][l] = 0;
    L.reached[g][l] = v.sustain_reached ? -1 : 0;
    L.age[g][l] = float(v.age);
    L.inv_attack[g][l] = v.attack_samples == 0 ? 1e30f : float(1.0 / double(v.attack_samples));
    L.drive[g][l] = v.gain * (1.0f + 1.5f * v.punch);
    L.level[g][l] = 1.0f / (1.0f + 0.35f * v.punch);
    L.freq[g][l] = v.freq;
    L.target[g][l] = v.target_freq;
    L.glide_k[g][l] = 1.0f - v.glide;
    L.phase1[g][l] = v.phase1;
    L.amp1[g][l] = v.amp1;
    L.decay1[g][l] = v.decay1;
    L.phase2[g][l] = v.phase2;
    L.step2[g][l] = v.step2;
    L.amp2[g][l] = v.amp2;
    L.decay2[g][l] = v.decay2;
    L.phase3[g][l] = v.phase3;
    L.step3[g][l] = v.step3;
    L.amp3[g][l] = v.amp3;
    L.decay3[g][l] = v.decay3;
    L.noise[g][l] = v.noise_level;
    L.noise_decay[g][l] = v.noise_decay;
    L.y1[g][l] = v.res_y1;
    L.y2[g][l] = v.res_y2;
    L.coef[g][l] = v.res_coef;
    L.radius2[g][l] = v.res_radius * v.res_radius;
    L.body_mix[g][l] = v.body_mix;
    L.sustain[g][l] = v.sustain_level;
    L.release[g][l] = v.release_coef;
  }
}

[[gnu::always_inline]] inline void scatter(const DarbukaLanes& L, std::size_t frames,
                                           std::array<DarbukaVoice, kDarbukaVoiceCount>& voices) {
  for (std::size_t i = 0; i < kDarbukaVoiceCount; ++i) {
    DarbukaVoice& v = voices[i];
    const std::size_t g = i / 8, l = i % 8;
    if (!L.run[g][l]) {
      if (v.active) v.delay -= frames;  // waiting out this stretch
      continue;
    }
    if (L.bad[g][l]) {  // went non-finite: reset and silence
      const float rate = v.sample_rate;
      v = DarbukaVoice{};
      v.sample_rate = rate;
      continue;
    }
    v.active = L.alive[g][l] != 0;
    v.age += frames;
    v.sustain_reached = L.reached[g][l] != 0;
    v.freq = L.freq[g][l];
    v.step1 = kTwoPi * v.freq / v.sample_rate;
    v.phase1 = L.phase1[g][l];
    v.amp1 = L.amp1[g][l];
    v.phase2 = L.phase2[g][l];
    v.amp2 = L.amp2[g][l];
    v.phase3 = L.phase3[g][l];
    v.amp3 = L.amp3[g][l];
    v.noise_level = L.noise[g][l];
    v.res_y1 = L.y1[g][l];
    v.res_y2 = L.y2[g][l];
  }
}

// Wraps by subtracting 2 pi once; a phase still beyond a turn (a step beyond a whole turn, from an
// absurd detune) is reduced by whole turns.
[[gnu::always_inline]] inline Float8 wrap(const Float8& next) {
  const Float8 two_pi = dsp::float8(kTwoPi);
  const Float8 phase = next - dsp::masked(next > two_pi, two_pi);
  const Float8 turns =
      __builtin_convertvector(__builtin_convertvector(phase * (1.0f / kTwoPi), Int8), Float8);
  return dsp::select(phase > two_pi, phase - turns * kTwoPi, phase);
}

// wrap() where every phase is known to stay within [0, 2 pi] (see in_turn): the one subtraction.
[[gnu::always_inline]] inline Float8 wrap_once(const Float8& next) {
  const Float8 two_pi = dsp::float8(kTwoPi);
  return next - dsp::masked(next > two_pi, two_pi);
}

// Whether wrap_once gives what wrap does for every frame of the running lanes: each phase starts in
// [0, 2 pi] and every step it can take is below pi, so one subtraction (exact there) keeps it in
// [0, 2 pi] and the reduction by turns is never taken. Partial 1's step glides between its
// frequency and its target (the margin covers rounding); NaN fails every test.
bool in_turn(const DarbukaLanes& L, unsigned groups, float two_pi_over_sr) {
  constexpr float kPi = 3.14159265f;
  for (std::size_t g = 0; g < kGroups; ++g) {
    if (!(groups & (1u << g))) continue;
    for (std::size_t l = 0; l < 8; ++l) {
      if (!L.run[g][l]) continue;
      const float top = std::max(L.freq[g][l], L.target[g][l]) * 1.001f * two_pi_over_sr;
      const float low = std::min(L.freq[g][l], L.target[g][l]);
      const bool ok = L.phase1[g][l] >= 0.0f && L.phase1[g][l] <= kTwoPi && L.phase2[g][l] >= 0.0f &&
                      L.phase2[g][l] <= kTwoPi && L.phase3[g][l] >= 0.0f && L.phase3[g][l] <= kTwoPi &&
                      L.step2[g][l] >= 0.0f && L.step2[g][l] < kPi && L.step3[g][l] >= 0.0f &&
                      L.step3[g][l] < kPi && low >= 0.0f && top < kPi && L.glide_k[g][l] >= 0.0f &&
                      L.glide_k[g][l] <= 1.0f;
      if (!ok) return false;
    }
  }
  return true;
}

// `frames` frames of every running lane, summed into out. A group with no lane running at the start
// (bit g of `groups` clear) adds the +0 its silent lanes would and keeps its state as it is.
template <unsigned groups, bool within_turn>
[[gnu::always_inline]] inline void render_lanes(DarbukaLanes& L, float two_pi_over_sr, float* out,
                                                std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    Float8 sum{};
    for (std::size_t g = 0; g < kGroups; ++g) {
      if (!(groups & (1u << g))) {
        sum += dsp::float8(0.0f);
        continue;
      }
      L.age[g] += 1.0f;
      const Float8 ramp =
          dsp::select(L.age[g] * L.inv_attack[g] < 1.0f, L.age[g] * L.inv_attack[g], dsp::float8(1.0f));

      // Partial 1 glides toward its target.
      L.freq[g] += (L.target[g] - L.freq[g]) * L.glide_k[g];
      if constexpr (within_turn) {
        L.phase1[g] = wrap_once(L.phase1[g] + L.freq[g] * two_pi_over_sr);
        L.phase2[g] = wrap_once(L.phase2[g] + L.step2[g]);
        L.phase3[g] = wrap_once(L.phase3[g] + L.step3[g]);
      } else {
        L.phase1[g] = wrap(L.phase1[g] + L.freq[g] * two_pi_over_sr);
        L.phase2[g] = wrap(L.phase2[g] + L.step2[g]);
        L.phase3[g] = wrap(L.phase3[g] + L.step3[g]);
      }

      // Noise from a hash of the two lower phases.
      const Float8 h = dsp::sine(17.3f * L.phase1[g] + 31.7f * L.phase2[g]) * 43758.547f;
      const Float8 n = 2.0f * (h - __builtin_convertvector(__builtin_convertvector(h, Int8), Float8)) - 1.0f;

      const Float8 x = L.amp1[g] * dsp::wrapped_sine(L.phase1[g]) +
                       0.7f * L.amp2[g] * dsp::wrapped_sine(L.phase2[g]) +
                       0.4f * L.amp3[g] * dsp::wrapped_sine(L.phase3[g]) + 0.5f * n * L.noise[g];

      // Shell resonator.
      const Float8 y = 0.12f * x + L.coef[g] * L.y1[g] - L.radius2[g] * L.y2[g];
      L.y2[g] = L.y1[g];
      L.y1[g] = y;

      const Float8 v = dsp::tanh((x + y * L.body_mix[g]) * ramp * L.drive[g]) * L.level[g];

      // Envelope: one release step when partial 1 first reaches the sustain level.
      const Int8 to_sustain = (L.sustain[g] > 0.001f) & (L.amp1[g] <= L.sustain[g]) & ~L.reached[g];
      L.amp1[g] *= dsp::select(to_sustain, L.release[g], L.decay1[g]);
      L.amp2[g] *= dsp::select(to_sustain, L.release[g], L.decay2[g]);
      L.reached[g] |= to_sustain;
      L.amp3[g] *= L.decay3[g];
      L.noise[g] *= L.noise_decay[g];

      const Int8 live = L.alive[g];
      const Int8 finite = dsp::finite_mask(v) & dsp::finite_mask(y);
      sum += dsp::masked(live & finite, v);
      L.bad[g] |= live & ~finite;
      const Int8 decayed = (L.noise[g] < 0.0001f) & (L.amp1[g] < 0.0001f) & (L.amp2[g] < 0.0001f);
      L.alive[g] = live & finite & ~decayed;
    }
    out[i] += dsp::horizontal_sum(sum) * 0.95f;
  }
}

}  // namespace

// Built for AVX2 and for plain x86-64 where the platform allows (LYRABOX_AVX2_CLONES). Voices waiting out a
// delay split the block where they start.
LYRABOX_AVX2_CLONES void DarbukaSection::render_block(float* out, std::size_t frames) {
  DarbukaLanes lanes;
  while (frames > 0) {
    std::size_t stretch = frames;
    bool any = false;
    for (const auto& v : darbuka_voices) {
      if (!v.active) continue;
      any = true;
      if (v.delay > 0) stretch = std::size_t(std::min<std::uint64_t>(stretch, v.delay));
    }
    if (!any) return;
    gather(darbuka_voices, lanes);
    unsigned groups = 0;
    for (std::size_t g = 0; g < kGroups; ++g)
      if (dsp::any_lane(lanes.run[g])) groups |= 1u << g;
    static_assert(kGroups == 2, "three ways of two groups below");
    const float two_pi_over_sr = kTwoPi / sample_rate;
    const bool simple = in_turn(lanes, groups, two_pi_over_sr);
    if (groups == 3 && simple) render_lanes<3, true>(lanes, two_pi_over_sr, out, stretch);
    else if (groups == 3) render_lanes<3, false>(lanes, two_pi_over_sr, out, stretch);
    else if (groups == 1 && simple) render_lanes<1, true>(lanes, two_pi_over_sr, out, stretch);
    else if (groups == 1) render_lanes<1, false>(lanes, two_pi_over_sr, out, stretch);
    else if (groups == 2 && simple) render_lanes<2, true>(lanes, two_pi_over_sr, out, stretch);
    else if (groups == 2) render_lanes<2, false>(lanes, two_pi_over_sr, out, stretch);
    else render_lanes<0, false>(lanes, two_pi_over_sr, out, stretch);
    scatter(lanes, stretch, darbuka_voices);
    out += stretch;
    frames -= stretch;
  }
}

float DarbukaSection::render_frame() {
  float out = 0.0f;
  render_block(&out, 1);
  return out;
}

void apply_darbuka_command(EngineState& s, const AudioCommand& command) {
  if (const auto* c = std::get_if<cmd::DarbukaHit>(&command)) {
    s.darbuka.hit(s.darbuka_settings, c->heat_lamp, c->velocity, c->stroke, c->shell);
  } else if (std::holds_alternative<cmd::AllNotesOff>(command)) {
    s.darbuka.all_notes_off();
  }
}

void render_darbuka_block(EngineState& s, float* out, std::size_t frames) {
  std::fill_n(out, frames, 0.0f);
  s.darbuka.render_block(out, frames);
}

}  // namespace lyrabox
