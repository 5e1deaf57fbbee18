/*
 * Runs one effect over a stereo mix, a frame or a block at a time. prepare_fx turns a stored
 * effect record into FxParams once; slot_constants then derives the numbers a kind needs,
 * slot_frame makes the wet signal and mixes it with the dry, and a non-finite result resets the
 * whole EffectState before the soft limiter has the last word. The block path must give the same
 * samples as the frame path, so formulas that appear in both have to change together. EffectState
 * carries the lines, filter memories and caches from frame to frame. The list at the end holds one
 * slot per track.
 */
#include "audio/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "audio/dsp/voice_lanes.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Twice the 2048-frame span the shifter's taps sweep, so a tap never reaches past the oldest
// sample. The lines are allocated with this length and pitch_shift wraps its indices by it.
constexpr std::size_t kPitchLength = 4096;

// NaN-safe bounds: a NaN operand gives the bound (like fmax/fmin, without the call).
inline float at_least(float v, float lo) { return v > lo ? v : lo; }
inline float at_most(float v, float hi) { return v < hi ? v : hi; }
// The upper bound is applied last, so it wins if lo ever exceeds hi. NaN comes out as lo.
inline float clampf(float v, float lo, float hi) { return at_most(at_least(v, lo), hi); }

// Float-to-index conversion that saturates: NaN gives lo, anything outside lo..hi
// the nearer end.
std::size_t to_index(float v, std::size_t lo, std::size_t hi) {
  // The negated comparison is also true for NaN, which v < lo would let through to the cast.
  if (!(v >= float(lo))) return lo;
  // Must come before the cast: converting a float too large for the integer type is undefined
  // behaviour.
  if (v >= float(hi)) return hi;
  return std::clamp(std::size_t(v), lo, hi);
}

bool contains(std::string_view text, std::string_view word) { return text.find(word) != text.npos; }

bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (auto w : words)
    if (contains(text, w)) return true;
  return false;
}

// Length in beats, a quarter note being one: "1/8" at 120 bpm is 0.5 s * 0.5 = 0.25 s. An unknown
// division counts as a quarter note.
float beat_factor_of(std::string_view division) {
  if (division == "1/16") return 0.25f;
  if (division == "1/8") return 0.5f;
  if (division == "1/4") return 1.0f;
  if (division == "1/2") return 2.0f;
  if (division == "1/1") return 4.0f;
  if (division == "2/1") return 8.0f;
  return 1.0f;
}

// The shifter's ratio, kept until the pitch parameters change.
float pitch_ratio(EffectState& s, const FxParams& p) {
  if (p.pitch_semitones != s.pitch_cache_semitones || p.pitch_fine_cents != s.pitch_cache_cents) {
    s.pitch_cache_semitones = p.pitch_semitones;
    s.pitch_cache_cents = p.pitch_fine_cents;
    // The sum is in cents and 1200 cents make an octave: 7 semitones and 0 cents give
    // 2^(700/1200), about 1.498. The clamp limits the shift to two octaves either way, and NaN
    // ends as 0.25.
    s.pitch_cache_ratio = clampf(std::exp2((100.0f * p.pitch_semitones + p.pitch_fine_cents) / 1200.0f), 0.25f, 4.0f);
  }
  return s.pitch_cache_ratio;
}

// Two taps read the line at a moving distance behind the write position, which changes the speed
// of what they read. Each fades in and out over its sweep, and they run half a sweep apart, so one
// is at full gain when the other jumps back to its start.
inline StereoFrame pitch_shift(EffectState& s, float l, float r, float ratio) {
  s.pitch_left[s.pitch_pos] = l;
  s.pitch_right[s.pitch_pos] = r;
  float wl = 0.0f, wr = 0.0f, gsum = 0.0f;
  for (float& phase : s.pitch_phase) {
    // The distance changes by 1 - ratio frames per frame: at ratio 1.5 it shrinks by half a frame,
    // so the tap advances 1.5 frames for each one written. At ratio 1 the taps stand still.
    phase += (1.0f - ratio) / 2048.0f;
    phase -= std::floor(phase);
    // Wrapping a tiny negative phase can round to exactly 1.0, and NaN fails both comparisons;
    // either restarts the tap at 0.
    if (!(phase >= 0.0f && phase < 1.0f)) phase = 0.0f;
    const std::size_t behind = to_index(2048.0f * phase, 0, 2047);
    const std::size_t tap = (s.pitch_pos + kPitchLength - behind) % kPitchLength;
    const float g = std::max(std::sin(std::numbers::pi_v<float> * phase), 0.0f);
    wl += s.pitch_left[tap] * g;
    wr += s.pitch_right[tap] * g;
    gsum += g;
  }
  // With the phases half apart the gains sum to between 1 (phases 0 and 0.5) and about 1.414 (0.25
  // and 0.75); dividing by the sum evens out that ripple. The floor prevents a division by zero.
  const float norm = std::max(gsum, 0.00001f);
  s.pitch_pos = (s.pitch_pos + 1) % kPitchLength;
  return {wl / norm, wr / norm};
}

