/*
 * Checks through queued commands and offline renders that the clarinet takes notes while disabled
 * but sounds only once enabled.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/render.h"
#include "common/signal_analysis.h"
#include "engine_fixture.h"

using namespace lyrabox;

TEST(ClarinetEngine, SoundsThroughTheOfflineRenderOnlyWhileEnabled) {
    OfflineEngine e = make_offline_engine(48000.0f);
    e.commands.send(cmd::ClarinetNoteOn{60, 100});
    auto quiet = render_offline(*e.state, 4800);
    EXPECT_TRUE(e.state->clarinet.voice(0).active);  // applied while disabled, not heard
    EXPECT_EQ(testkit::peak_abs(quiet), 0.0);
    const float age = e.state->clarinet.voice(0).age;
    EXPECT_EQ(age, 0.0f);  // and not advanced

    e.commands.send(cmd::ClarinetEnable{true});
    auto x = enginetest::left_of(render_offline(*e.state, 48000 / 2));
    // Written note 60 sounds two semitones lower, at 233.08 Hz; measuring from frame 9600 skips
    // the first 0.2 s, and the tolerance is 6 cents.
    EXPECT_NEAR(1200.0 * std::log2(testkit::autocorr_pitch(x, 48000, 60, 1500, 9600) / 233.08), 0.0, 6.0);

    e.commands.send(cmd::ClarinetBreath{5.0f, true});
    e.commands.send(cmd::AllNotesOff{});
    // Queued commands take effect during a render, so this short one must precede the checks;
    // breath 5.0 is then held at 1.2.
    render_offline(*e.state, 64);
    EXPECT_FLOAT_EQ(e.state->clarinet.settings().breath_target, 1.2f);
    EXPECT_EQ(e.state->clarinet.active_voices(), 0);
}
