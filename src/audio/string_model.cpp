#include "audio/string_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/dsp/saturating_cast.h"
#include "audio/dsp/transpose8.h"
#include "audio/dsp/voice_lanes.h"
#include "audio/dsp/wrapped_sine.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;

// Rounding lets a phasor's length drift by about 1e-7 a sample; pulling it back this often keeps
// the partial levels exact to float resolution.
constexpr unsigned kRenormalizeInterval = 64;

// A step of a whole turn or more (a note above the sample rate) sounds the same reduced by whole turns.
float reduce_step(float step) { return step >= kTwoPi ? std::fmod(step, kTwoPi) : step; }

}  // namespace

// clang-format off
const std::array<PianoModel, kPianoModelCount> kPianoModels = {{
    {"Steinway Model M", "Traditional Grand", "Steinway Model M (5'7\")",
     "Full acoustic grand with gravity-assisted double escapement. Rich low inharmonicity, long woody sustain, and deep singing harmonics.",
     0.00018f, 1.35f, 0.85f, 1.05f, 1.4f, 0.0f, 0.0f, 0.25f, 0.75f, 0.9f, 0, 0, 0},
    {"Yamaha GC1TA", "Silent / TransAcoustic Grand", "Yamaha GC1TA TransAcoustic",
     "Acoustic grand with integrated soundboard electro-acoustic transducers. Blends authentic string vibration with layered digital timbres.",
     0.00022f, 1.25f, 0.92f, 1.15f, 1.35f, 0.0f, 0.45f, 0.2f, 0.7f, 0.95f, 1, 0, 0},
    {"Steinway Spirio", "Player Grand", "Steinway Spirio | r",
     "Concert grand equipped with high-resolution magnetic solenoids capable of up to 1020 dynamic levels and 800 samples/sec per key.",
     0.00016f, 1.4f, 0.88f, 1.2f, 1.5f, 0.55f, 0.0f, 0.35f, 0.8f, 0.9f, 2, 0, 0},
    {"Roland GP-6", "Digital Mini-Grand", "Roland GP-6 Piano Reality",
     "Digital mini-grand with multi-channel sound projection and simulated escapement feel, producing a pristine studio-polished grand tone.",
     0.0001f, 1.1f, 0.65f, 1.25f, 1.05f, 0.0f, 0.85f, 0.15f, 0.65f, 0.85f, 3, 0, 2},
    {"Yamaha N1X", "Hybrid Grand", "Yamaha AvantGrand N1X",
     "AvantGrand hybrid featuring genuine wooden acoustic grand piano action with optical sensors triggering 4-point spatial acoustic samples.",
     0.00014f, 1.3f, 0.78f, 1.1f, 1.45f, 0.0f, 0.7f, 0.22f, 0.72f, 0.92f, 3, 0, 0},
    {"Yamaha U1", "Traditional Upright", "Yamaha U1 (48\")",
     "Iconic Japanese acoustic vertical piano. Punchy front-firing soundboard, spring-assisted hammer return, and higher string inharmonicity.",
     0.00065f, 0.85f, 0.75f, 1.25f, 0.95f, 0.0f, 0.0f, 0.3f, 0.45f, 0.65f, 0, 1, 1},
    {"Kawai K-300 AURES", "Silent / AURES Upright", "Kawai K-300 AURES 2",
     "Acoustic upright equipped with Kawai's AURES soundboard transducer system and silent piano optical mute bar.",
     0.00055f, 0.9f, 0.82f, 1.1f, 0.98f, 0.0f, 0.4f, 0.22f, 0.5f, 0.7f, 1, 1, 1},
    {"Clavinova CLP-745", "Digital Upright", "Yamaha Clavinova CLP-745",
     "Modern digital upright with GrandTouch-S wooden keys, synthetic ebony/ivory feel, and binaural CFX / B\u00f6sendorfer sampling.",
     0.00028f, 1.05f, 0.55f, 1.12f, 1.0f, 0.0f, 0.9f, 0.12f, 0.52f, 0.75f, 3, 1, 2},
    {"Kawai Novus NV5S", "Hybrid Upright", "Kawai Novus NV5S",
     "Hybrid upright combining genuine Millennium III upright acoustic keyboard action with Onkyo TwinDrive soundboard speaker system.",
     0.00042f, 1.0f, 0.7f, 1.15f, 1.05f, 0.0f, 0.75f, 0.18f, 0.55f, 0.75f, 3, 1, 1},
    {"Nord Grand / FP-30X", "Slab / Stage / Keyboard", "Nord Grand / Roland FP-30X",
     "Portable stage piano slab with PHA-4 / Kawai responsive hammer action. Crisp, present direct line-out tone tailored for stage and mix clarity.",
     0.0002f, 0.95f, 0.4f, 1.35f, 1.0f, 0.0f, 0.95f, 0.08f, 0.35f, 0.85f, 3, 2, 2},
}};
// clang-format on

