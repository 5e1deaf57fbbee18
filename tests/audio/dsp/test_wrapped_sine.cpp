#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "audio/dsp/saturating_cast.h"
#include "audio/dsp/soft_clip_tanh.h"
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
  EXPECT_EQ(saturating_round<std::int32_t>(2.5), 3);
  EXPECT_EQ(saturating_round<std::int32_t>(-2.5), -3);
  EXPECT_EQ(saturating_round<std::int32_t>(1e30), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(saturating_round<std::uint64_t>(-7.0), 0u);
  EXPECT_EQ(saturating_round<std::uint64_t>(std::numeric_limits<double>::infinity()),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(saturating_round<std::uint64_t>(1.8446744073709552e19),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(saturating_round<std::uint8_t>(std::nan("")), 0);
  EXPECT_EQ(saturating_cast<std::int64_t>(-3.9), -3);
}

TEST(SoftClipTanh, MatchesTanhAndSaturates) {
  double worst = 0.0;
  for (int i = -200000; i <= 200000; ++i) {
    const float x = float(i) * 1e-4f;
    worst = std::max(worst, std::fabs(double(soft_clip_tanh(x)) - std::tanh(double(x))));
  }
  EXPECT_LT(worst, 2e-7);
  EXPECT_EQ(soft_clip_tanh(1e30f), 1.0f);
  EXPECT_EQ(soft_clip_tanh(-std::numeric_limits<float>::infinity()), -1.0f);
  EXPECT_TRUE(std::isnan(soft_clip_tanh(std::nanf(""))));
  EXPECT_EQ(soft_clip_tanh(0.0f), 0.0f);
}