// Coefficients by filter type from the cutoff, Q and rate (normalised by a0 at use).
void filter_coefficients(EffectState::FilterCache& c, const FxParams& p, float sample_rate) {
  // The top limit keeps w at or below 0.9 pi, so sin(w) and alpha stay positive and a0 stays above
  // 1. At 44100 Hz the highest cutoff is 19845 Hz.
  const float f = clampf(p.cutoff_hz, 20.0f, 0.45f * sample_rate);
  const float q = clampf(p.resonance, 0.1f, 10.0f);
  const float w = kTwoPi * f / sample_rate;
  const float cw = std::cos(w);
  const float alpha = std::sin(w) / (2.0f * q);
  // Type 1 is a high-pass, 2 a band-pass, 3 a notch, and any other value a low-pass. A quick check
  // at zero frequency: b0 + b1 + b2 is 0 for types 1 and 2, and equals a0 + a1 + a2 for the
  // low-pass.
  switch (p.filter_type) {
    case 1:
      c.b0 = c.b2 = (1.0f + cw) / 2.0f;
      c.b1 = -(1.0f + cw);
      break;
    case 2:
      c.b0 = alpha;
      c.b1 = 0.0f;
      c.b2 = -alpha;
      break;
    case 3:
      c.b0 = c.b2 = 1.0f;
      c.b1 = -2.0f * cw;
      break;
    default:
      c.b0 = c.b2 = (1.0f - cw) / 2.0f;
      c.b1 = 1.0f - cw;
      break;
  }
  c.a0 = 1.0f + alpha;
  c.a1 = -2.0f * cw;
  c.a2 = 1.0f - alpha;
}

// The filter's coefficients, computed once while the parameters stay.
const EffectState::FilterCache& filter_of(EffectState& s, const FxParams& p) {
  auto& c = s.filter_cache;
  // The sample rate is not part of the key, so code that changes s.sample_rate must also empty
  // this cache.
  if (p.cutoff_hz != c.cutoff_hz || p.resonance != c.resonance || int(p.filter_type) != c.filter_type) {
    filter_coefficients(c, p, s.sample_rate);
    c.cutoff_hz = p.cutoff_hz;
    c.resonance = p.resonance;
    c.filter_type = p.filter_type;
  }
  return c;
}

// Each channel has four memories of its own: its last two inputs, then its last two outputs.
inline StereoFrame biquad(EffectState& s, float l, float r, const EffectState::FilterCache& c) {
  const float b0 = c.b0, b1 = c.b1, b2 = c.b2, a0 = c.a0, a1 = c.a1, a2 = c.a2;
  auto run = [&](float x, float* h) {
    // run_filter_block evaluates the same expression in the same order. Dividing by a0 elsewhere
    // or regrouping the terms here alone would make the two paths round differently.
    const float y = (b0 * x + b1 * h[0] + b2 * h[1] - a1 * h[2] - a2 * h[3]) / a0;
    // The older memory is overwritten first; the other way round, both would hold the new value.
    h[1] = h[0];
    h[0] = x;
    h[3] = h[2];
    h[2] = y;
    return y;
  };
  const float yl = run(l, &s.filter_history[0]);
  const float yr = run(r, &s.filter_history[4]);
  return {yl, yr};
}

// One step around a line of n: (i + 1) % n for i below n.
inline std::size_t next_index(std::size_t i, std::size_t n) { return i + 1 == n ? 0 : i + 1; }
// (i + n - d) % n for i below n and d from 1 to n.
inline std::size_t behind_index(std::size_t i, std::size_t d, std::size_t n) { return i >= d ? i - d : i + n - d; }

