#include "audio/reverb.h"

#include <algorithm>
#include <cmath>

#include "audio/dsp/float4.h"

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

LYRABOX_AVX2_CLONES void reverb_process_block(Reverb& reverb, const float* in_left, const float* in_right,
                                              float* out_left, float* out_right, std::size_t frames) {
  using dsp::Float8;
  using dsp::Int8;
  // Lanes 0..7: the left combs, in order; the right combs in a second vector.
  float* line_l[8];
  float* line_r[8];
  Float8 store_l, store_r, damping_l, damping_r, feedback_l, feedback_r;
  Int8 index_l, index_r, size_l, size_r;
  for (std::size_t k = 0; k < 8; ++k) {
    const CombFilter& l = reverb.combs_left[k];
    const CombFilter& r = reverb.combs_right[k];
    line_l[k] = const_cast<float*>(l.buffer.data());
    line_r[k] = const_cast<float*>(r.buffer.data());
    store_l[k] = l.filter_store, store_r[k] = r.filter_store;
    damping_l[k] = l.damping, damping_r[k] = r.damping;
    feedback_l[k] = l.feedback, feedback_r[k] = r.feedback;
    index_l[k] = int(l.index), index_r[k] = int(r.index);
    size_l[k] = int(l.buffer.size()), size_r[k] = int(r.buffer.size());
  }
  const Float8 keep_l = 1.0f - damping_l, keep_r = 1.0f - damping_r;
  for (std::size_t i = 0; i < frames; ++i) {
    const float left = in_left[i], right = in_right[i];
    const float input = (left + right) * 0.015f;
    Float8 out_l, out_r;
    for (std::size_t k = 0; k < 8; ++k) {
      out_l[k] = line_l[k][index_l[k]];
      out_r[k] = line_r[k][index_r[k]];
    }
    store_l = out_l * keep_l + store_l * damping_l;
    store_r = out_r * keep_r + store_r * damping_r;
    const Float8 write_l = input + store_l * feedback_l, write_r = input + store_r * feedback_r;
    for (std::size_t k = 0; k < 8; ++k) {
      line_l[k][index_l[k]] = write_l[k];
      line_r[k][index_r[k]] = write_r[k];
    }
    index_l += 1;
    index_r += 1;
    index_l &= index_l < size_l;
    index_r &= index_r < size_r;
    float wet_left = 0.0f, wet_right = 0.0f;
    for (std::size_t k = 0; k < 8; ++k) {
      wet_left += out_l[k];
      wet_right += out_r[k];
    }
    for (auto& a : reverb.allpasses_left) wet_left = allpass_step(a, wet_left);
    for (auto& a : reverb.allpasses_right) wet_right = allpass_step(a, wet_right);
    out_left[i] = wet_left * reverb.wet + left * reverb.dry;
    out_right[i] = wet_right * reverb.wet + right * reverb.dry;
  }
  for (std::size_t k = 0; k < 8; ++k) {
    reverb.combs_left[k].filter_store = store_l[k];
    reverb.combs_right[k].filter_store = store_r[k];
    reverb.combs_left[k].index = std::size_t(index_l[k]);
    reverb.combs_right[k].index = std::size_t(index_r[k]);
  }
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
