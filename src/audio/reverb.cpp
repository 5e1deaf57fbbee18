#include "audio/reverb.h"

#include <algorithm>
#include <cmath>

#include "audio/dsp/float4.h"
#include "audio/dsp/transpose8.h"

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

namespace {

constexpr std::size_t kChunk = 64;  // frames per pass, at most the shortest line
constexpr std::size_t kVectors = kChunk / 8;

using dsp::Float8;

// n floats (n at most kChunk) into the first n of `to`; eight at a time where they can.
[[gnu::always_inline]] inline void copy_floats(const float* from, std::size_t n, float* to) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) __builtin_memcpy(to + i, from + i, sizeof(Float8));
  for (; i < n; ++i) to[i] = from[i];
}

// n values of a line from `index` on, around the end (n is at most the line's length), into `to`,
// padded with zeros up to whole vectors.
[[gnu::always_inline]] inline void read_line(const std::vector<float>& line, std::size_t index, std::size_t n,
                                             Float8* to) {
  float* out = reinterpret_cast<float*>(to);
  const std::size_t first = std::min(n, line.size() - index);
  copy_floats(line.data() + index, first, out);
  copy_floats(line.data(), n - first, out + first);
  for (std::size_t i = n; i < (n + 7) / 8 * 8; ++i) out[i] = 0.0f;
}
[[gnu::always_inline]] inline void write_line(std::vector<float>& line, std::size_t& index, std::size_t n,
                                              const Float8* from) {
  const float* in = reinterpret_cast<const float*>(from);
  const std::size_t first = std::min(n, line.size() - index);
  copy_floats(in, first, line.data() + index);
  copy_floats(in + first, n - first, line.data());
  index += n;
  if (index >= line.size()) index -= line.size();
}

// Eight combs over n frames (n at most kChunk and at most every comb's length). Each comb reads the
// value it wrote a whole line ago, so the block's reads come before any of its writes: they are
// taken at once, turned to one vector of the eight combs per frame for the filter stores, and the
// writes turned back. `out[k]` receives comb k's outputs, eight frames a vector.
[[gnu::always_inline]] inline void combs_block(std::array<CombFilter, 8>& combs, const float* input, std::size_t n,
                                               Float8 (*out)[kVectors]) {
  const std::size_t vectors = (n + 7) / 8;
  Float8 store, damping, feedback;
  for (std::size_t k = 0; k < 8; ++k) {
    read_line(combs[k].buffer, combs[k].index, n, out[k]);
    store[k] = combs[k].filter_store;
    damping[k] = combs[k].damping;
    feedback[k] = combs[k].feedback;
  }
  const Float8 keep = 1.0f - damping;
  Float8 frame[kChunk];
  for (std::size_t j = 0; j < vectors; ++j) {
    const Float8 rows[8] = {out[0][j], out[1][j], out[2][j], out[3][j], out[4][j], out[5][j], out[6][j], out[7][j]};
    dsp::transpose8(rows, frame + 8 * j);
  }
  for (std::size_t i = 0; i < n; ++i) {
    store = frame[i] * keep + store * damping;
    frame[i] = input[i] + store * feedback;
  }
  Float8 written[8][kVectors];
  for (std::size_t j = 0; j < vectors; ++j) {
    Float8 rows[8];
    dsp::transpose8(frame + 8 * j, rows);
    for (std::size_t k = 0; k < 8; ++k) written[k][j] = rows[k];
  }
  for (std::size_t k = 0; k < 8; ++k) {
    write_line(combs[k].buffer, combs[k].index, n, written[k]);
    combs[k].filter_store = store[k];
  }
}

// The combs' sum (from +0, comb after comb) through the four all-passes in series, eight frames at
// a time: an all-pass, too, reads what it wrote a whole line ago.
[[gnu::always_inline]] inline void allpasses_block(std::array<AllpassFilter, 4>& passes,
                                                   const Float8 (*combs)[kVectors], std::size_t n, Float8* wet) {
  const std::size_t vectors = (n + 7) / 8;
  for (std::size_t j = 0; j < vectors; ++j) wet[j] = dsp::float8(0.0f);
  for (std::size_t k = 0; k < 8; ++k)
    for (std::size_t j = 0; j < vectors; ++j) wet[j] += combs[k][j];
  for (AllpassFilter& a : passes) {
    Float8 b[kVectors], written[kVectors];
    read_line(a.buffer, a.index, n, b);
    for (std::size_t j = 0; j < vectors; ++j) {
      written[j] = wet[j] + b[j] * a.feedback;
      wet[j] = b[j] - wet[j];
    }
    write_line(a.buffer, a.index, n, written);
  }
}

}  // namespace

LYRABOX_AVX2_CLONES void reverb_process_block(Reverb& reverb, const float* in_left, const float* in_right,
                                              float* out_left, float* out_right, std::size_t frames) {
  std::size_t shortest = kChunk;
  for (const auto* combs : {&reverb.combs_left, &reverb.combs_right})
    for (const CombFilter& c : *combs) shortest = std::min(shortest, c.buffer.size());
  for (const auto* passes : {&reverb.allpasses_left, &reverb.allpasses_right})
    for (const AllpassFilter& a : *passes) shortest = std::min(shortest, a.buffer.size());
  const std::size_t chunk = std::max<std::size_t>(shortest, 1);
  for (std::size_t start = 0; start < frames; start += chunk) {
    const std::size_t n = std::min(chunk, frames - start);
    const std::size_t vectors = (n + 7) / 8;
    Float8 left[kVectors], right[kVectors];
    copy_floats(in_left + start, n, reinterpret_cast<float*>(left));
    copy_floats(in_right + start, n, reinterpret_cast<float*>(right));
    for (std::size_t i = n; i < vectors * 8; ++i) left[i / 8][i % 8] = right[i / 8][i % 8] = 0.0f;
    Float8 input[kVectors];
    for (std::size_t j = 0; j < vectors; ++j) input[j] = (left[j] + right[j]) * 0.015f;
    Float8 combs[8][kVectors], wet_left[kVectors], wet_right[kVectors];
    combs_block(reverb.combs_left, reinterpret_cast<const float*>(input), n, combs);
    allpasses_block(reverb.allpasses_left, combs, n, wet_left);
    combs_block(reverb.combs_right, reinterpret_cast<const float*>(input), n, combs);
    allpasses_block(reverb.allpasses_right, combs, n, wet_right);
    for (std::size_t j = 0; j < vectors; ++j) {
      left[j] = wet_left[j] * reverb.wet + left[j] * reverb.dry;
      right[j] = wet_right[j] * reverb.wet + right[j] * reverb.dry;
    }
    copy_floats(reinterpret_cast<const float*>(left), n, out_left + start);
    copy_floats(reinterpret_cast<const float*>(right), n, out_right + start);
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