// Reads the echo before writing the current frame, so d is the full distance between the two. The
// returned signal already contains the dry input, and slot_frame adds its own dry share on top.
inline StereoFrame tempo_delay(EffectState& s, float l, float r, const FxParams& p, std::size_t d, float fb, float m) {
  const std::size_t n = s.delay_left.size();
  const std::size_t read = behind_index(s.delay_pos, d, n);
  const float dl = s.delay_left[read];
  const float dr = s.delay_right[read];
  // A one-pole low-pass that sits only in the feedback path: the first echo is heard unfiltered,
  // and each repeat comes back duller than the one before.
  s.echo_tone = {0.7f * dl + 0.3f * s.echo_tone.left, 0.7f * dr + 0.3f * s.echo_tone.right};
  // Crossing the feedback makes repeats swap sides, while the new input still enters its own side.
  if (p.ping) {
    s.delay_left[s.delay_pos] = l + fb * s.echo_tone.right;
    s.delay_right[s.delay_pos] = r + fb * s.echo_tone.left;
  } else {
    s.delay_left[s.delay_pos] = l + fb * s.echo_tone.left;
    s.delay_right[s.delay_pos] = r + fb * s.echo_tone.right;
  }
  s.delay_pos = next_index(s.delay_pos, n);
  return {l + m * dl, r + m * dr};
}

inline StereoFrame crusher(EffectState& s, float l, float r, std::uint32_t hold, float g, float q) {
  s.hold_count += 1;
  // With hold 3, two frames repeat the held value and the third takes a new one; with hold 1 every
  // frame is new. After a reset the held value is silence until the first one is taken.
  if (s.hold_count < hold) return s.held;
  // Shaped only when a new value is taken.
  const float xl = std::tanh(l * g);
  const float xr = std::tanh(r * g);
  // tanh has already bounded the value to -1..1, so rounding gives steps of 1/q: 0.0625 when q is
  // 16.
  s.held = {std::round(xl * q) / q, std::round(xr * q) / q};
  s.hold_count = 0;
  return s.held;
}

inline StereoFrame modulated_delay(EffectState& s, float l, float r, const FxParams& p, float lfo_step, float fb,
                                   float m) {
  const std::size_t n = s.delay_left.size();
  // The step is below 2 pi, so one exact subtraction is the modulo.
  s.lfo_phase += lfo_step;
  if (s.lfo_phase >= kTwoPi) s.lfo_phase -= kTwoPi;
  // Brings a NaN or negative phase back to the start, since NaN passes the subtraction test above
  // untouched.
  if (!(s.lfo_phase >= 0.0f && s.lfo_phase < kTwoPi)) s.lfo_phase = 0.0f;
  const float u = (std::sin(s.lfo_phase) + 1.0f) / 2.0f;
  const float base = p.flanger ? 0.003f : 0.015f;
  // At 44100 Hz and full depth the flanger sweeps from 132 to 485 frames and the other names from
  // 661 to 1014. The distance is cut to whole frames, with no interpolation between samples.
  const std::size_t d = to_index((base + u * 0.008f * m) * s.sample_rate, 2, n - 1);
  const std::size_t read = behind_index(s.delay_pos, d, n);
  const float dl = s.delay_left[read];
  const float dr = s.delay_right[read];
  s.delay_left[s.delay_pos] = l + dl * fb;
  s.delay_right[s.delay_pos] = r + dr * fb;
  s.delay_pos = next_index(s.delay_pos, n);
  return {l + 0.8f * m * dl, r + 0.8f * m * dr};
}

inline StereoFrame brake(EffectState& s, float l, float r, float step) {
  // The level only falls, and stays at 0 once there; reset_effect_state is what raises it to 1
  // again.
  s.brake_level = at_least(s.brake_level - step, 0.0f);
  return {l * s.brake_level, r * s.brake_level};
}

// x - x is 0 for every finite x and NaN for an infinity or a NaN.
inline bool finite(StereoFrame f) { return (f.left - f.left) + (f.right - f.right) == 0.0f; }

