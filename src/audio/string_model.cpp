#include "audio/string_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/dsp/saturating_cast.h"
#include "audio/dsp/wrapped_sine.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;

// One oscillator step, wrapped by subtracting 2 pi once. Steps are reduced below 2 pi at note start
// (reduce_step), so a single subtraction always brings the phase back into 0..2 pi.
float advance_phase(float phase, float step) {
  phase += step;
  if (phase > kTwoPi) phase -= kTwoPi;
  return phase;
}

// Rounding lets a phasor's length drift by about 1e-7 a sample; pulling it back this often keeps
// the partial levels exact to float resolution.
constexpr unsigned kRenormalizeInterval = 64;

// A step of a whole turn or more (a note above the sample rate) sounds the same reduced by whole turns.
float reduce_step(float step) { return step >= kTwoPi ? std::fmod(step, kTwoPi) : step; }

// Triangle of a phase in radians: +1 at 0 and 2 pi, -1 at pi.
float triangle(float phase) { return 2.0f * std::fabs(phase * (1.0f / kPi) - 1.0f) - 1.0f; }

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

// Adds `frames` frames of one voice to (left, right). The partial state stays in registers over the
// block; a voice that ends or goes non-finite stops there. Inlined into each build of render_block.
[[gnu::always_inline]] inline void render_voice(PianoVoice& v, float* left, float* right, std::size_t frames,
                                                float release_factor) {
  using dsp::Float8;
  auto& P = v.partials;
  Float8 c0 = P.cos_phase[0], c1 = P.cos_phase[1];
  Float8 s0 = P.sin_phase[0], s1 = P.sin_phase[1];
  Float8 fa0 = P.fast_amp[0], fa1 = P.fast_amp[1];
  Float8 sa0 = P.slow_amp[0], sa1 = P.slow_amp[1];
  const Float8 rc0 = P.cos_step[0], rc1 = P.cos_step[1];
  const Float8 rs0 = P.sin_step[0], rs1 = P.sin_step[1];
  const Float8 fd0 = P.fast_decay[0], fd1 = P.fast_decay[1];
  const Float8 sd0 = P.slow_decay[0], sd1 = P.slow_decay[1];

  for (std::size_t i = 0; i < frames; ++i) {
    // Damper.
    if (v.released) {
      v.release_env *= release_factor;
      if (v.release_env < 0.0001f) {
        v.active = false;
        break;
      }
    }

    // Partials, eight at a time: each a prompt and an aftersound component on one sine.
    const Float8 n0 = c0 * rc0 - s0 * rs0, n1 = c1 * rc1 - s1 * rs1;
    s0 = c0 * rs0 + s0 * rc0;
    s1 = c1 * rs1 + s1 * rc1;
    c0 = n0;
    c1 = n1;
    if (--v.renormalize_in == 0) {
      v.renormalize_in = kRenormalizeInterval;
      const Float8 g0 = 1.5f - 0.5f * (c0 * c0 + s0 * s0), g1 = 1.5f - 0.5f * (c1 * c1 + s1 * s1);
      c0 *= g0;
      s0 *= g0;
      c1 *= g1;
      s1 *= g1;
    }
    const Float8 s = (fa0 + sa0) * s0 + (fa1 + sa1) * s1;
    fa0 *= fd0;
    fa1 *= fd1;
    sa0 *= sd0;
    sa1 *= sd1;
    const float partial_part = v.release_env * dsp::horizontal_sum(s) * 0.28f;
    v.phase1 = advance_phase(v.phase1, v.step1);
    const float phi = v.phase1;

    float layer_part = 0.0f;
    if (v.layer_level > 0.0001f) {
      v.layer_phase[0] = advance_phase(v.layer_phase[0], v.layer_step[0]);
      v.layer_phase[1] = advance_phase(v.layer_phase[1], v.layer_step[1]);
      layer_part = v.release_env * (triangle(v.layer_phase[0]) + 0.5f * triangle(v.layer_phase[1])) *
                   v.layer_level * 0.15f;
      v.layer_level *= v.layer_decay;
    }

    // Hammer noise and knock ride on partial 1's phase; the damper does not touch them.
    float hammer_part = 0.0f;
    if (v.hammer_level > 0.0005f) {
      hammer_part = v.hammer_level * (0.5f * std::sin(13.7f * phi) + 0.25f) * 0.1f;
      v.hammer_level *= v.hammer_decay;
    }
    float knock_part = 0.0f;
    if (v.knock_level > 0.0005f) {
      knock_part = v.knock_level * std::cos(31.3f * phi) * 0.12f;
      v.knock_level *= v.knock_decay;
    }

    const float mono = partial_part + layer_part + hammer_part + knock_part;
    if (!std::isfinite(mono)) {
      v = PianoVoice{};
      return;
    }
    left[i] += mono * v.gain_left;
    right[i] += mono * v.gain_right;

    // The partial sum is only formed when the short layers are already gone (the hammer noise
    // stops decaying at 0.0005, so with most strikes this never comes to pass while the key is down).
    if (v.hammer_level < 0.0001f && v.layer_level < 0.0001f &&
        dsp::horizontal_sum((fa0 + sa0) + (fa1 + sa1)) < 0.00005f) {
      v.active = false;
      break;
    }
  }
  P.cos_phase[0] = c0;
  P.cos_phase[1] = c1;
  P.sin_phase[0] = s0;
  P.sin_phase[1] = s1;
  P.fast_amp[0] = fa0;
  P.fast_amp[1] = fa1;
  P.slow_amp[0] = sa0;
  P.slow_amp[1] = sa1;
}

}  // namespace

// Built for AVX2 and for plain x86-64 where the platform allows (LYRABOX_AVX2_CLONES).
LYRABOX_AVX2_CLONES void StringModel::render_block(float* left, float* right, std::size_t frames) {
  for (auto& v : piano_voices)
    if (v.active) render_voice(v, left, right, frames, release_factor_);
}

void StringModel::render_frame(float& left, float& right) { render_block(&left, &right, 1); }

}  // namespace lyrabox
