// An 8x8 transpose of eight-lane vectors: eight frames of eight voices (or lines) turned into eight
// voices of eight frames, and back. Lane values move unchanged.
#pragma once

#include "audio/dsp/float4.h"

namespace lyrabox::dsp {

// out[v][j] = in[j][v]. in and out must not overlap.
[[gnu::always_inline]] inline void transpose8(const Float8* in, Float8* out) {
  // Indices 0 to 7 pick from the first operand and 8 to 15 from the second. This stage interleaves
  // neighbouring frames within each four-lane half, so t0 holds voices 0, 1, 4 and 5 of frames 0
  // and 1, and t1 holds voices 2, 3, 6 and 7.
  const Float8 t0 = __builtin_shufflevector(in[0], in[1], 0, 8, 1, 9, 4, 12, 5, 13);
  const Float8 t1 = __builtin_shufflevector(in[0], in[1], 2, 10, 3, 11, 6, 14, 7, 15);
  const Float8 t2 = __builtin_shufflevector(in[2], in[3], 0, 8, 1, 9, 4, 12, 5, 13);
  const Float8 t3 = __builtin_shufflevector(in[2], in[3], 2, 10, 3, 11, 6, 14, 7, 15);
  const Float8 t4 = __builtin_shufflevector(in[4], in[5], 0, 8, 1, 9, 4, 12, 5, 13);
  const Float8 t5 = __builtin_shufflevector(in[4], in[5], 2, 10, 3, 11, 6, 14, 7, 15);
  const Float8 t6 = __builtin_shufflevector(in[6], in[7], 0, 8, 1, 9, 4, 12, 5, 13);
  const Float8 t7 = __builtin_shufflevector(in[6], in[7], 2, 10, 3, 11, 6, 14, 7, 15);
  // Joining pairs two frames apart gives four consecutive frames per half: u0 has voice 0 in its
  // low half and voice 4 in its high half, both for frames 0 to 3; u4 has the same voices for
  // frames 4 to 7.
  const Float8 u0 = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
  const Float8 u1 = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
  const Float8 u2 = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
  const Float8 u3 = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
  const Float8 u4 = __builtin_shufflevector(t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
  const Float8 u5 = __builtin_shufflevector(t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
  const Float8 u6 = __builtin_shufflevector(t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
  const Float8 u7 = __builtin_shufflevector(t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);
  // Only this stage moves values across halves: low halves make voices 0 to 3, high halves voices
  // 4 to 7. For example, in[3][5] goes to t2[7], u1[7], then out[5][3].
  out[0] = __builtin_shufflevector(u0, u4, 0, 1, 2, 3, 8, 9, 10, 11);
  out[1] = __builtin_shufflevector(u1, u5, 0, 1, 2, 3, 8, 9, 10, 11);
  out[2] = __builtin_shufflevector(u2, u6, 0, 1, 2, 3, 8, 9, 10, 11);
  out[3] = __builtin_shufflevector(u3, u7, 0, 1, 2, 3, 8, 9, 10, 11);
  out[4] = __builtin_shufflevector(u0, u4, 4, 5, 6, 7, 12, 13, 14, 15);
  out[5] = __builtin_shufflevector(u1, u5, 4, 5, 6, 7, 12, 13, 14, 15);
  out[6] = __builtin_shufflevector(u2, u6, 4, 5, 6, 7, 12, 13, 14, 15);
  out[7] = __builtin_shufflevector(u3, u7, 4, 5, 6, 7, 12, 13, 14, 15);
}

}  // namespace lyrabox::dsp