PianoPartial PianoVoice::partial(std::size_t n) const {
  const std::size_t v = n / 8, l = n % 8;
  float phase = std::atan2(partials.sin_phase[v][l], partials.cos_phase[v][l]);
  if (phase < 0.0f) phase += kTwoPi;
  return {phase,
          std::atan2(partials.sin_step[v][l], partials.cos_step[v][l]),
          partials.fast_amp[v][l],
          partials.fast_decay[v][l],
          partials.slow_amp[v][l],
          partials.slow_decay[v][l]};
}

std::uint8_t piano_playable_note(std::uint8_t note) {
  while (note > 127) note = std::uint8_t(note - 12);
  return note;
}

StringModel::StringModel(float rate)
    : piano_model(kPianoModels[0]), sample_rate(rate), release_factor_(std::exp(-25.0f / rate)) {}

std::size_t StringModel::allocate_voice(std::uint8_t note) const {
  for (std::size_t i = 0; i < kPianoVoiceCount; ++i)
    if (piano_voices[i].active && piano_voices[i].note == note) return i;
  for (std::size_t i = 0; i < kPianoVoiceCount; ++i)
    if (!piano_voices[i].active) return i;
  for (std::size_t i = 0; i < kPianoVoiceCount; ++i)
    if (!piano_voices[i].held) return i;
  std::size_t quietest = 0;
  for (std::size_t i = 1; i < kPianoVoiceCount; ++i)
    if (piano_voices[i].amp < piano_voices[quietest].amp) quietest = i;
  return quietest;
}

float StringModel::note_on(std::uint8_t note, std::uint8_t velocity) {
  note = piano_playable_note(note);
  if (velocity == 0) {
    note_off(note);
    return 0.0f;
  }
  start_voice(piano_voices[allocate_voice(note)], note, velocity);
  if (!sustain_pedal) return 0.0f;
  // Sympathetic strings follow the raw velocity, before the curve.
  const float feed = float(velocity) / 127.0f * 0.15f * string_resonance;
  return std::isfinite(feed) ? feed : 0.0f;
}

