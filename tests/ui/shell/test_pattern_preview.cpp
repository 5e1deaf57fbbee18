#include <gtest/gtest.h>

#include "ui/app_harness.h"

using namespace uitest;

namespace {

// An app at 120 BPM (960 ticks a second) with one piano pattern: a note at 0 lasting 480 ticks.
struct PreviewFixture : ::testing::Test {
    AppHarness h;
    StudioApp& a = *h.app;
    void SetUp() override {
        a.sequencer.bpm = 120.0f;
        NoteClip clip;
        Note n;
        n.pitch = 64;
        n.velocity = 90;
        n.duration_tick = 480;
        clip.notes = {n};
        a.project.piano_patterns["pat_piano_x"] = clip;
        NoteClip two = clip;
        two.notes[0].pitch = 67;
        a.project.piano_patterns["pat_piano_y"] = two;
        h.frame();
        h.sink->log.clear();
    }
    // Frames of 0.1 s (96 ticks) until `frames` have run; the notes sent.
    std::vector<std::string> run(int frames) {
        for (int i = 0; i < frames; ++i) h.frame({}, 0.1);
        return h.sink->take_notes();
    }
};

}  // namespace

TEST_F(PreviewFixture, PlaysOnceAndEndsAfterItsLength) {
    a.playlist_screen.preview_request = PreviewRef{13, "pat_piano_x"};
    h.frame({}, 0.1);  // starts and advances 96 ticks
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"PianoOn 64 90"});
    ASSERT_TRUE(a.pattern_preview.has_value());
    EXPECT_EQ(run(3), std::vector<std::string>{});  // playhead 384
    EXPECT_EQ(a.playlist_screen.preview_marker, (PreviewRef{13, "pat_piano_x"}));
    EXPECT_EQ(run(1), std::vector<std::string>{"PianoOff 64"});  // 480
    EXPECT_EQ(run(2), std::vector<std::string>{});  // 672: an ended note does not start again
    EXPECT_TRUE(a.pattern_preview.has_value());
    EXPECT_EQ(run(1), std::vector<std::string>{});  // 768 >= 720: ends with nothing owed
    EXPECT_FALSE(a.pattern_preview.has_value());
    EXPECT_FALSE(a.playlist_screen.preview_marker.has_value());
}

TEST_F(PreviewFixture, SameRequestStopsAnotherSwitches) {
    a.playlist_screen.preview_request = PreviewRef{13, "pat_piano_x"};
    h.frame({}, 0.01);
    h.sink->log.clear();
    a.playlist_screen.preview_request = PreviewRef{13, "pat_piano_y"};
    h.frame({}, 0.01);
    EXPECT_EQ(h.sink->take_notes(), (std::vector<std::string>{"PianoOff 64", "PianoOn 67 90"}));
    a.playlist_screen.preview_request = PreviewRef{13, "pat_piano_y"};
    h.frame({}, 0.01);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"PianoOff 67"});
    EXPECT_FALSE(a.pattern_preview.has_value());
    // A Solar 42 pattern starts nothing.
    a.playlist_screen.preview_request = PreviewRef{15, "pat_piano_x"};
    h.frame({}, 0.01);
    EXPECT_FALSE(a.pattern_preview.has_value());
}

TEST_F(PreviewFixture, DarbukaHitsOnceEachAtThePreviewHeatLamp) {
    DarbukaPattern p;
    p.darbuka_type = DarbukaType::ClayCeramic;
    p.hits = {{1, DarbukaStroke::Tek, 0, 100}, {2, DarbukaStroke::Slap, 240, 80}};
    a.project.darbuka_patterns["pat_darbuka_1"] = p;
    a.playlist_screen.preview_request = PreviewRef{14, "pat_darbuka_1"};
    const auto log = run(10);
    EXPECT_EQ(log, (std::vector<std::string>{"Hit 26 100 1 2", "Hit 26 80 3 2"}));
    EXPECT_FALSE(a.pattern_preview.has_value());  // 960 >= 480 + 240
}

TEST_F(PreviewFixture, KeepsTempoAtAnyFrameRate) {
    // 120 BPM: the 480-tick note ends after 0.5 s and the preview after 0.75 s, whether a frame
    // advances a whole number of ticks (60 fps: 16) or not (144 fps: 6 2/3).
    for (const double fps : {60.0, 144.0}) {
        a.playlist_screen.preview_request = PreviewRef{13, "pat_piano_x"};
        int off_frame = 0, end_frame = 0;
        for (int n = 1; n <= 400 && !end_frame; ++n) {
            h.frame({}, 1.0 / fps);
            const auto notes = h.sink->take_notes();
            if (!off_frame && std::find(notes.begin(), notes.end(), "PianoOff 64") != notes.end()) off_frame = n;
            if (!a.pattern_preview) end_frame = n;
        }
        EXPECT_NEAR(off_frame / fps, 0.5, 1.0 / fps) << fps;
        EXPECT_NEAR(end_frame / fps, 0.75, 1.0 / fps) << fps;
    }
}
