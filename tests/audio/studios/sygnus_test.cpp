// Sygnus's own behaviour: which operators each algorithm hears and which modulate the carrier,
// the FM index, algorithm wrapping, self-ending bells and the stereo wobble.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/studios/sygnus.h"
#include "common/signal_analysis.h"
#include "synth_patches.h"
#include "synth_render.h"

namespace lyrabox {
namespace {

using synth_test::render;
using synth_test::render_left;

// The tone patch: every operator at ratio 1 and level 0 but operator 1.
std::unique_ptr<Sygnus> patch(float algorithm) {
    auto e = synth_test::tone_engine<Sygnus>();
    e->set_param(Sygnus::Algorithm, algorithm);
    return e;
}

// Operators count from 1, and the parameters of neighbouring operators lie three apart, so
// operator 3 is written at Op1Ratio + 6 and Op1Level + 6.
void set_op(Sygnus& e, int op, float ratio, float level) {
    e.set_param(Sygnus::Op1Ratio + 3 * (op - 1), ratio);
    e.set_param(Sygnus::Op1Level + 3 * (op - 1), level);
}

// Heard operators per algorithm, operators 1..6.
constexpr bool kHeard[5][6] = {
    {true, false, false, true, true, true},   // 1+2 Stack
    {true, false, false, true, true, true},   // 3 Stack
    {true, false, false, true, false, false}, // Double Carrier
    {true, true, false, true, false, false},  // Corona (2+2+1)
    {true, false, false, false, false, false} // Full Mesh
};
// Operators whose output modulates operator 1, per algorithm.
constexpr bool kModulatesOp1[5][6] = {
    {false, true, true, false, false, false},
    {false, true, false, false, false, false},
    {false, true, true, false, false, false},
    {false, true, true, false, false, false},
    {false, true, true, false, false, true},
};

// Sounds one operator at a time. The first half of the 2400 frames is left out of the measurement,
// which puts the 1 ms attack behind it.
TEST(Sygnus, EachAlgorithmHearsItsOwnOperators) {
    for (int a = 0; a < 5; ++a) {
        for (int op = 1; op <= 6; ++op) {
            auto e = patch(float(a));
            // The carrier has to be muted before the operator under test is raised. When op is 1
            // the next line turns the same operator up again, and the other order would leave it
            // silent.
            set_op(*e, 1, 1.0f, 0.0f);
            set_op(*e, op, 2.0f, 1.0f);
            e->note_on(57, 127);
            const double level = testkit::rms(render_left(*e, 2400), 1200, 2400);
            // An unheard operator may still modulate the carrier, but the carrier is at level 0,
            // so the output must be exactly zero and not merely quiet.
            if (kHeard[a][op - 1])
                EXPECT_GT(level, 0.05) << "algorithm " << a << " operator " << op;
            else
                EXPECT_EQ(level, 0.0) << "algorithm " << a << " operator " << op;
        }
    }
}

TEST(Sygnus, SidebandsAroundTheCarrierShowWhichOperatorsModulateIt) {
    // Carrier: operator 1 at the note (220 Hz); candidate modulator at 3x. A direct modulator
    // puts sidebands at 1 +- 3 times the note (880 and 440 Hz).
    for (int a = 0; a < 5; ++a) {
        // Starts at 2 because operator 1 is the carrier and stays at ratio 1, level 1 from the
        // tone patch.
        for (int op = 2; op <= 6; ++op) {
            auto e = patch(float(a));
            set_op(*e, op, 3.0f, 0.1f);
            e->note_on(57, 127);
            const auto x = render_left(*e, 12000);
            const auto s = testkit::spectrum(x, 48000, 2000, 8192);
            // A heard operator at ratio 3 adds its own tone at 660 Hz, not at 880, so being heard
            // does not count as modulating. Operator 3 in algorithm 1 reaches the carrier only
            // through operator 2, which is at level 0, and so must leave no sideband.
            const double ratio = s.at(880.0) / s.at(220.0);
            if (kModulatesOp1[a][op - 1])
                EXPECT_GT(ratio, 0.5) << "algorithm " << a << " operator " << op;
            else
                EXPECT_LT(ratio, 0.01) << "algorithm " << a << " operator " << op;
        }
    }
}

TEST(Sygnus, SidebandLevelsFollowTheBesselFunctionsOfTheIndex) {
    // Level 0.1 gives a phase deviation of 2.5 x 0.1 cycles: index beta = 2 pi x 0.25.
    auto e = patch(0);
    set_op(*e, 2, 3.0f, 0.1f);
    e->note_on(45, 127);  // 110 Hz carrier
    const auto x = render_left(*e, 24000);
    const auto s = testkit::spectrum(x, 48000, 4000, 16384);
    // beta is about 1.571, where J0 is 0.472, J1 0.567 and J2 0.250. The expected ratios to the
    // carrier line are therefore about 1.20 for the first sidebands and 0.53 for the second.
    const double beta = 2.0 * M_PI * 0.25;
    const double expected = std::cyl_bessel_j(1.0, beta) / std::cyl_bessel_j(0.0, beta);
    // The modulator runs at 330 Hz, so the lines lie at 110 + 330k: 440 for k = 1, -220 (seen at
    // 220) for k = -1 and 770 for k = 2. No folded line lands on another one, so each level can be
    // read alone.
    EXPECT_NEAR(s.at(440.0) / s.at(110.0), expected, 0.03 * expected);  // upper sideband
    EXPECT_NEAR(s.at(220.0) / s.at(110.0), expected, 0.03 * expected);  // lower one, folded
    const double second = std::cyl_bessel_j(2.0, beta) / std::cyl_bessel_j(0.0, beta);
    EXPECT_NEAR(s.at(770.0) / s.at(110.0), second, 0.05 * second);
}

// Reads operator 2 inside the voice instead of the mix. Its level stays 0, so out[1] must hold the
// sine before the level is applied, and phase[1], counted in cycles, must belong to the same frame
// as out[1].
TEST(Sygnus, WithoutFeedbackThreeStackModulatesOperatorTwoByOperatorThreeAlone) {
    for (float a : {0.0f, 1.0f}) {
        auto e = patch(a);
        set_op(*e, 3, 2.0f, 0.5f);
        e->note_on(60, 100);
        render(*e, 100);
        const auto& vo = e->voice(0);
        const float plain = std::sin(2.0f * float(M_PI) * vo.phase[1]);
        if (a == 0.0f)
            EXPECT_NEAR(vo.out[1], plain, 1e-5f);
        else
            EXPECT_GT(std::fabs(vo.out[1] - plain), 1e-3f);
    }
}

TEST(Sygnus, AlgorithmRoundsThenWraps) {
    auto run = [](float algorithm) {
        auto e = std::make_unique<Sygnus>();
        // The preset goes in first, since loading one overwrites every parameter, Algorithm
        // included.
        e->load_preset(1);
        e->set_param(Sygnus::Algorithm, algorithm);
        e->note_on(60, 100);
        e->note_on(67, 100);
        return render_left(*e, 1500);
    };
    // Whole renders are compared sample for sample, which works only while two new engines given
    // the same calls produce identical output. With five algorithms, 5 comes round to 0; -1 must
    // also play as 0, not as the last one.
    EXPECT_EQ(run(5.0f), run(0.0f));
    EXPECT_EQ(run(-1.0f), run(0.0f));
    // 2.6 rounds up to 3 while 2.4 rounds down to 2, so truncation would fail the first of these
    // two checks.
    EXPECT_EQ(run(2.6f), run(3.0f));
    EXPECT_NE(run(2.4f), run(3.0f));
}

TEST(Sygnus, ZeroSustainBellEndsByItselfAfterItsDecay) {
    Sygnus e;  // "Prism Bell": attack 0.002, decay 1.6, sustain 0
    e.note_on(72, 100);
    const float sr = 8000.0f;
    // No note-off is sent. Attack and decay together last 1.602 s: the first render stops at about
    // 1.55 s with the voice alive, the second at about 1.65 s, past the end. The low sample rate
    // keeps the frame count near 13200.
    render(e, std::size_t(1.55f * sr), sr);
    EXPECT_TRUE(e.voice(0).active);
    render(e, std::size_t(0.1f * sr), sr);
    EXPECT_FALSE(e.voice(0).active);
}

TEST(Sygnus, SingleVoiceStartsCentredAndLeansLeftFirst) {
    auto e = patch(0);
    e->note_on(60, 100);
    const auto r = render(*e, 24000);
    for (std::size_t i : {100u, 6000u, 12000u, 20000u}) {
        // Frame i is heard at the age reached after it, hence i + 1.
        const float age = float(i + 1) / 48000.0f;
        // Left is scaled by m and right by 2 - m. At frame 12000 the age is 0.25 s, sin(1.5) is
        // 0.997 and m is 1.060, which gives a ratio of about 1.127.
        const float m = 1.0f + 0.06f * std::sin(6.0f * age);
        ASSERT_NE(r.right[i], 0.0f);
        EXPECT_NEAR(r.left[i] / r.right[i], m / (2.0f - m), 1e-3f) << i;
    }
    // The sine stays positive for pi / 6 s, about 25100 frames, so the left side is the louder one
    // throughout this stretch.
    EXPECT_GT(testkit::rms(r.left, 6000, 18000), testkit::rms(r.right, 6000, 18000));
}

TEST(Sygnus, CutoffBelowTwentyHertzActsAsTwenty) {
    auto run = [](float cutoff) {
        auto e = std::make_unique<Sygnus>();
        e->set_param(Sygnus::OutputCutoff, cutoff);
        e->note_on(60, 100);
        return render_left(*e, 1000);
    };
    EXPECT_EQ(run(5.0f), run(20.0f));
    // Shows that the cutoff does change the sound just above the limit; without this the equality
    // before it could hold for a parameter with no effect.
    EXPECT_NE(run(40.0f), run(20.0f));
}

}  // namespace
}  // namespace lyrabox