// Every slot runs on the whole mix, one after the other, and each may lift it (the kinds that keep
// half the dry signal by 1.5, a resonance or a full feedback far more), so a chain of them once
// multiplied the mix to thousands. What a slot hands on passes unchanged up to full scale and bends
// above it toward twice that, so no chain of any length or setting can run away.
inline StereoFrame staged(StereoFrame f) {
  return {soft_limit_sample(f.left, kSlotKnee, kSlotCeiling), soft_limit_sample(f.right, kSlotKnee, kSlotCeiling)};
}

}  // namespace

float soft_limit_sample(float x, float knee, float ceiling) {
  return dsp::soft_limit(dsp::float8(x), knee, ceiling)[0];
}

LYRABOX_AVX2_CLONES void soft_limit_block(float* x, std::size_t n, float knee, float ceiling) {
  using dsp::Float8;
  for (std::size_t i = 0; i < n; i += dsp::kLanes) {
    const std::size_t m = std::min(dsp::kLanes, n - i);
    Float8 v = dsp::float8(0.0f);
    // Copies only the m samples left, so a short last group never reads past the end; its spare
    // lanes stay 0 and cannot exceed a knee of 0 or more. memcpy also lifts any alignment demand
    // on x.
    __builtin_memcpy(&v, x + i, m * sizeof(float));
    if (!dsp::any_lane(dsp::abs(v) > knee)) continue;  // most groups: nothing to bend
    v = dsp::soft_limit(v, knee, ceiling);
    __builtin_memcpy(x + i, &v, m * sizeof(float));
  }
}

EffectState new_effect_state(float sample_rate) {
  EffectState s;
  s.sample_rate = sample_rate;
  // 110250 frames at 44100 Hz. The minimum of 16 keeps n - 1 above the smallest tempo delay of 10,
  // so the bounds given to to_index stay in order.
  const std::size_t n = std::max<std::size_t>(std::size_t(std::floor(2.5 * double(sample_rate))), 16);
  s.delay_left.assign(n, 0.0f);
  s.delay_right.assign(n, 0.0f);
  s.pitch_left.assign(kPitchLength, 0.0f);
  s.pitch_right.assign(kPitchLength, 0.0f);
  s.reverb = new_reverb(sample_rate);
  return s;
}

// Clears every kind's memory, not just that of the kind in use. The sample rate and line lengths
// are kept.
void reset_effect_state(EffectState& s) {
  std::fill(s.delay_left.begin(), s.delay_left.end(), 0.0f);
  std::fill(s.delay_right.begin(), s.delay_right.end(), 0.0f);
  s.delay_pos = 0;
  std::fill(s.pitch_left.begin(), s.pitch_left.end(), 0.0f);
  std::fill(s.pitch_right.begin(), s.pitch_right.end(), 0.0f);
  s.pitch_pos = 0;
  // The half-sweep offset must be restored too: with equal phases both taps would fade out
  // together.
  s.pitch_phase = {0.0f, 0.5f};
  s.echo_tone = {};
  s.filter_history.fill(0.0f);
  s.lfo_phase = 0.0f;
  s.hold_count = 0;
  s.held = {};
  s.brake_level = 1.0f;
  // The coefficients go back to zeros with a0 = 1, so anyone holding a pointer to this cache must
  // call slot_constants again before the next frame.
  s.filter_cache = {};
  s.pitch_cache_semitones = s.pitch_cache_cents = EffectState::kUnset;
  // Unset so that the next reverb frame hands over its room size again, replacing the 0.7 set
  // below.
  s.reverb_room_param = EffectState::kUnset;
  reverb_clear(s.reverb);
  s.reverb.room = 0.7f;
  s.reverb.wet = 0.25f;
}

