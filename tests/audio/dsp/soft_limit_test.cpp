// The output limiter: untouched up to its knee, smooth above it, never past its ceiling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/dsp/soft_limit.h"

namespace lyrabox::dsp {
namespace {

TEST(SoftLimit, IsTheIdentityUpToTheKneeAndStaysBelowTheCeiling) {
    for (float x : {0.0f, -0.0f, 0.3f, -1.7f, 2.4999998f, 2.5f, -2.5f})
        EXPECT_EQ(soft_limit(x, 2.5f, 3.9f), x) << x;  // bit for bit

    float last = 2.5f;
    for (float x = 2.5f; x < 1.0e6f; x *= 1.01f) {
        const float y = soft_limit(x, 2.5f, 3.9f);
        EXPECT_GE(y, last) << x;  // never folds back
        EXPECT_LE(y, 3.9f) << x;
        EXPECT_EQ(soft_limit(-x, 2.5f, 3.9f), -y) << x;
        last = y;
    }
    // Slope 1 at the knee: just above it the level hardly differs from the input.
    EXPECT_NEAR(soft_limit(2.51f, 2.5f, 3.9f), 2.51f, 1e-6f);
    EXPECT_NEAR(soft_limit(std::numeric_limits<float>::infinity(), 2.5f, 3.9f), 3.9f, 1e-6f);
    EXPECT_TRUE(std::isnan(soft_limit(std::numeric_limits<float>::quiet_NaN(), 2.5f, 3.9f)));
}

}  // namespace
}  // namespace lyrabox::dsp
