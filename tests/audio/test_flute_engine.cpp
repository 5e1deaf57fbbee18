/*
 * Plays one overblown flute note through the offline engine and measures its pitch, then sends an
 * all-notes-off. Each command takes effect in the render that follows it, so state is read only
 * after rendering.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/render.h"
#include "common/signal_analysis.h"
#include "engine_fixture.h"

using namespace lyrabox;

TEST(FluteEngine, SoundsThroughTheOfflineRenderAndStopsOnAllNotesOff) {
    OfflineEngine e = make_offline_engine(48000.0f);
    e.commands.send(cmd::FluteEnable{true});
    e.commands.send(cmd::FluteSetType{0});  // piccolo
    e.commands.send(cmd::FluteOverblow{true});
    e.commands.send(cmd::FluteNoteOn{57, 100});  // 69 after the octave up, 880 Hz overblown
    auto x = enginetest::left_of(render_offline(*e.state, 48000 / 2));
    // The error is in cents, so 15 allows about 7.7 Hz around 880.
    EXPECT_NEAR(1200.0 * std::log2(testkit::autocorr_pitch(x, 48000, 200, 3000, 9600) / 880.0), 0.0, 15.0);

    e.commands.send(cmd::AllNotesOff{});
    render_offline(*e.state, 64);
    EXPECT_EQ(e.state->flute.active_voices(), 0);
}
