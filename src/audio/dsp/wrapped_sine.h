// Sine of a phase already wrapped to [0, 2*pi], as an odd degree-11 polynomial in (phase - pi)
// fitted for least maximum error over the whole period (1e-7; about 6e-7 once evaluated in float).
// It needs no range reduction, so a bank of oscillators runs four lanes at a time.
#pragma once

#include "audio/dsp/float4.h"

namespace lyrabox::dsp {

namespace wrapped_sine_detail {
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float c1 = 0.9999996039801038f;
inline constexpr float c3 = -0.16666553456774527f;
inline constexpr float c5 = 0.008332407646255958f;
inline constexpr float c7 = -0.0001980874117292006f;
inline constexpr float c9 = 2.699823873148149e-06f;
inline constexpr float c11 = -2.036626917158236e-08f;
}  // namespace wrapped_sine_detail

// sin(phase) for phase in [0, 2*pi] (a little outside still stays close).
inline float wrapped_sine(float phase) {
  using namespace wrapped_sine_detail;
  const float x = kPi - phase;  // sin(phase) = sin(pi - phase)
  const float x2 = x * x;
  return x * (c1 + x2 * (c3 + x2 * (c5 + x2 * (c7 + x2 * (c9 + x2 * c11)))));
}

inline Float4 wrapped_sine(Float4 phase) {
  using namespace wrapped_sine_detail;
  const Float4 x = float4(kPi) - phase;
  const Float4 x2 = x * x;
  return x * (c1 + x2 * (c3 + x2 * (c5 + x2 * (c7 + x2 * (c9 + x2 * c11)))));
}

#if defined(__GNUC__)  // GCC and Clang
#pragma GCC diagnostic ignored "-Wpsabi"  // always inlined: the vector never crosses a call
#endif
[[gnu::always_inline]] inline Float8 wrapped_sine(const Float8& phase) {
  using namespace wrapped_sine_detail;
  const Float8 x = float8(kPi) - phase;
  const Float8 x2 = x * x;
  return x * (c1 + x2 * (c3 + x2 * (c5 + x2 * (c7 + x2 * (c9 + x2 * c11)))));
}

}  // namespace lyrabox::dsp