FxParams prepare_fx(const TrackFxInstance& fx) {
  std::string name = fx.name;
  // Lowers ASCII letters only, so the result does not depend on the locale.
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  FxParams p;
  // The first match wins, so the order of these tests decides names with two keywords: "Space
  // Echo" becomes a tempo delay, not a reverb, and "Noise Sweep" a filter, not a crusher. A name
  // with no keyword becomes a drive.
  if (contains(name, "pitch")) p.kind = FxKind::PitchShifter;
  else if (contains_any(name, {"filter", "sweep"})) p.kind = FxKind::Filter;
  else if (contains_any(name, {"delay", "echo"})) p.kind = FxKind::TempoDelay;
  else if (contains_any(name, {"reverb", "space", "shimmer"})) p.kind = FxKind::Reverb;
  else if (contains_any(name, {"crush", "noise"})) p.kind = FxKind::Crusher;
  else if (contains_any(name, {"flanger", "phaser", "chorus", "trans"})) p.kind = FxKind::ModulatedDelay;
  else if (contains_any(name, {"vinyl", "brake", "backspin"})) p.kind = FxKind::Brake;
  else p.kind = FxKind::Drive;
  p.ping = contains(name, "ping");
  p.flanger = contains(name, "flanger");
  p.beat_factor = beat_factor_of(fx.beat_division);
  p.is_active = fx.is_active;
  p.depth = fx.depth;
  p.param = fx.param;
  p.pitch_semitones = fx.pitch_semitones;
  p.pitch_fine_cents = fx.pitch_fine_cents;
  p.cutoff_hz = fx.cutoff_hz;
  p.resonance = fx.resonance;
  p.filter_type = fx.filter_type;
  p.feedback = fx.feedback;
  p.drive = fx.drive;
  p.bit_depth = fx.bit_depth;
  p.rate_hz = fx.rate_hz;
  p.room_size = fx.room_size;
  p.brake_speed = fx.brake_speed;
  return p;
}

