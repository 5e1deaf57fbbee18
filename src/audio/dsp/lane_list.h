// Reductions over only the lanes that carry voices, and many horizontal sums at once, each with the
// results of the plain forms in voice_lanes.h and float4.h. Always inlined (see float4.h), so they
// also run inside AVX target clones.
#pragma once

#include <cstddef>

#include "audio/dsp/float4.h"
#include "audio/dsp/voice_lanes.h"

#if defined(__GNUC__)  // GCC and Clang
#pragma GCC diagnostic ignored "-Wpsabi"  // always inlined: the vectors never cross a call
#endif

namespace lyrabox::dsp {

// The set lanes of a mask, in lane order.
struct LaneList {
  std::size_t lane[kLanes] = {};
  std::size_t count = 0;
  bool low_half = true;  // every listed lane is among lanes 0..3

  [[gnu::always_inline]] explicit LaneList(const Int8& mask) {
    for (std::size_t l = 0; l < kLanes; ++l)
      if (mask[l]) lane[count++] = l;
    low_half = count == 0 || lane[count - 1] < kLanes / 2;
  }

  // sum_in_order(v) for a vector that is +0 outside the listed lanes. A sum from +0 is never -0, so
  // adding a +0 lane leaves it as it is: skipping those lanes gives the same sum.
  [[gnu::always_inline]] float sum_in_order(const Float8& v) const {
    if (low_half) return (((0.0f + v[0]) + v[1]) + v[2]) + v[3];
    float s = 0.0f;
    for (std::size_t k = 0; k < count; ++k) s += v[lane[k]];
    return s;
  }
};

// Lane pairs of two vectors added: {a0+a1, a2+a3, b0+b1, b2+b3, a4+a5, a6+a7, b4+b5, b6+b7}.
[[gnu::always_inline]] inline Float8 pair_sums(const Float8& a, const Float8& b) {
  return __builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14) + __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
}

// Lane k of the result is horizontal_sum(v[k]): the same pairs added in the same order, eight sums
// in seven vector additions.
[[gnu::always_inline]] inline Float8 horizontal_sums(const Float8 (&v)[8]) {
  const Float8 q0 = pair_sums(pair_sums(v[0], v[1]), pair_sums(v[2], v[3]));
  const Float8 q1 = pair_sums(pair_sums(v[4], v[5]), pair_sums(v[6], v[7]));
  // q0 = {s0 lo, s1 lo, s2 lo, s3 lo, s0 hi, s1 hi, s2 hi, s3 hi}, the halves of each sum.
  return __builtin_shufflevector(q0, q1, 0, 1, 2, 3, 8, 9, 10, 11) + __builtin_shufflevector(q0, q1, 4, 5, 6, 7, 12, 13, 14, 15);
}

}  // namespace lyrabox::dsp
