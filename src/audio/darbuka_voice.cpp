/*
 * Turns one strike into the complete starting state of a darbuka voice. The shell and heat lamp
 * give a base pitch, the stroke picks an envelope from the settings, and both are folded with
 * velocity into per-sample multipliers, phase steps and amplitudes. The costly exponentials are
 * thus computed once per hit and stored in the voice. No sound is produced here.
 */
#include "audio/darbuka_voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/dsp/saturating_cast.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Partials 2 and 3 of the Doum are the next two modes of an ideal circular membrane
// (Bessel zeros j11/j01 and j21/j01).
constexpr float kDoumRatio2 = 1.594f;
constexpr float kDoumRatio3 = 2.136f;

// A step reaches a full turn only when the partial's frequency is at least the sample rate, so
// ordinary steps skip the fmod.
float reduce_step(float step) { return step >= kTwoPi ? std::fmod(step, kTwoPi) : step; }

}  // namespace

float darbuka_base_hz(DarbukaType shell, float heat_lamp) {
  const float base = kDarbukaShells[static_cast<std::size_t>(shell)].base_hz;
  if (shell != DarbukaType::ClayCeramic) return base;
  // Clay at 30 degrees gives 70 + 1.8 * 10 = 88 Hz; at 20 or below it stays at 70 Hz.
  return base + 1.8f * std::fmax(heat_lamp - 20.0f, 0.0f);  // fmax: a NaN heat counts as no heat
}

const StrokeEnvelope& darbuka_envelope(const DarbukaAudioSettings& s, DarbukaStroke stroke) {
  switch (stroke) {
    case DarbukaStroke::Doum:
      return s.doum_env;
    case DarbukaStroke::Tek:
      return s.tek_env;
    case DarbukaStroke::Ka:
      return s.ka_env;
    case DarbukaStroke::Slap:
      return s.slap_env;
    case DarbukaStroke::Roll:
      return s.roll_env;
  }
  // Reached only by a value outside the enumeration. The result refers into the caller's settings
  // and lives no longer than they do.
  return s.doum_env;
}