namespace {

// What a slot takes from its parameters, the tempo and its line lengths: the same for every frame
// while they stay (the filter and pitch caches are brought up to date on the way).
struct SlotConstants {
  float m = 1.0f;    // depth, at most 1 (NaN acts as 1)
  float dry = 0.5f;  // 1 - m / 2
  std::size_t delay = 0;
  float feedback = 0.0f;
  float lfo_step = 0.0f;
  std::uint32_t hold = 1;
  float gain = 1.0f, levels = 1.0f;
  float brake_step = 0.0f;
  float pitch_ratio = 1.0f;
  // Points into the state's own cache, so it is valid only while that state lives, and a reset
  // changes the values behind it.
  const EffectState::FilterCache* filter = nullptr;
};

// Sets only the fields the kind uses and leaves the others at their defaults. It also refreshes
// the caches in s, so it has to run before the frames that use the result.
SlotConstants slot_constants(EffectState& s, const FxParams& p, float bpm) {
  SlotConstants c;
  c.m = at_most(p.depth, 1.0f);
  c.dry = 1.0f - 0.5f * c.m;
  switch (p.kind) {
    case FxKind::PitchShifter:
      c.pitch_ratio = pitch_ratio(s, p);
      break;
    case FxKind::Filter:
      c.filter = &filter_of(s, p);
      break;
    case FxKind::TempoDelay: {
      // At 120 bpm, "1/8" and 44100 Hz this is 11025 frames. Slow tempos with long divisions
      // outgrow the line: "1/1" at 60 bpm asks for 4 s and is held to the line's 2.5 s. A NaN
      // tempo acts as 30 bpm.
      const float delay = 60.0f / at_least(bpm, 30.0f) * p.beat_factor * s.sample_rate;
      c.delay = to_index(delay, 10, s.delay_left.size() - 1);
      c.feedback = clampf(p.feedback, 0.0f, 0.95f);
      break;
    }
    case FxKind::Reverb:
      break;
    case FxKind::Crusher:
      // A param of 1 gives hold 1 (no repeats), 0.5 gives 5 and 0 gives 9.
      c.hold = std::uint32_t(to_index(1.0f + 8.0f * (1.0f - clampf(p.param, 0.0f, 1.0f)), 1, 9));
      c.gain = 1.0f + 8.0f * p.drive;
      // Steps per unit of amplitude: 16 at 4 bits, 65536 at 16 bits.
      c.levels = std::exp2(clampf(p.bit_depth, 4.0f, 16.0f));
      break;
    case FxKind::ModulatedDelay:
      c.lfo_step = kTwoPi * clampf(p.rate_hz, 0.1f, 10.0f) / s.sample_rate;
      // Kept below 1 so that what circulates in the line dies away.
      c.feedback = clampf(p.feedback, 0.0f, 0.85f);
      break;
    case FxKind::Brake:
      // brake_speed is the time to silence in seconds: 2 at 44100 Hz gives 1/88200 per frame. The
      // floor makes the shortest brake 0.1 s and avoids dividing by zero.
      c.brake_step = 1.0f / (at_least(p.brake_speed, 0.1f) * s.sample_rate);
      break;
    case FxKind::Drive:
      c.gain = 1.0f + 0.8f * p.param;
      break;
  }
  return c;
}

// One frame of an active slot of kind K (any but the reverb).
template <FxKind K>
[[gnu::always_inline]] inline StereoFrame slot_frame(EffectState& s, float l, float r, const FxParams& p,
                                                     const SlotConstants& c) {
  StereoFrame w;
  if constexpr (K == FxKind::PitchShifter) w = pitch_shift(s, l, r, c.pitch_ratio);
  else if constexpr (K == FxKind::Filter) w = biquad(s, l, r, *c.filter);
  else if constexpr (K == FxKind::TempoDelay) w = tempo_delay(s, l, r, p, c.delay, c.feedback, c.m);
  else if constexpr (K == FxKind::Crusher) w = crusher(s, l, r, c.hold, c.gain, c.levels);
  else if constexpr (K == FxKind::ModulatedDelay) w = modulated_delay(s, l, r, p, c.lfo_step, c.feedback, c.m);
  else if constexpr (K == FxKind::Brake) w = brake(s, l, r, c.brake_step);
  else w = {std::tanh(l * c.gain), std::tanh(r * c.gain)};
  // The dry share never drops below half. For the delay kinds, whose wet signal carries the dry
  // input and an echo already scaled by m, depth 1 gives 1.5 times the input plus the echo; depth
  // 0.5 gives 1.25 times the input plus a quarter of it.
  return {l * c.dry + c.m * w.left, r * c.dry + c.m * w.right};
}

StereoFrame reverb_frame(EffectState& s, float l, float r, const FxParams& p, float m) {
  if (p.room_size != s.reverb_room_param) {
    reverb_set_room(s.reverb, p.room_size);
    s.reverb_room_param = p.room_size;
  }
  // Set on every frame because a reset puts it back to 0.25.
  s.reverb.wet = m;
  const StereoFrame w = reverb_process(s.reverb, l, r);
  // The block version in run_slot_kind_block repeats this mix and must stay equal to it.
  return {l * (1.0f - 0.5f * m) + m * w.left, r * (1.0f - 0.5f * m) + m * w.right};
}

// A frame that came out non-finite: the state is reset and the frame passes dry, or as silence
// when the input itself is not finite.
StereoFrame after_reset(EffectState& s, float l, float r) {
  // A non-finite value may already sit in a feedback line or filter memory, where it would return
  // in later frames, so the whole state is cleared.
  reset_effect_state(s);
  if (std::isfinite(l) && std::isfinite(r)) return {l, r};
  return {};
}

// The filter slot over a block with its coefficients and memories in locals (the same steps as
// slot_frame<Filter>): left and right are two chains side by side, never passing through memory.
void run_filter_block(EffectState& s, float* left, float* right, std::size_t frames, const FxParams& p,
                      float bpm) {
  // Each pass runs up to the next bad frame or the end. Coefficients and memories are loaded again
  // on each pass because the reset in between has emptied both.
  for (std::size_t i = 0; i < frames;) {
    const SlotConstants c = slot_constants(s, p, bpm);
    const EffectState::FilterCache& f = *c.filter;
    const float b0 = f.b0, b1 = f.b1, b2 = f.b2, a0 = f.a0, a1 = f.a1, a2 = f.a2;
    float lx1 = s.filter_history[0], lx2 = s.filter_history[1], ly1 = s.filter_history[2], ly2 = s.filter_history[3];
    float rx1 = s.filter_history[4], rx2 = s.filter_history[5], ry1 = s.filter_history[6], ry2 = s.filter_history[7];
    bool bad = false;
    for (; i < frames; ++i) {
      const float l = left[i], r = right[i];
      const float yl = (b0 * l + b1 * lx1 + b2 * lx2 - a1 * ly1 - a2 * ly2) / a0;
      const float yr = (b0 * r + b1 * rx1 + b2 * rx2 - a1 * ry1 - a2 * ry2) / a0;
      const StereoFrame out{l * c.dry + c.m * yl, r * c.dry + c.m * yr};
      // Tested before the memories shift and before the buffers are written, so left[i] and
      // right[i] still hold the input that after_reset needs.
      if (!finite(out)) {
        bad = true;
        break;
      }
      lx2 = lx1, lx1 = l, ly2 = ly1, ly1 = yl;
      rx2 = rx1, rx1 = r, ry2 = ry1, ry1 = yr;
      left[i] = out.left;
      right[i] = out.right;
    }
    if (!bad) {
      // Stored only when the pass reaches the end. After a bad frame the locals are dropped, and
      // the zeros left by the reset stand, even if that frame was the last.
      s.filter_history = {lx1, lx2, ly1, ly2, rx1, rx2, ry1, ry2};
      return;
    }
    const StereoFrame d = after_reset(s, left[i], right[i]);  // clears the memories
    left[i] = d.left;
    right[i] = d.right;
    ++i;
  }
}

// run_effect_slot over a block for a kind other than the reverb; the constants are taken again
// after a reset (which empties the caches).
template <FxKind K>
void run_slot_block(EffectState& s, float* left, float* right, std::size_t frames, const FxParams& p, float bpm) {
  if constexpr (K == FxKind::Filter) return run_filter_block(s, left, right, frames, p, bpm);
  SlotConstants c = slot_constants(s, p, bpm);
  for (std::size_t i = 0; i < frames; ++i) {
    StereoFrame f = slot_frame<K>(s, left[i], right[i], p, c);
    if (!finite(f)) {
      // The buffers still hold this frame's input, as the output is written only below.
      f = after_reset(s, left[i], right[i]);
      c = slot_constants(s, p, bpm);
    }
    left[i] = f.left;
    right[i] = f.right;
  }
}

}  // namespace

