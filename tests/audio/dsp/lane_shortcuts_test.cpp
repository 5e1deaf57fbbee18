// The shortcuts the voice banks take over idle or held lanes give the plain forms' results to the
// bit: sums over the listed lanes only, eight horizontal sums at once, and held envelope steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "audio/dsp/adsr_hold.h"
#include "audio/dsp/lane_list.h"

namespace lyrabox::dsp {
namespace {

std::uint32_t bits(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Equal to the bit, except that any NaN matches any NaN: which operand's NaN an addition passes on
// is the compiler's choice, in the plain forms as well.
bool same(float a, float b) { return (a != a && b != b) || bits(a) == bits(b); }

// Keeps the compiler from working the sums out while it builds the test.
Float8 opaque(const Float8& v) {
    volatile float lanes[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) lanes[l] = v[l];
    Float8 r;
    for (std::size_t l = 0; l < kLanes; ++l) r[l] = lanes[l];
    return r;
}

Int8 mask_of(unsigned m) {
    Int8 r;
    for (std::size_t l = 0; l < kLanes; ++l) r[l] = (m >> l) & 1u ? -1 : 0;
    return r;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Values whose sums are sensitive to order and to the sign of zero.
const Float8 kValues[] = {
    {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f},
    {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f},
    {1.0e30f, -1.0e30f, 1.0f, 3.0e-8f, -1.0f, 1.0e-45f, 0.1f, -0.1f},
    {0.1f, 0.2f, 0.3f, -0.6f, 1.0e7f, 1.0f, -1.0e7f, 1.0e-7f},
    {kInf, -kInf, 1.0f, kNaN, -0.0f, 2.0f, 3.0f, 4.0f},
    {3.0e38f, 3.0e38f, -3.0e38f, 1.0f, 1.0e-40f, -1.0e-40f, -0.0f, 0.0f},
};

TEST(LaneList, SumOverListedLanesIsTheSumOverAllLanes) {
    for (unsigned m = 0; m < 256; ++m) {
        const Int8 mask = mask_of(m);
        const LaneList list(mask);
        for (std::size_t l = 0, k = 0; l < kLanes; ++l) {
            if (mask[l]) {
                ASSERT_EQ(list.lane[k++], l);
            }
        }
        EXPECT_EQ(list.low_half, (m & 0xF0u) == 0) << m;
        for (const Float8& v : kValues) {
            const Float8 x = masked(mask, opaque(v));
            ASSERT_TRUE(same(list.sum_in_order(x), sum_in_order(x))) << "mask " << m;
        }
    }
}

TEST(HorizontalSums, EachLaneIsTheHorizontalSumOfItsVector) {
    Float8 v[8];
    for (std::size_t round = 0; round < 6; ++round) {
        for (std::size_t k = 0; k < 8; ++k) v[k] = opaque(kValues[(k + round) % 6] * float(1 + k) - float(round));
        const Float8 sums = horizontal_sums(v);
        for (std::size_t k = 0; k < 8; ++k) ASSERT_TRUE(same(sums[k], horizontal_sum(v[k]))) << round << " " << k;
    }
}

// Lanes in each stage, the sustain ones at levels a step would move (all_held must not be fooled).
AdsrLanes mixed_envelopes() {
    AdsrLanes e;
    const std::int32_t stages[kLanes] = {LinearAdsr::Sustain, LinearAdsr::Sustain, LinearAdsr::Attack, LinearAdsr::Decay,
                                         LinearAdsr::Release, LinearAdsr::Idle, LinearAdsr::Sustain, LinearAdsr::Sustain};
    for (std::size_t l = 0; l < kLanes; ++l) {
        e.stage[l] = stages[l];
        e.level[l] = 0.1f * float(l + 1);
        e.sustain[l] = 0.05f * float(l + 3);
        e.attack_step[l] = 0.01f;
        e.decay_step[l] = 0.02f;
        e.release_step[l] = 0.03f;
    }
    return e;
}

TEST(AdsrHold, HeldStepsMatchTheFullStep) {
    struct Case {
        unsigned run;
        bool held;
    } cases[] = {
        {0x00u, true},   // nothing runs
        {0x03u, true},   // two sustained lanes
        {0xC3u, true},   // every sustained lane
        {0xC7u, false},  // and one in its attack
        {0x08u, false},  // one in its decay
        {0x10u, false},  // one releasing
        {0x20u, false},  // an idle lane asked to run
        {0xFFu, false},
    };
    for (const Case& c : cases) {
        const Int8 run = mask_of(c.run);
        AdsrLanes full = mixed_envelopes(), shortcut = mixed_envelopes();
        ASSERT_EQ(all_held(shortcut, run), c.held) << c.run;
        if (!c.held) continue;
        for (int step = 0; step < 3; ++step) {
            const Float8 a = full.step(run), b = step_or_hold(shortcut, run, true);
            for (std::size_t l = 0; l < kLanes; ++l) {
                ASSERT_EQ(bits(a[l]), bits(b[l])) << c.run << " lane " << l;
                ASSERT_EQ(full.stage[l], shortcut.stage[l]);
            }
        }
    }
}

}  // namespace
}  // namespace lyrabox::dsp