void start_darbuka_voice(DarbukaVoice& v, const DarbukaStrike& hit, const DarbukaAudioSettings& settings) {
  // Divides nearly every rate below, so the voice must already hold a positive sample rate.
  const float sr = v.sample_rate;
  const DarbukaShell& shell = kDarbukaShells[static_cast<std::size_t>(hit.shell)];

  v.active = true;
  v.sustain_reached = false;
  v.age = 0;
  v.delay = hit.delay;
  v.stroke = static_cast<std::uint8_t>(hit.stroke);
  v.shell = static_cast<std::uint8_t>(hit.shell);
  v.gain = settings.master_gain;
  v.punch = settings.punch_comp;

  // Envelope. fmax lets a NaN time fall back to the shortest one.
  const StrokeEnvelope& e = darbuka_envelope(settings, hit.stroke);
  // Velocity 100 gives about 0.79; the floor keeps velocity 0 faintly audible, and values above
  // 127 count as full.
  const float vel = std::clamp(float(hit.velocity) / 127.0f, 0.05f, 1.0f);
  v.attack_samples = dsp::saturating_round<std::uint64_t>(double(e.attack_ms / 1000.0f * sr));
  // Over the scaled decay time the multiplier compounds to exp(-4.6), about 1%: 100 ms on a shell
  // scaled 1.35 takes 135 ms.
  const float d = std::exp(-4.6f / (std::fmax(e.decay_ms / 1000.0f, 0.015f) * sr * shell.decay_scale));
  v.release_coef = std::exp(-5.5f / (std::fmax(e.release_ms / 1000.0f, 0.01f) * sr));
  v.sustain_level = e.sustain_level * vel;

  // Cents are logarithmic: 1200 doubles the pitch and 0 leaves it alone.
  const float b = std::exp2(hit.cents / 1200.0f) * darbuka_base_hz(hit.shell, hit.heat_lamp);
  auto step = [&](float ratio) { return kTwoPi * ratio * b / sr; };

  float ratio2 = 0.0f, ratio3 = 0.0f;
  switch (hit.stroke) {
    case DarbukaStroke::Doum:
      // Harder hits start higher: at full velocity 2.3125 times b, so a 78 Hz shell falls from
      // about 180 Hz.
      v.freq = 1.85f * b * (1.0f + 0.25f * vel);
      v.target_freq = b;
      v.glide = std::exp(-38.0f / sr);
      v.amp1 = 1.0f;
      v.decay1 = d;
      ratio2 = kDoumRatio2, v.amp2 = 0.18f, v.decay2 = std::exp(-24.0f / sr);
      ratio3 = kDoumRatio3, v.amp3 = 0.08f, v.decay3 = std::exp(-40.0f / sr);
      v.body_mix = 0.35f;
      v.noise_level = 0.15f, v.noise_decay = std::exp(-250.0f / sr);
      break;
    case DarbukaStroke::Tek:
      v.freq = 1.2f * b;
      v.target_freq = b;
      v.glide = std::exp(-80.0f / sr);
      v.amp1 = 0.15f, v.decay1 = std::exp(-22.0f / sr);
      // The envelope's decay drives partial 2 here, the loudest one, while partial 1 fades at a
      // fixed rate.
      ratio2 = 4.8f, v.amp2 = 0.95f, v.decay2 = d;
      // Raising d to 1.35 shortens the decay time to 1/1.35, about 74%.
      ratio3 = 7.4f, v.amp3 = 0.7f, v.decay3 = std::pow(d, 1.35f);
      v.body_mix = 0.18f;
      v.noise_level = 0.38f, v.noise_decay = std::exp(-380.0f / sr);
      break;
    case DarbukaStroke::Ka:
      v.freq = 1.15f * b;
      v.target_freq = b;
      v.glide = std::exp(-80.0f / sr);
      v.amp1 = 0.12f, v.decay1 = std::exp(-26.0f / sr);
      ratio2 = 4.4f, v.amp2 = 0.8f, v.decay2 = d;
      ratio3 = 6.8f, v.amp3 = 0.55f, v.decay3 = std::pow(d, 1.35f);
      v.body_mix = 0.15f;
      v.noise_level = 0.32f, v.noise_decay = std::exp(-400.0f / sr);
      break;
    case DarbukaStroke::Slap:
      v.freq = 2.2f * b;
      // Unlike the other strokes, the glide settles above the base pitch.
      v.target_freq = 1.5f * b;
      v.glide = std::exp(-120.0f / sr);
      v.amp1 = 0.45f, v.decay1 = d;
      ratio2 = 3.6f, v.amp2 = 0.6f, v.decay2 = std::pow(d, 1.2f);
      ratio3 = 5.2f, v.amp3 = 0.4f, v.decay3 = std::pow(d, 1.5f);
      v.body_mix = 0.12f;
      v.noise_level = 0.85f, v.noise_decay = std::exp(-220.0f / sr);
      break;
    case DarbukaStroke::Roll:
      v.freq = 1.3f * b;
      v.target_freq = b;
      v.glide = std::exp(-100.0f / sr);
      v.amp1 = 0.1f, v.decay1 = std::exp(-30.0f / sr);
      ratio2 = 5.2f, v.amp2 = 0.75f, v.decay2 = d;
      ratio3 = 8.0f, v.amp3 = 0.55f, v.decay3 = std::pow(d, 1.3f);
      v.body_mix = 0.15f;
      v.noise_level = 0.45f, v.noise_decay = std::exp(-440.0f / sr);
      break;
  }
  // Every amplitude follows the velocity.
  v.amp1 *= vel;
  v.amp2 *= vel;
  v.amp3 *= vel;
  v.noise_level *= vel;
  v.step1 = kTwoPi * v.freq / sr;
  // Reduced by whole turns, so one subtraction of 2 pi keeps their phases within a turn.
  v.step2 = reduce_step(step(ratio2));
  v.step3 = reduce_step(step(ratio3));

  // A reused voice must not inherit the phases or resonator ringing of its previous hit.
  v.phase1 = v.phase2 = v.phase3 = 0.0f;
  v.res_y1 = v.res_y2 = 0.0f;
  v.res_radius = shell.radius;
  // Dividing by the sample rate gives the pole angle in radians per sample, keeping the resonance
  // at the same frequency at any rate.
  v.res_coef = 2.0f * shell.radius * std::cos(shell.resonance_theta_sr / sr);
}

}  // namespace lyrabox