StereoFrame process_effect_slot(EffectState& s, float l, float r, const FxParams& p, float bpm) {
  // A NaN depth fails this comparison, so the slot runs, and at_most then makes it full depth.
  if (!p.is_active || p.depth <= 0.001f) return {l, r};
  if (p.kind == FxKind::Reverb) return reverb_frame(s, l, r, p, at_most(p.depth, 1.0f));
  const SlotConstants c = slot_constants(s, p, bpm);
  switch (p.kind) {
    case FxKind::PitchShifter:
      return slot_frame<FxKind::PitchShifter>(s, l, r, p, c);
    case FxKind::Filter:
      return slot_frame<FxKind::Filter>(s, l, r, p, c);
    case FxKind::TempoDelay:
      return slot_frame<FxKind::TempoDelay>(s, l, r, p, c);
    case FxKind::Crusher:
      return slot_frame<FxKind::Crusher>(s, l, r, p, c);
    case FxKind::ModulatedDelay:
      return slot_frame<FxKind::ModulatedDelay>(s, l, r, p, c);
    case FxKind::Brake:
      return slot_frame<FxKind::Brake>(s, l, r, p, c);
    // The reverb has returned above; it is listed so that the switch names every kind.
    case FxKind::Reverb:
    case FxKind::Drive:
      break;
  }
  return slot_frame<FxKind::Drive>(s, l, r, p, c);
}

StereoFrame run_effect_slot(EffectState& s, float l, float r, const FxParams& p, float bpm) {
  // Repeated here because an inactive slot must skip staged as well, which would bend an input
  // above the knee.
  if (!p.is_active || p.depth <= 0.001f) return {l, r};
  const StereoFrame out = process_effect_slot(s, l, r, p, bpm);
  if (finite(out)) return staged(out);
  return staged(after_reset(s, l, r));
}

