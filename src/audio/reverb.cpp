#include "audio/reverb.h"

#include <algorithm>
#include <cmath>

namespace lyrabox {

namespace {

constexpr std::array<int, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllpassLengths = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;

std::size_t scaled_length(int count, float sample_rate) {
  const double n = std::floor(double(count) * double(sample_rate) / 44100.0);
  return n < 1.0 ? 1 : std::size_t(n);
}

inline __attribute__((always_inline)) float comb_step(CombFilter& c, float input) {
  const float out = c.buffer[c.index];
  c.filter_store = out * (1.0f - c.damping) + c.filter_store * c.damping;
  c.buffer[c.index] = input + c.filter_store * c.feedback;
  if (++c.index >= c.buffer.size()) c.index = 0;
  return out;
}

inline __attribute__((always_inline)) float allpass_step(AllpassFilter& a, float input) {
  const float b = a.buffer[a.index];
  a.buffer[a.index] = input + b * a.feedback;
  if (++a.index >= a.buffer.size()) a.index = 0;
  return b - input;
}

}  // namespace

Reverb new_reverb(float sample_rate) {
  Reverb r;
  for (std::size_t i = 0; i < 8; ++i) {
    r.combs_left[i].buffer.assign(scaled_length(kCombLengths[i], sample_rate), 0.0f);
    r.combs_right[i].buffer.assign(scaled_length(kCombLengths[i] + kStereoSpread, sample_rate), 0.0f);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    r.allpasses_left[i].buffer.assign(scaled_length(kAllpassLengths[i], sample_rate), 0.0f);
    r.allpasses_right[i].buffer.assign(scaled_length(kAllpassLengths[i] + kStereoSpread, sample_rate), 0.0f);
  }
  return r;
}

StereoFrame reverb_process(Reverb& reverb, float left, float right) {
  const float input = (left + right) * 0.015f;
  float wet_left = 0.0f;
  float wet_right = 0.0f;
  // Left and right combs interleaved: sixteen independent lines for the CPU to overlap.
  for (std::size_t i = 0; i < 8; ++i) {
    wet_left += comb_step(reverb.combs_left[i], input);
    wet_right += comb_step(reverb.combs_right[i], input);
  }
  for (auto& a : reverb.allpasses_left) wet_left = allpass_step(a, wet_left);
  for (auto& a : reverb.allpasses_right) wet_right = allpass_step(a, wet_right);
  return {wet_left * reverb.wet + left * reverb.dry, wet_right * reverb.wet + right * reverb.dry};
}

void reverb_set_room(Reverb& reverb, float value) {
  // fmax/fmin: a NaN room gives the lower end instead of poisoning every comb.
  reverb.room = std::fmin(std::fmax(value, 0.05f), 0.98f);
  const float feedback = reverb.room * 0.28f + 0.7f;
  for (auto* combs : {&reverb.combs_left, &reverb.combs_right}) {
    for (auto& c : *combs) {
      c.feedback = feedback;
      c.damping = reverb.damp;
    }
  }
}

void reverb_clear(Reverb& reverb) {
  for (auto* combs : {&reverb.combs_left, &reverb.combs_right}) {
    for (auto& c : *combs) {
      std::fill(c.buffer.begin(), c.buffer.end(), 0.0f);
      c.filter_store = 0.0f;
    }
  }
  for (auto* passes : {&reverb.allpasses_left, &reverb.allpasses_right}) {
    for (auto& a : *passes) std::fill(a.buffer.begin(), a.buffer.end(), 0.0f);
  }
}

}  // namespace lyrabox
