/*
 * Measures the float and vector sine, exp and tanh against the double-precision library functions,
 * and the saturating casts against fixed results. The sweeps keep the largest error seen and check
 * it once at the end, so a failure reports the worst error instead of thousands of lines. Special
 * inputs such as NaN and the infinities are checked one by one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "audio/dsp/saturating_cast.h"
#include "audio/dsp/vector_math.h"
#include "audio/dsp/wrapped_sine.h"

using namespace lyrabox::dsp;

TEST(WrappedSine, MatchesSineOverOnePeriod) {
  double worst = 0.0;
  for (int i = 0; i <= 100000; ++i) {
    const float ph = float(2.0 * M_PI * i / 100000.0);
    worst = std::max(worst, std::fabs(double(wrapped_sine(ph)) - std::sin(double(ph))));
  }
  EXPECT_LT(worst, 1e-6);
  const Float4 v = wrapped_sine(Float4{0.0f, 1.0f, 3.0f, 6.2f});
  for (int l = 0; l < 4; ++l) EXPECT_NEAR(v[l], std::sin(double(Float4{0.0f, 1.0f, 3.0f, 6.2f}[l])), 1e-6);
}

TEST(SaturatingCast, ClampsAndMapsNanToZero) {
  // Halves go away from zero; rounding to even would give 2 and -2.
  EXPECT_EQ(saturating_round<std::int32_t>(2.5), 3);
  EXPECT_EQ(saturating_round<std::int32_t>(-2.5), -3);
  EXPECT_EQ(saturating_round<std::int32_t>(1e30), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(saturating_round<std::uint64_t>(-7.0), 0u);
  EXPECT_EQ(saturating_round<std::uint64_t>(std::numeric_limits<double>::infinity()),
            std::numeric_limits<std::uint64_t>::max());
  // This double is 2^64, one more than the largest uint64, so it has to be caught before a plain
  // conversion, which would be undefined.
  EXPECT_EQ(saturating_round<std::uint64_t>(1.8446744073709552e19),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(saturating_round<std::uint8_t>(std::nan("")), 0);
  EXPECT_EQ(saturating_cast<std::int64_t>(-3.9), -3);
}

TEST(VectorMath, SineExpTanhAgainstTheLibrary) {
  double sine_err = 0.0, exp_err = 0.0, tanh_err = 0.0;
  for (int i = 0; i < 40000; ++i) {
    Float8 a, e, t;
    for (int l = 0; l < 8; ++l) {
      a[l] = float(i * 8 + l) * 0.001f;            // 0 .. 320 rad
      e[l] = float(i * 8 + l) * 0.00055f - 88.0f;  // -88 .. 88
      t[l] = float(i * 8 + l) * 0.00006f - 9.6f;   // -9.6 .. 9.6
    }
    const Float8 sa = sine(a), ee = lyrabox::dsp::exp(e), tt = lyrabox::dsp::tanh(t);
    for (int l = 0; l < 8; ++l) {
      sine_err = std::max(sine_err, std::fabs(double(sa[l]) - std::sin(double(a[l]))));
      // Relative error, because the results span many orders of magnitude. Inputs under -87 are
      // expected to give exp(-87).
      exp_err = std::max(exp_err, std::fabs(double(ee[l]) / std::exp(double(std::max(e[l], -87.0f))) - 1.0));
      tanh_err = std::max(tanh_err, std::fabs(double(tt[l]) - std::tanh(double(t[l]))));
    }
  }
  EXPECT_LT(sine_err, 2e-6);
  EXPECT_LT(exp_err, 5e-7);
  EXPECT_LT(tanh_err, 5e-7);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const Float8 special{nan, inf, -inf, 1e30f, -1e30f, 0.0f, 100.0f, -0.0f};
  const Float8 t = lyrabox::dsp::tanh(special);
  EXPECT_TRUE(std::isnan(t[0]));
  EXPECT_EQ(t[1], 1.0f);
  EXPECT_EQ(t[2], -1.0f);
  EXPECT_EQ(t[3], 1.0f);
  EXPECT_EQ(t[4], -1.0f);
  EXPECT_EQ(t[5], 0.0f);
  EXPECT_EQ(t[6], 1.0f);
  const Int8 f = finite_mask(special);
  // A lane is 0 or -1: OR gives 0 only if the three lanes are 0, AND gives -1 only if the three
  // have all bits set.
  EXPECT_EQ(f[0] | f[1] | f[2], 0);
  EXPECT_EQ(f[3] & f[5] & f[7], -1);
  EXPECT_TRUE(std::isnan(sine(special)[0]));
}
