#include <gtest/gtest.h>

#include "ui/app_harness.h"

using namespace uitest;

TEST(Frame, StepsRunInTheirOrder) {
    AppHarness h;
    h.trace.clear();
    h.frame();
    // The AI step runs every frame: it takes the workers' results even while its panel is closed.
    const std::vector<std::string> expected = {"clock",        "live midi",     "pc keyboard", "workspace change",
                                               "transport",    "pattern preview", "darbuka feedback",
                                               "editor loops", "sections",      "top panel",   "presence",
                                               "close request", "ai",           "central panel", "windows"};
    EXPECT_EQ(h.trace, expected);
    h.app->ai.sidebar_open = true;
    h.trace.clear();
    h.frame();
    EXPECT_EQ(h.trace, expected);
}

TEST(Frame, FirstFrameLeavesThePianoRollAndCommandsKeepTheirOrder) {
    AppHarness h;
    h.app->midi_tx->send(LiveMidiEvent::note_on(64, 90));
    h.frame();
    // Live note first, then the silencing of the view left (PianoRoll at start), the sections last.
    const std::vector<std::string> expected = {"PianoOn 64 90", "AllNotesOff", "Solar42Enable off",
                                               "ClarinetEnable off", "FluteEnable off"};
    EXPECT_EQ(h.sink->log, expected);
    h.sink->log.clear();
    h.frame();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});
}

TEST(Frame, SplashHoldsEverythingBackAndItsLastFrameDrawsNothing) {
    AppHarness h({.skip_splash = false, .wall_nanos = 0});  // 5.2 s
    EXPECT_FLOAT_EQ(h.app->splash.duration, 5.2f);
    h.app->sequencer.playing = h.app->sequencer.running = true;
    h.app->midi_tx->send(LiveMidiEvent::note_on(60, 100));
    h.app->midi_tx->send(LiveMidiEvent::note_on(62, 101));
    for (int i = 0; i < 10; ++i) h.frame({}, 0.5);  // 5.0 s
    EXPECT_FALSE(h.app->splash.done);
    EXPECT_NEAR(h.app->splash.progress, splash_progress(5.0f / 5.2f), 1e-6f);
    EXPECT_TRUE(h.sink->log.empty());
    EXPECT_EQ(h.app->sequencer.position, 0.0f);
    h.frame({}, 0.5);  // 5.5 s: the splash ends, nothing else happens
    EXPECT_TRUE(h.app->splash.done);
    EXPECT_TRUE(h.sink->log.empty());
    EXPECT_EQ(h.app->sequencer.position, 0.0f);
    h.frame({}, 0.5);  // first normal frame: the queued notes in order, at most 0.1 s of music
    const auto log = h.sink->take_notes();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "PianoOn 60 100");
    EXPECT_EQ(log[1], "PianoOn 62 101");
    EXPECT_NEAR(h.app->sequencer.position, 0.1f * h.app->sequencer.bpm / 60.0f * 480.0f, 0.5f);
}

TEST(Frame, TimeStepIsCappedAtATenthOfASecond) {
    AppHarness h;
    h.frame();
    h.app->sequencer.playing = h.app->sequencer.running = true;
    h.app->song_mode = false;
    const float before = h.app->sequencer.position;
    h.frame({}, 0.5);
    EXPECT_FLOAT_EQ(h.app->frame_dt(), 0.1f);
    EXPECT_NEAR(h.app->sequencer.position - before, 0.1f * h.app->sequencer.bpm / 60.0f * 480.0f, 0.5f);
    h.clock -= 5.0;  // a clock reading earlier than the last frame gives 0
    h.frame({}, 0.0);
    EXPECT_FLOAT_EQ(h.app->frame_dt(), 0.0f);
}