void StringModel::start_voice(PianoVoice& v, std::uint8_t note, std::uint8_t velocity) {
  const PianoModel& m = piano_model;
  const float sr = sample_rate;
  const float f0 = 440.0f * std::pow(2.0f, (float(note) - 69.0f) / 12.0f);

  v.note = note;
  v.active = true;
  v.held = true;
  v.released = false;
  v.sustained = sustain_pedal;
  v.release_env = 1.0f;

  // Velocity curve.
  const float vel = std::clamp(float(velocity) / 127.0f, 0.01f, 1.0f);
  if (m.velocity_curve == 2)
    v.amp = 0.7f * vel + 0.075f * std::floor(4.0f * vel);
  else
    v.amp = std::pow(vel, m.velocity_exponent);

  // Constant-power pan across the keyboard: low notes lean left.
  float p = std::clamp((float(note) - 21.0f) / 87.0f, 0.0f, 1.0f);
  p = (p - 0.5f) * m.stereo_width + 0.5f;
  v.gain_left = std::sin((1.0f - p) * kPi / 2.0f);
  v.gain_right = std::sin(p * kPi / 2.0f);

  // Partials up to 0.48 sr, stretched by the string stiffness and rolled off above a
  // velocity-dependent cutoff.
  v.partial_count = unsigned(std::clamp(dsp::saturating_cast<long>(std::floor(0.48f * sr / f0)), 1L, 12L));
  const float cutoff = std::min(0.48f * sr, 4.0f * f0 + m.brightness * v.amp * 8000.0f);
  auto& P = v.partials;
  for (std::size_t i = 0; i < kPianoPartialLanes; ++i) {
    const std::size_t q = i / 8, l = i % 8;
    if (i >= v.partial_count) {
      P.cos_phase[q][l] = 1.0f;
      P.sin_phase[q][l] = P.sin_step[q][l] = P.fast_amp[q][l] = P.slow_amp[q][l] = 0.0f;
      P.cos_step[q][l] = 1.0f;
      P.fast_decay[q][l] = P.slow_decay[q][l] = 0.0f;
      continue;
    }
    const float n = float(i + 1);
    const float fn = n * f0 * std::sqrt(1.0f + m.inharmonicity * n * n);
    const float a = v.amp * std::exp(-fn / cutoff) / std::pow(n, 0.85f);
    P.fast_amp[q][l] = 0.65f * a;
    P.slow_amp[q][l] = 0.35f * a;
    const float phase = 0.23f * (n - 1.0f);
    const float step = reduce_step(kTwoPi * fn / sr);
    P.cos_phase[q][l] = std::cos(phase);
    P.sin_phase[q][l] = std::sin(phase);
    P.cos_step[q][l] = float(std::cos(double(step)));
    P.sin_step[q][l] = float(std::sin(double(step)));
    if (i == 0) {
      v.phase1 = phase;
      v.step1 = step;
    }
    // Higher partials die sooner; the aftersound decays four to seven times slower than the prompt sound.
    const float k = std::max(1.0f / (m.decay_scale * (35.0f / (1.0f + 0.002f * fn) + 5.0f)), 0.01f);
    P.fast_decay[q][l] = std::exp(-3.5f * (1.0f + 0.4f * n) * k / sr);
    P.slow_decay[q][l] = std::exp(-(1.0f + 0.15f * n) * k / sr);
  }

  v.renormalize_in = kRenormalizeInterval;

  v.hammer_level = std::min(v.amp * m.hammer_noise * 0.3f, 1.0f);
  v.hammer_decay = std::exp(-120.0f / sr);
  if (m.knock > 0.0f) {
    v.knock_level = m.knock * v.amp * 0.4f;
    v.knock_decay = std::exp(-400.0f / sr);
  } else {
    v.knock_level = 0.0f;
  }
  if (m.layer > 0.0f) {
    v.layer_phase = {0.0f, 0.15f};
    v.layer_step = {reduce_step(kTwoPi * f0 / sr), reduce_step(kTwoPi * 2.002f * f0 / sr)};
    v.layer_level = v.amp * m.layer;
    v.layer_decay = std::exp(-1.0f / (4.0f * m.decay_scale * sr));
  } else {
    v.layer_level = 0.0f;
  }
}

void StringModel::note_off(std::uint8_t note) {
  note = piano_playable_note(note);
  for (auto& v : piano_voices) {
    if (v.active && v.held && v.note == note) {
      v.held = false;
      if (!v.sustained) v.released = true;
    }
  }
}

void StringModel::set_sustain(bool on) {
  sustain_pedal = on;
  for (auto& v : piano_voices) {
    v.sustained = on;
    if (!on && v.active && !v.held) v.released = true;
  }
}

void StringModel::set_model(std::size_t model) {
  if (model < kPianoModelCount) piano_model = kPianoModels[model];
}

void StringModel::all_notes_off() {
  for (auto& v : piano_voices) {
    if (!v.active) continue;
    v.held = false;
    if (!v.sustained) v.released = true;
  }
}

std::size_t StringModel::active_voice_count() const {
  return std::size_t(
      std::count_if(piano_voices.begin(), piano_voices.end(), [](const PianoVoice& v) { return v.active; }));
}

