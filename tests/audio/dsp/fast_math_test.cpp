// Accuracy of the library-call-free sine, tanh and rounding helpers, and the wavetable builders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/dsp/fast_round.h"
#include "audio/dsp/fast_sine.h"
#include "audio/dsp/fast_tanh.h"
#include "audio/dsp/single_cycle_table.h"

namespace lyrabox::dsp {
namespace {

TEST(FastSine, StaysWithinTwoTenthsOfAMillionthOverManyCycles) {
    double worst = 0.0;
    for (int i = -200000; i <= 200000; ++i) {
        const float x = float(i) * 0.0001237f;  // about -25 .. 25 cycles
        // The reference takes the rounded float x, so only the error of sin_turns counts, not that
        // of the step.
        const double exact = std::sin(2.0 * M_PI * double(x));
        worst = std::max(worst, std::fabs(double(sin_turns(x)) - exact));
        // sin_turns_near must give the very same float in this range, not merely a close one.
        ASSERT_EQ(sin_turns(x), sin_turns_near(x));
    }
    EXPECT_LT(worst, 2e-7);
    EXPECT_NEAR(sin_radians(1.0f), std::sin(1.0), 2e-7);
    // Floats near 1.0e7 are 1 apart, so the added 0.25 is rounded away and both sides work on a
    // whole number of turns.
    EXPECT_NEAR(sin_turns(1.0e7f + 0.25f), std::sin(2.0 * M_PI * double(1.0e7f + 0.25f)), 1e-6);  // past the fast range
    EXPECT_TRUE(std::isnan(sin_turns(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(sin_turns(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(sin_turns(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(sin_turns(0.25f), 1.0f);
    EXPECT_FLOAT_EQ(sin_turns(-0.25f), -1.0f);
}

TEST(FastTanh, StaysWithinTwoTenthsOfAMillionthAndSaturates) {
    double worst = 0.0;
    for (int i = -120000; i <= 120000; ++i) {
        const float x = float(i) * 1.0e-4f;  // -12 .. 12, across both formula boundaries
        worst = std::max(worst, std::fabs(double(tanh_fast(x)) - std::tanh(double(x))));
    }
    EXPECT_LT(worst, 2e-7);
    EXPECT_EQ(tanh_fast(0.0f), 0.0f);
    EXPECT_EQ(tanh_fast(1e30f), 1.0f);
    EXPECT_EQ(tanh_fast(-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_TRUE(std::isnan(tanh_fast(std::numeric_limits<float>::quiet_NaN())));
}

TEST(FastRound, MatchesTheLibraryEverywhere) {
    const float inf = std::numeric_limits<float>::infinity();
    // The values sit where shortcuts go wrong: 0.49999997f + 0.5f rounds to 1 in float, yet the
    // value must round to 0, and from 8388608 (2^23) up a float has no fraction left.
    for (float x : {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, 0.49999997f, -0.49999997f, 0.99999994f, -0.99999994f,
                    1.0f, -1.0f, 123.456f, -123.456f, 8388607.5f, -8388607.5f, 8388608.0f, 1e20f, -1e20f, inf, -inf}) {
        EXPECT_EQ(trunc_fast(x), std::trunc(x)) << x;
        EXPECT_EQ(floor_fast(x), std::floor(x)) << x;
        EXPECT_EQ(round_fast(x), std::round(x)) << x;
    }
    EXPECT_TRUE(std::isnan(round_fast(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(frac_fast(2.25f), 0.25f);
    // The fraction is counted up from the floor: -0.25 - (-1) = 0.75, so it does not turn
    // negative.
    EXPECT_EQ(frac_fast(-0.25f), 0.75f);
}

TEST(SingleCycleTable, BuildsFromAFormulaOrAHarmonicSeries) {
    SingleCycleTable<64> ramp;
    ramp.fill([](std::size_t i) { return double(i) / 32.0 - 1.0; });
    EXPECT_EQ(ramp[0], -1.0f);
    EXPECT_EQ(ramp[48], 0.5f);
    SingleCycleTable<64> two;
    // Only the second harmonic has weight, and the last argument scales it to 0.5, so the 64
    // entries hold two periods; entry 8 is the first peak.
    two.fill_harmonics(2, [](int k) { return k == 2 ? 1.0 : 0.0; }, 0.5);
    for (std::size_t i = 0; i < 64; ++i) EXPECT_NEAR(two[i], 0.5 * std::sin(2 * M_PI * 2 * double(i) / 64), 1e-7);
}

}  // namespace
}  // namespace lyrabox::dsp
