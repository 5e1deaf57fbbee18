/*
 * Sounds the metronome click from one oscillator kept in EngineState, which start_click resets and
 * click_frame advances once per frame.
 */
#include "audio/metronome.h"

#include <cmath>
#include <numbers>

#include "audio/engine_state.h"

namespace lyrabox {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
}

void start_click(EngineState& s, float volume, bool accent) {
  s.click_step = kTwoPi * (accent ? kAccentClickHz : kPlainClickHz) / s.sample_rate;
  s.click_level = 1.0f;
  s.click_phase = 0.0f;
  // The level falls by e^-90 per second, so from 1 it reaches the 0.001 floor after about 77 ms.
  s.click_decay = std::exp(-90.0f / s.sample_rate);
  s.click_volume = volume;
}

float click_frame(EngineState& s) {
  if (!(s.click_level > 0.001f)) return 0.0f;
  s.click_phase += s.click_step;
  if (s.click_phase > kTwoPi) s.click_phase -= kTwoPi;
  const float v = s.click_level * std::sin(s.click_phase) * s.click_volume * 0.35f;
  s.click_level *= s.click_decay;
  return v;
}

}  // namespace lyrabox
