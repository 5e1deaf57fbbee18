// Biotox's own behaviour: wavetables, wave and unison choices, delay length and stereo, the
// crusher, the sub square and the unused Wave Level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/studios/biotox.h"
#include "common/signal_analysis.h"
#include "synth_patches.h"
#include "synth_render.h"

namespace lyrabox {
namespace {

using synth_test::render;
using synth_test::render_left;

// Each call hands back an engine of its own, so a test can change settings or compare two engines
// without one run's sound reaching the next.
std::unique_ptr<Biotox> tone() { return synth_test::tone_engine<Biotox>(); }

// Tables hold 2048 samples. Table 0 rises by 1/1024 a sample, so its last entry is 2047 / 1024 - 1
// = 0.99902 and not 1. Table 4 changes sign exactly at the half cycle, between 1023 and 1024.
TEST(Biotox, WavetablesFollowTheirFormulas) {
    Biotox e;
    EXPECT_FLOAT_EQ(e.wavetable(0)[0], -1.0f);
    EXPECT_FLOAT_EQ(e.wavetable(0)[2047], 2047.0f / 1024.0f - 1.0f);
    EXPECT_FLOAT_EQ(e.wavetable(4)[1023], 0.85f);
    EXPECT_FLOAT_EQ(e.wavetable(4)[1024], -0.85f);
    EXPECT_FLOAT_EQ(e.wavetable(5)[512], 1.0f);
    const std::size_t i = 333;
    double hollow = 0, nasal = 0, organ = 0;
    for (int h = 1; h <= 24; ++h) hollow += (1 + 0.6 * std::sin(h / 7.0)) / h * std::sin(2 * M_PI * h * i / 2048.0);
    for (int h = 1; h <= 20; ++h) nasal += std::max(1 + 0.9 * std::sin(h / 3.3), 0.05) / h * std::sin(2 * M_PI * h * i / 2048.0);
    for (int h = 1; h <= 16; ++h) organ += std::pow(h, -1.4) * std::sin(2 * M_PI * h * i / 2048.0);
    // The sums run in double and the tables are read as float, hence a tolerance and not equality.
    // The factors 0.18, 0.2 and 0.25 scale each series as a whole.
    EXPECT_NEAR(e.wavetable(1)[i], 0.18 * hollow, 1e-6);
    EXPECT_NEAR(e.wavetable(2)[i], 0.2 * nasal, 1e-6);
    EXPECT_NEAR(e.wavetable(3)[i], 0.25 * organ, 1e-6);
    // Reading interpolates between neighbours.
    EXPECT_NEAR(e.read(0, 10.5f / 2048.0f), (e.wavetable(0)[10] + e.wavetable(0)[11]) / 2, 1e-6);
}

// The preset is loaded before the parameter is set, or it could overwrite the value under test.
// Callers compare the returned samples for exact equality, so two values match only if they select
// the same sound.
std::vector<float> run_with(unsigned param, float value) {
    auto e = std::make_unique<Biotox>();
    e->load_preset(3);  // "Radio Lead": unison 2x, delay on
    e->set_param(param, value);
    e->note_on(57, 100);
    e->note_on(64, 90);
    return render_left(*e, 2000);
}

TEST(Biotox, WaveAndUnisonChoicesRoundAndWrap) {
    EXPECT_EQ(run_with(Biotox::Wave, 5.6f), run_with(Biotox::Wave, 0.0f));  // 6 mod 6: Saw Stack
    // A negative value acts as 0. Wrapping from below would turn -3 into table 3.
    EXPECT_EQ(run_with(Biotox::Wave, -3.0f), run_with(Biotox::Wave, 0.0f));
    EXPECT_NE(run_with(Biotox::Wave, 5.0f), run_with(Biotox::Wave, 0.0f));
    EXPECT_EQ(run_with(Biotox::Unison, 2.4f), run_with(Biotox::Unison, 2.0f));
    // Unison stops at its top choice where Wave wraps: 7 mod 3 would be 1, yet 7 sounds like 2.
    // The last check below shows that 1 and 2 differ, so this match means something.
    EXPECT_EQ(run_with(Biotox::Unison, 7.0f), run_with(Biotox::Unison, 2.0f));
    EXPECT_EQ(run_with(Biotox::Unison, 0.4f), run_with(Biotox::Unison, 0.0f));
    EXPECT_NE(run_with(Biotox::Unison, 1.0f), run_with(Biotox::Unison, 0.0f));
    EXPECT_NE(run_with(Biotox::Unison, 2.0f), run_with(Biotox::Unison, 1.0f));
}

TEST(Biotox, WaveLevelHasNoAudibleEffect) {
    EXPECT_EQ(run_with(Biotox::WaveLevel, 0.0f), run_with(Biotox::WaveLevel, 1.0f));
}

TEST(Biotox, DelayLengthIsLimitedTo64Through8000Samples) {
    struct Case {
        float time, rate;
        std::size_t samples;
    };
    // At 44100 Hz, 0.9 s asks for 39690 samples and is cut to 8000, while 0.0001 s asks for 4.41
    // and is raised to 64. The two 0.01 s cases show that the length follows the rendering rate.
    for (Case c : {Case{0.9f, 44100.0f, 8000}, Case{0.0001f, 44100.0f, 64}, Case{0.01f, 44100.0f, 441},
                   Case{0.01f, 48000.0f, 480}}) {
        auto e = tone();
        // Table 0 opens at -1 and not at a zero, so the first echoed sample can already part the
        // sides. A wave starting from 0 could hide the exact frame.
        e->set_param(Biotox::Wave, 0.0f);
        e->set_param(Biotox::DelayMix, 1.0f);
        e->set_param(Biotox::DelayFeedback, 0.0f);
        e->set_param(Biotox::StereoWidth, 1.0f);
        e->set_param(Biotox::DelayTime, c.time);
        e->note_on(60, 100);
        const auto r = render(*e, c.samples + 10, c.rate);
        // The echo weighs Stereo Width on the left and 1 - Width / 2 on the right: the sides
        // part when the first echo arrives.
        std::size_t first = 0;
        while (first < r.left.size() && r.left[first] == r.right[first]) ++first;
        EXPECT_EQ(first, c.samples) << c.time << " at " << c.rate;
    }
}

// The factor is 1 - 0.1 x 0.6 = 0.94. It applies with the delay out of use; the delay test above
// relies on equal sides until the echo.
TEST(Biotox, WithoutDelayTheLeftIsQuieterByATenthOfTheWidth) {
    auto e = tone();
    e->set_param(Biotox::StereoWidth, 0.6f);
    e->note_on(60, 100);
    const auto r = render(*e, 2000);
    for (std::size_t i = 0; i < r.left.size(); ++i) ASSERT_NEAR(r.left[i], 0.94f * r.right[i], 1e-6f);
}

TEST(Biotox, FullBitcrushLeavesTwoStepsPerUnit) {
    auto e = tone();
    e->set_param(Biotox::Sustain, 1.0f);
    e->set_param(Biotox::Bitcrush, 1.0f);
    e->note_on(60, 127);
    const auto r = render(*e, 2400);
    // The attack is left out, and full velocity with Sustain 1 keeps the level up afterwards.
    // Dividing by 0.4 undoes the output gain: a crushed level of 0.5 leaves as 0.2, and 0.2 / 0.4
    // x 2 = 1, a whole step.
    for (std::size_t i = 480; i < r.right.size(); ++i) {
        const float steps = r.right[i] / 0.4f * 2.0f;
        ASSERT_NEAR(steps, std::round(steps), 1e-4f) << i;
    }
    auto off = tone();
    off->set_param(Biotox::Bitcrush, 0.001f);  // at or below 0.001 the crusher is skipped
    off->note_on(60, 127);
    auto plain = tone();
    plain->note_on(60, 127);
    EXPECT_EQ(render_left(*off, 500), render_left(*plain, 500));
}

TEST(Biotox, SubSquareIsAnOctaveBelowTheTable) {
    auto e = tone();
    e->set_param(Biotox::Wave, 5.0f);
    e->set_param(Biotox::WaveMorph, 0.0f);
    e->set_param(Biotox::SubLevel, 1.0f);
    e->note_on(69, 100);
    const auto s = testkit::spectrum(render_left(*e, 12000), 48000, 2000, 8192);
    EXPECT_GT(s.at(220.0), 0.3 * s.at(440.0));
    // A square at 220 Hz has odd harmonics, 220, 660 and 1100 Hz, so 880 Hz must stay nearly
    // empty. The third harmonic of an ideal square has a third of the fundamental's strength,
    // which clears the 0.2 asked at 660 Hz.
    EXPECT_LT(s.at(880.0), 0.05 * s.at(220.0));
    EXPECT_GT(s.at(660.0), 0.2 * s.at(220.0));
}

}  // namespace
}  // namespace lyrabox