namespace {

void run_slot_kind_block(EffectState& s, float* left, float* right, std::size_t frames, const FxParams& p,
                         float bpm) {
  switch (p.kind) {
    case FxKind::PitchShifter:
      return run_slot_block<FxKind::PitchShifter>(s, left, right, frames, p, bpm);
    case FxKind::Filter:
      return run_slot_block<FxKind::Filter>(s, left, right, frames, p, bpm);
    case FxKind::TempoDelay:
      return run_slot_block<FxKind::TempoDelay>(s, left, right, frames, p, bpm);
    case FxKind::Crusher:
      return run_slot_block<FxKind::Crusher>(s, left, right, frames, p, bpm);
    case FxKind::ModulatedDelay:
      return run_slot_block<FxKind::ModulatedDelay>(s, left, right, frames, p, bpm);
    case FxKind::Brake:
      return run_slot_block<FxKind::Brake>(s, left, right, frames, p, bpm);
    case FxKind::Drive:
      return run_slot_block<FxKind::Drive>(s, left, right, frames, p, bpm);
    case FxKind::Reverb:
      break;
  }
  // The reverb over the block; where a frame comes out non-finite the state is reset there (the
  // frame passes dry, or as silence) and the frames after it are made again from the reset state.
  const float m = at_most(p.depth, 1.0f);
  // The output gathers in small stack buffers and l and r stay untouched until the chunk is done,
  // so frames can be made again from their original input.
  constexpr std::size_t kChunk = 64;
  for (std::size_t start = 0; start < frames; start += kChunk) {
    const std::size_t n = std::min(kChunk, frames - start);
    float* l = left + start;
    float* r = right + start;
    float wet_l[kChunk], wet_r[kChunk];
    for (std::size_t from = 0; from < n;) {
      // Inside the retry loop because a reset also unsets the room and the wet level.
      if (p.room_size != s.reverb_room_param) {
        reverb_set_room(s.reverb, p.room_size);
        s.reverb_room_param = p.room_size;
      }
      s.reverb.wet = m;
      // Runs to the end of the chunk before any frame is checked. If frame 10 of 64 is bad, frames
      // 0 to 9 are kept, 11 to 63 are discarded and the next pass starts at 11.
      reverb_process_block(s.reverb, l + from, r + from, wet_l + from, wet_r + from, n - from);
      std::size_t bad = from;
      for (; bad < n; ++bad) {
        const StereoFrame out{l[bad] * (1.0f - 0.5f * m) + m * wet_l[bad], r[bad] * (1.0f - 0.5f * m) + m * wet_r[bad]};
        if (!finite(out)) break;
        // The finished mix replaces the wet sample in place, so entries before bad are final and
        // later passes leave them alone.
        wet_l[bad] = out.left;
        wet_r[bad] = out.right;
      }
      if (bad == n) break;
      reset_effect_state(s);
      const bool dry = std::isfinite(l[bad]) && std::isfinite(r[bad]);
      wet_l[bad] = dry ? l[bad] : 0.0f;
      wet_r[bad] = dry ? r[bad] : 0.0f;
      from = bad + 1;
    }
    std::copy_n(wet_l, n, l);
    std::copy_n(wet_r, n, r);
  }
}

}  // namespace

void run_effect_slot_block(EffectState& s, float* left, float* right, std::size_t frames, const FxParams& p,
                           float bpm) {
  if (!p.is_active || p.depth <= 0.001f) return;
  run_slot_kind_block(s, left, right, frames, p, bpm);
  // Limiting after the whole block matches limiting frame by frame, since the limiter keeps no
  // memory. Frames passed dry after a reset are limited too, as in run_effect_slot.
  soft_limit_block(left, frames, kSlotKnee, kSlotCeiling);
  soft_limit_block(right, frames, kSlotKnee, kSlotCeiling);
}

TrackFxList::~TrackFxList() {
  while (head_ != nullptr) {
    // Read before the delete, as the node's memory is gone afterwards.
    TrackFxNode* next = head_->next;
    delete head_;
    head_ = next;
  }
}

// Walks the list from the head. The returned node still belongs to the list.
TrackFxNode* TrackFxList::find(std::uint64_t track_id) const {
  for (TrackFxNode* n = head_; n != nullptr; n = n->next)
    if (n->track_id == track_id) return n;
  return nullptr;
}

// Puts the node at the front without walking the list or checking for duplicates: a second node
// with the same track id would hide the first from find and remove. The node must not be null, and
// the list deletes it unless it is removed first.
void TrackFxList::link(TrackFxNode* node) {
  node->next = head_;
  head_ = node;
}

TrackFxNode* TrackFxList::remove(std::uint64_t track_id) {
  // Walks the links rather than the nodes, so taking out the first node rewrites head_ with the
  // same code as any other.
  for (TrackFxNode** link = &head_; *link != nullptr; link = &(*link)->next) {
    if ((*link)->track_id == track_id) {
      TrackFxNode* node = *link;
      *link = node->next;
      // Ownership passes to the caller, because the destructor can no longer reach this node.
      node->next = nullptr;
      return node;
    }
  }
  return nullptr;
}

std::size_t TrackFxList::size() const {
  std::size_t n = 0;
  for (TrackFxNode* p = head_; p != nullptr; p = p->next) ++n;
  return n;
}

}  // namespace lyrabox