namespace {

using dsp::Float8;
using dsp::Int8;
constexpr std::size_t kLanes = 8;
constexpr std::size_t kGroups = kPianoVoiceCount / kLanes;

using dsp::transpose8;

// Eight voices side by side, one per lane: the same steps as the partial bank of each voice, its
// twelve partials one after another. The sum of a voice's partials keeps the order of the bank
// (partials n and n + 8 first, then the tree of horizontal_sum), so each lane gives the voice's
// own samples.
struct PianoLanes {
  Float8 cos_phase[kPianoPartialCount], sin_phase[kPianoPartialCount];
  Float8 cos_step[kPianoPartialCount], sin_step[kPianoPartialCount];
  Float8 fast_amp[kPianoPartialCount], slow_amp[kPianoPartialCount];
  Float8 fast_decay[kPianoPartialCount], slow_decay[kPianoPartialCount];
  Float8 phase1, step1, release_env, gain_left, gain_right;
  Float8 hammer_level, hammer_decay, knock_level, knock_decay;
  Float8 layer_phase0, layer_phase1, layer_step0, layer_step1, layer_level, layer_decay;
  Int8 run, released, renormalize_in, reset;
};

// A silent lane's partials: zero amplitude on a still unit phasor, no decay.
const PianoVoice::Partials kSilentPartials = [] {
  PianoVoice::Partials p;
  for (auto& v : p.cos_phase) v = dsp::float8(1.0f);
  for (auto& v : p.cos_step) v = dsp::float8(1.0f);
  return p;
}();

[[gnu::always_inline]] inline bool gather(const std::array<PianoVoice, kPianoVoiceCount>& voices, std::size_t g,
                                          PianoLanes& L) {
  bool any = false;
  const PianoVoice::Partials* rows[kLanes];
  for (std::size_t l = 0; l < kLanes; ++l) {
    const PianoVoice& v = voices[g * kLanes + l];
    L.run[l] = v.active ? -1 : 0;
    L.reset[l] = 0;
    rows[l] = v.active ? &v.partials : &kSilentPartials;
    if (!v.active) {
      L.phase1[l] = L.step1[l] = L.release_env[l] = L.gain_left[l] = L.gain_right[l] = 0.0f;
      L.hammer_level[l] = L.hammer_decay[l] = L.knock_level[l] = L.knock_decay[l] = 0.0f;
      L.layer_phase0[l] = L.layer_phase1[l] = L.layer_step0[l] = L.layer_step1[l] = 0.0f;
      L.layer_level[l] = L.layer_decay[l] = 0.0f;
      L.released[l] = 0;
      L.renormalize_in[l] = 1 << 30;
      continue;
    }
    any = true;
    L.phase1[l] = v.phase1;
    L.step1[l] = v.step1;
    L.release_env[l] = v.release_env;
    L.gain_left[l] = v.gain_left;
    L.gain_right[l] = v.gain_right;
    L.hammer_level[l] = v.hammer_level;
    L.hammer_decay[l] = v.hammer_decay;
    L.knock_level[l] = v.knock_level;
    L.knock_decay[l] = v.knock_decay;
    L.layer_phase0[l] = v.layer_phase[0];
    L.layer_phase1[l] = v.layer_phase[1];
    L.layer_step0[l] = v.layer_step[0];
    L.layer_step1[l] = v.layer_step[1];
    L.layer_level[l] = v.layer_level;
    L.layer_decay[l] = v.layer_decay;
    L.released[l] = v.released ? -1 : 0;
    L.renormalize_in[l] = int(v.renormalize_in);
  }
  // The partials, turned from each voice's bank (lane = partial) to lanes of voices.
  auto field = [&](std::array<Float8, 2> PianoVoice::Partials::*bank, Float8* to) __attribute__((always_inline)) {
    Float8 in[kLanes], upper[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) in[l] = (rows[l]->*bank)[0];
    transpose8(in, to);
    for (std::size_t l = 0; l < kLanes; ++l) in[l] = (rows[l]->*bank)[1];
    transpose8(in, upper);
    for (std::size_t n = 8; n < kPianoPartialCount; ++n) to[n] = upper[n - 8];
  };
  field(&PianoVoice::Partials::cos_phase, L.cos_phase);
  field(&PianoVoice::Partials::sin_phase, L.sin_phase);
  field(&PianoVoice::Partials::cos_step, L.cos_step);
  field(&PianoVoice::Partials::sin_step, L.sin_step);
  field(&PianoVoice::Partials::fast_amp, L.fast_amp);
  field(&PianoVoice::Partials::slow_amp, L.slow_amp);
  field(&PianoVoice::Partials::fast_decay, L.fast_decay);
  field(&PianoVoice::Partials::slow_decay, L.slow_decay);
  return any;
}

// Writes back the voices that were sounding at the start of the block (a silent voice's state is
// made anew when it next starts).
[[gnu::always_inline]] inline void scatter(const PianoLanes& L, const Int8& started, std::size_t g,
                                           std::array<PianoVoice, kPianoVoiceCount>& voices) {
  // The partials turned back to each voice's bank; the padding lanes past partial 12 keep theirs.
  Float8 cos_lo[kLanes], sin_lo[kLanes], fast_lo[kLanes], slow_lo[kLanes];
  Float8 cos_hi[kLanes], sin_hi[kLanes], fast_hi[kLanes], slow_hi[kLanes];
  auto field = [&](const Float8* from, Float8* lo, Float8* hi) __attribute__((always_inline)) {
    transpose8(from, lo);
    Float8 in[kLanes] = {};
    for (std::size_t n = 8; n < kPianoPartialCount; ++n) in[n - 8] = from[n];
    transpose8(in, hi);
  };
  field(L.cos_phase, cos_lo, cos_hi);
  field(L.sin_phase, sin_lo, sin_hi);
  field(L.fast_amp, fast_lo, fast_hi);
  field(L.slow_amp, slow_lo, slow_hi);
  auto upper = [](const Float8& computed, const Float8& kept) __attribute__((always_inline)) {
    return __builtin_shufflevector(computed, kept, 0, 1, 2, 3, 12, 13, 14, 15);
  };
  static_assert(kPianoPartialCount - 8 == 4, "the upper bank holds partials 8..11 in lanes 0..3");
  for (std::size_t l = 0; l < kLanes; ++l) {
    if (!started[l]) continue;
    PianoVoice& v = voices[g * kLanes + l];
    if (L.reset[l]) {  // went non-finite: reset and silence
      v = PianoVoice{};
      continue;
    }
    v.active = L.run[l] != 0;
    auto& P = v.partials;
    P.cos_phase[0] = cos_lo[l];
    P.sin_phase[0] = sin_lo[l];
    P.fast_amp[0] = fast_lo[l];
    P.slow_amp[0] = slow_lo[l];
    P.cos_phase[1] = upper(cos_hi[l], P.cos_phase[1]);
    P.sin_phase[1] = upper(sin_hi[l], P.sin_phase[1]);
    P.fast_amp[1] = upper(fast_hi[l], P.fast_amp[1]);
    P.slow_amp[1] = upper(slow_hi[l], P.slow_amp[1]);
    v.phase1 = L.phase1[l];
    v.release_env = L.release_env[l];
    v.hammer_level = L.hammer_level[l];
    v.knock_level = L.knock_level[l];
    v.layer_phase = {L.layer_phase0[l], L.layer_phase1[l]};
    v.layer_level = L.layer_level[l];
    v.renormalize_in = unsigned(L.renormalize_in[l]);
  }
}

// advance_phase and triangle, lane by lane.
[[gnu::always_inline]] inline Float8 advance(const Float8& phase, const Float8& step) {
  const Float8 p = phase + step;
  return dsp::select(p > kTwoPi, p - kTwoPi, p);
}
[[gnu::always_inline]] inline Float8 triangle_lanes(const Float8& phase) {
  const Float8 x = phase * (1.0f / kPi) - 1.0f;
  const Float8 a = reinterpret_cast<Float8>(reinterpret_cast<Int8>(x) & dsp::Int8{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF,
      0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
  return 2.0f * a - 1.0f;
}

constexpr std::size_t kChunk = 64;  // frames per lane pass

// `frames` frames (at most kChunk) of one group, each voice's share in its lane. The partials take
// their steps first, one partial over all the frames with its state held in registers; the voice
// steps (damper, layer, hammer, knock, the end) follow frame by frame. A voice that ends part way
// stops sounding there; the partial steps it took after that are never heard, and a voice that
// starts again takes all its partial state anew.
[[gnu::always_inline]] inline void render_group(PianoLanes& L, Float8* left, Float8* right, std::size_t frames,
                                                float release_factor) {
  // The frames where a voice pulls its phasors back to unit length (while it sounds, every
  // kRenormalizeInterval frames).
  // A sounding lane counts renormalize_in down a frame at a time and pulls back where it reaches 0,
  // starting again from kRenormalizeInterval: within a block (at most that long) once at most.
  // renormalize[i] holds the lanes of frame i, where renormalizing[i].
  static_assert(kChunk <= kRenormalizeInterval, "one pull-back per lane and block");
  Int8 renormalize[kChunk];
  bool renormalizing[kChunk];
  for (std::size_t i = 0; i < frames; ++i) renormalizing[i] = false;
  for (std::size_t l = 0; l < kLanes; ++l) {
    if (!L.run[l]) continue;
    const int count = L.renormalize_in[l];
    if (count >= 1 && std::size_t(count) <= frames) {
      const std::size_t at = std::size_t(count - 1);
      if (!renormalizing[at]) renormalize[at] = dsp::int8(0);
      renormalizing[at] = true;
      renormalize[at][l] = -1;
      L.renormalize_in[l] = int(kRenormalizeInterval) - int(frames - std::size_t(count));
    } else {
      L.renormalize_in[l] = count - int(frames);
    }
  }

  // The partials: each a prompt and an aftersound component on one sine. Lane k of the bank holds
  // partials k and k + 8 (the lanes past partial 12 are silent padding); partials past a voice's
  // count are silent too (zero amplitude on a still phasor), so every partial takes the steps.
  // Where a voice may end on its partials' level (its hammer and layer already gone), their
  // amplitudes after each frame are kept for that test.
  bool may_end = false;
  for (std::size_t l = 0; l < kLanes; ++l) may_end |= L.run[l] && L.hammer_level[l] < 0.0001f;
  Float8 bank[8][kChunk];
  Float8 level[8][kChunk];
  // Two partials a and b side by side over the frames: two independent phasor chains for the CPU
  // to overlap. With `shared`, b is a + 8 and bank lane a % 8 takes the sum of the two (the same
  // sum as a's share first, then b's added); otherwise each has a bank lane of its own, with its
  // padding partner's silent share added.
  auto pair = [&]<bool shared, bool keep_level>(unsigned a, unsigned b) __attribute__((always_inline)) {
    Float8 ca = L.cos_phase[a], sa_ = L.sin_phase[a], faa = L.fast_amp[a], saa = L.slow_amp[a];
    Float8 cb = L.cos_phase[b], sb_ = L.sin_phase[b], fab = L.fast_amp[b], sab = L.slow_amp[b];
    const Float8 rca = L.cos_step[a], rsa = L.sin_step[a], fda = L.fast_decay[a], sda = L.slow_decay[a];
    const Float8 rcb = L.cos_step[b], rsb = L.sin_step[b], fdb = L.fast_decay[b], sdb = L.slow_decay[b];
    Float8* to_a = bank[a % 8];
    Float8* to_b = bank[b % 8];
    Float8* amp_a = level[a % 8];
    Float8* amp_b = level[b % 8];
    for (std::size_t i = 0; i < frames; ++i) {
      Float8 nca = ca * rca - sa_ * rsa;
      Float8 nsa = ca * rsa + sa_ * rca;
      Float8 ncb = cb * rcb - sb_ * rsb;
      Float8 nsb = cb * rsb + sb_ * rcb;
      if (renormalizing[i]) {
        const Float8 ga = 1.5f - 0.5f * (nca * nca + nsa * nsa);
        const Float8 gb = 1.5f - 0.5f * (ncb * ncb + nsb * nsb);
        nca = dsp::select(renormalize[i], nca * ga, nca);
        nsa = dsp::select(renormalize[i], nsa * ga, nsa);
        ncb = dsp::select(renormalize[i], ncb * gb, ncb);
        nsb = dsp::select(renormalize[i], nsb * gb, nsb);
      }
      ca = nca;
      sa_ = nsa;
      cb = ncb;
      sb_ = nsb;
      const Float8 ta = (faa + saa) * nsa;
      const Float8 tb = (fab + sab) * nsb;
      faa *= fda;
      saa *= sda;
      fab *= fdb;
      sab *= sdb;
      if constexpr (shared) {
        to_a[i] = ta + tb;
        if (keep_level) amp_a[i] = (faa + saa) + (fab + sab);
      } else {
        to_a[i] = ta + 0.0f;
        to_b[i] = tb + 0.0f;
        if (keep_level) {
          amp_a[i] = (faa + saa) + 0.0f;
          amp_b[i] = (fab + sab) + 0.0f;
        }
      }
    }
    L.cos_phase[a] = ca;
    L.sin_phase[a] = sa_;
    L.fast_amp[a] = faa;
    L.slow_amp[a] = saa;
    L.cos_phase[b] = cb;
    L.sin_phase[b] = sb_;
    L.fast_amp[b] = fab;
    L.slow_amp[b] = sab;
  };
  static_assert(kPianoPartialCount == 12, "bank lanes 0..3 hold two partials, lanes 4..7 one");
  for (unsigned k = 0; k < 4; ++k) {
    if (may_end) pair.template operator()<true, true>(k, k + 8);
    else pair.template operator()<true, false>(k, k + 8);
  }
  for (unsigned k = 4; k < 8; k += 2) {
    if (may_end) pair.template operator()<false, true>(k, k + 1);
    else pair.template operator()<false, false>(k, k + 1);
  }

  // The layer, hammer and knock levels only fall and the running lanes only end, so a part no lane
  // takes at the start of the block stays silent through it. Once every lane has ended, the frames
  // left come out silent as they are.
  bool layers = false, hammers = false, knocks = false;
  for (std::size_t l = 0; l < kLanes; ++l) {
    layers |= L.run[l] && L.layer_level[l] > 0.0001f;
    hammers |= L.run[l] && L.hammer_level[l] > 0.0005f;
    knocks |= L.run[l] && L.knock_level[l] > 0.0005f;
  }
  for (std::size_t i = 0; i < frames; ++i) {
    // Damper.
    const Int8 damping = L.run & L.released;
    const Float8 damped = L.release_env * release_factor;
    L.release_env = dsp::select(damping, damped, L.release_env);
    L.run &= ~(damping & (damped < 0.0001f));

    const Float8 partial_part =
        L.release_env *
        (((bank[0][i] + bank[1][i]) + (bank[2][i] + bank[3][i])) + ((bank[4][i] + bank[5][i]) + (bank[6][i] + bank[7][i]))) *
        0.28f;
    L.phase1 = dsp::select(L.run, advance(L.phase1, L.step1), L.phase1);
    const Float8 phi = L.phase1;

    Float8 layer_part = dsp::float8(0.0f);
    const Int8 layered = L.run & (L.layer_level > 0.0001f);
    if (layers && dsp::any_lane(layered)) {
      L.layer_phase0 = dsp::select(layered, advance(L.layer_phase0, L.layer_step0), L.layer_phase0);
      L.layer_phase1 = dsp::select(layered, advance(L.layer_phase1, L.layer_step1), L.layer_phase1);
      const Float8 part = L.release_env * (triangle_lanes(L.layer_phase0) + 0.5f * triangle_lanes(L.layer_phase1)) *
                          L.layer_level * 0.15f;
      layer_part = dsp::masked(layered, part);
      L.layer_level = dsp::select(layered, L.layer_level * L.layer_decay, L.layer_level);
    }

    // Hammer noise and knock ride on partial 1's phase; the damper does not touch them.
    Float8 hammer_part = dsp::float8(0.0f);
    const Int8 hammering = L.run & (L.hammer_level > 0.0005f);
    if (hammers && dsp::any_lane(hammering)) {
      for (std::size_t l = 0; l < kLanes; ++l)
        if (hammering[l]) hammer_part[l] = L.hammer_level[l] * (0.5f * std::sin(13.7f * phi[l]) + 0.25f) * 0.1f;
      L.hammer_level = dsp::select(hammering, L.hammer_level * L.hammer_decay, L.hammer_level);
    }
    Float8 knock_part = dsp::float8(0.0f);
    const Int8 knocking = L.run & (L.knock_level > 0.0005f);
    if (knocks && dsp::any_lane(knocking)) {
      for (std::size_t l = 0; l < kLanes; ++l)
        if (knocking[l]) knock_part[l] = L.knock_level[l] * std::cos(31.3f * phi[l]) * 0.12f;
      L.knock_level = dsp::select(knocking, L.knock_level * L.knock_decay, L.knock_level);
    }

    const Float8 mono = partial_part + layer_part + hammer_part + knock_part;
    const Int8 bad = L.run & ~dsp::finite_mask(mono);
    L.reset |= bad;
    L.run &= ~bad;
    left[i] = dsp::masked(L.run, mono * L.gain_left);
    right[i] = dsp::masked(L.run, mono * L.gain_right);

    // The partial sum is only formed when the short layers are already gone (the hammer noise
    // stops decaying at 0.0005, so with most strikes this never comes to pass while the key is down).
    if (may_end) {
      const Int8 quiet = L.run & (L.hammer_level < 0.0001f) & (L.layer_level < 0.0001f);
      if (dsp::any_lane(quiet)) {
        const Float8 total = ((level[0][i] + level[1][i]) + (level[2][i] + level[3][i])) +
                             ((level[4][i] + level[5][i]) + (level[6][i] + level[7][i]));
        L.run &= ~(quiet & (total < 0.00005f));
      }
    }
  }
}

// Adds the groups' shares to out[0..n), voice after voice for each frame (group k's lanes in
// order, then group k + 1's). Eight frames go at once, each frame's sum in its own lane.
[[gnu::always_inline]] inline void add_shares(const Float8 (*shares)[kChunk], std::size_t count, float* out,
                                              std::size_t n) {
  std::size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    Float8 sum;
    __builtin_memcpy(&sum, out + i, sizeof sum);
    for (std::size_t k = 0; k < count; ++k) {
      Float8 voice[kLanes];
      transpose8(&shares[k][i], voice);
      for (std::size_t v = 0; v < kLanes; ++v) sum += voice[v];
    }
    __builtin_memcpy(out + i, &sum, sizeof sum);
  }
  for (; i < n; ++i) {
    float s = out[i];
    for (std::size_t k = 0; k < count; ++k)
      for (std::size_t v = 0; v < kLanes; ++v) s += shares[k][i][v];
    out[i] = s;
  }
}

}  // namespace

// Built for AVX2 and for plain x86-64 where the platform allows (LYRABOX_AVX2_CLONES).
LYRABOX_AVX2_CLONES void StringModel::render_block(float* left, float* right, std::size_t frames) {
  PianoLanes lanes;
  Float8 shares_left[1][kChunk], shares_right[1][kChunk];
  for (std::size_t start = 0; start < frames; start += kChunk) {
    const std::size_t n = std::min(kChunk, frames - start);
    for (std::size_t g = 0; g < kGroups; ++g) {
      if (!gather(piano_voices, g, lanes)) continue;
      const Int8 started = lanes.run;
      render_group(lanes, shares_left[0], shares_right[0], n, release_factor_);
      scatter(lanes, started, g, piano_voices);
      // Group after group, so each frame still takes the voices' shares in their order.
      add_shares(shares_left, 1, left + start, n);
      add_shares(shares_right, 1, right + start, n);
    }
  }
}

void StringModel::render_frame(float& left, float& right) { render_block(&left, &right, 1); }

}  // namespace lyrabox
