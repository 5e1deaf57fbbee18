// Eight-lane sine, exponential and hyperbolic tangent for voice banks that run one voice per lane.
// Accuracy is what an audio sample needs (absolute error near 1e-6 or better); special values
// behave: NaN stays NaN, tanh saturates to +-1, exp of a large argument saturates to a huge finite
// value. Always inlined (see float4.h), so they also run inside AVX target clones.
#pragma once

#include "audio/dsp/float4.h"
#include "audio/dsp/wrapped_sine.h"

#if defined(__GNUC__)  // GCC and Clang
#pragma GCC diagnostic ignored "-Wpsabi"  // always inlined: the vectors never cross a call
#endif

namespace lyrabox::dsp {

// sin(x) for x in [-pi, pi]: the odd polynomial of wrapped_sine.
[[gnu::always_inline]] inline Float8 sine_reduced(const Float8& x) {
  using namespace wrapped_sine_detail;
  const Float8 x2 = x * x;
  return x * (c1 + x2 * (c3 + x2 * (c5 + x2 * (c7 + x2 * (c9 + x2 * c11)))));
}

// sin(x) for |x| up to about 1e5, reduced by whole turns in two steps (Cody-Waite).
[[gnu::always_inline]] inline Float8 sine(const Float8& x) {
  constexpr float kInvTwoPi = 0.15915494309189535f;
  constexpr float kTwoPiHigh = 6.28125f;  // few bits: k * kTwoPiHigh is exact
  constexpr float kTwoPiLow = 0.0019353071795864769f;
  const Float8 t = x * kInvTwoPi;
  // Round to nearest whole turn: truncation of t + 0.5 with the sign of t.
  const Float8 half = select(t < 0.0f, float8(-0.5f), float8(0.5f));
  const Float8 k = __builtin_convertvector(__builtin_convertvector(t + half, Int8), Float8);
  return sine_reduced((x - k * kTwoPiHigh) - k * kTwoPiLow);
}

// e^x = 2^n e^r with n = round(x log2 e) and r = x - n ln 2 (ln 2 in two parts, so r is exact
// to float resolution), e^r by its series to degree 6 (relative error 1.3e-7 for |r| <= ln2 / 2).
// Arguments are held to [-87, 88].
[[gnu::always_inline]] inline Float8 exp(const Float8& arg) {
  constexpr float kLog2e = 1.4426950408889634f;
  constexpr float kLn2High = 0.693359375f;
  constexpr float kLn2Low = -2.12194440e-4f;
  Float8 x = select(arg > 88.0f, float8(88.0f), arg);
  x = select(x < -87.0f, float8(-87.0f), x);
  const Float8 t = x * kLog2e;
  const Float8 half = select(t < 0.0f, float8(-0.5f), float8(0.5f));
  const Int8 n = __builtin_convertvector(t + half, Int8);
  const Float8 nf = __builtin_convertvector(n, Float8);
  const Float8 r = (x - nf * kLn2High) - nf * kLn2Low;
  const Float8 p =
      1.0f + r * (1.0f + r * (0.5f + r * (0.16666667f +
                                          r * (0.041666668f + r * (0.008333334f + r * 0.0013888889f)))));
  const Int8 scale = (n + 127) << 23;
  return p * reinterpret_cast<Float8>(scale);
}

// tanh(x) = sign(x) (1 - 2 / (e^(2|x|) + 1)); |x| above 10 gives +-1 in float anyway.
[[gnu::always_inline]] inline Float8 tanh(const Float8& x) {
  const Int8 sign_bit = reinterpret_cast<Int8>(x) & Int8{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN,
                                                         INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  Float8 a = reinterpret_cast<Float8>(reinterpret_cast<Int8>(x) ^ sign_bit);  // |x|, NaN kept
  a = select(a > 10.0f, float8(10.0f), a);
  const Float8 t = 1.0f - 2.0f / (exp(a + a) + 1.0f);
  return reinterpret_cast<Float8>(reinterpret_cast<Int8>(t) | sign_bit);
}

// All ones where v is finite (neither NaN nor infinite).
[[gnu::always_inline]] inline Int8 finite_mask(const Float8& v) { return (v - v) == 0.0f; }

}  // namespace lyrabox::dsp
