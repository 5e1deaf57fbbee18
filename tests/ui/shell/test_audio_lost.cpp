// The audio output lost while the song plays, as the application meets it: the status line says
// "Audio output lost: {reason}", the transport stops, and the next Play starts a new stream.
#include <gtest/gtest.h>

#include "ui/app_harness.h"

using namespace uitest;

TEST(AudioLost, TheStatusLineSaysSoTheTransportStopsAndTheNextPlayStartsANewStream) {
    std::optional<std::string> lost;  // what the stream check answers next
    int starts = 0;
    AppHarness h({.environment = [&](AppEnvironment& env) {
        env.start_audio = [&] {
            ++starts;
            return AudioEngineHandle();
        };
        env.audio_lost = [&](AudioEngineHandle&) { return std::exchange(lost, std::nullopt); };
    }});
    StudioApp& a = *h.app;
    ASSERT_EQ(starts, 1);
    a.song_mode = true;
    a.sequencer.playing = a.sequencer.running = true;
    h.frame();
    h.frame();
    EXPECT_TRUE(a.sequencer.running);
    EXPECT_FALSE(a.save_status.has_value());

    lost = "the audio server closed the stream";
    testing::internal::CaptureStderr();
    h.frame();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(a.save_status.has_value());
    EXPECT_EQ(a.save_status->first, "Audio output lost: the audio server closed the stream");
    EXPECT_NE(err.find("Audio output lost: the audio server closed the stream"), std::string::npos) << err;
    EXPECT_FALSE(a.sequencer.running);
    EXPECT_EQ(starts, 1);
    // A save that works leaves the message: it is not a save's.
    EXPECT_TRUE(a.save_now());
    EXPECT_TRUE(a.save_status.has_value());

    // Play: a new stream is tried. None here, so the message stays until one is found.
    a.sequencer.playing = a.sequencer.running = true;
    h.frame();
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(a.save_status.has_value());
    h.frame();
    EXPECT_EQ(starts, 2);  // once per Play, not every frame
    a.sequencer.running = false;
    h.frame();
    a.sequencer.running = true;
    h.frame();
    EXPECT_EQ(starts, 3);
}
