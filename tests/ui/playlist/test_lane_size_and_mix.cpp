// What the lane size shows after a restart, and volume and pan on lanes too slim for the mix row.
#include <gtest/gtest.h>

#include "ui/app_harness.h"
#include "ui/playlist/playlist_toolbar.h"
#include "ui/playlist/track_header.h"

using namespace uitest;

namespace {

struct Lanes {
    AppHarness h;
    StudioApp& a;

    explicit Lanes(std::vector<float> scales) : a(*h.app) {
        a.workspace = Workspace::Playlist;
        a.project.tracks.clear();
        a.project.clips.clear();
        std::uint64_t id = 1;
        for (float s : scales) {
            PlaylistTrack t;
            t.id = id;
            t.name = "Track " + std::to_string(id++);
            t.height_scale = s;
            a.project.tracks.push_back(t);
        }
        a.project.next_track_id = id;
        a.project.modified = false;
        WidgetProbe::instance().enable(true);
        h.frame();
        h.frame();
        h.frame({}, 0.5);
    }
    ~Lanes() { WidgetProbe::instance().enable(false); }
};

}  // namespace

TEST(LaneSize, TheToolbarShowsWhatTheTracksHold) {
    const struct {
        std::vector<float> scales;
        LaneHeight shown;
    } cases[] = {
        {{0.7f, 0.7f}, LaneHeight::Slim},      // a restart with Slim lanes
        {{1.4f}, LaneHeight::Tall},
        {{1.8f, 2.5f}, LaneHeight::Huge},      // both in the Huge class
        {{0.7f, 1.4f}, LaneHeight::Normal},    // mixed: the last choice stays (Normal at start)
        {{}, LaneHeight::Normal},
    };
    for (const auto& c : cases) {
        Lanes l(c.scales);
        EXPECT_EQ(l.a.playlist_view.lane_height, c.shown) << c.scales.size();
        EXPECT_FALSE(l.a.project.modified);
    }
    // The placeholder lanes below Slim tracks are Slim: 38 px and a 4 px gap apart.
    Lanes l({0.7f, 0.7f});
    const auto first = l.h.probe("placeholder:3.add"), second = l.h.probe("placeholder:4.add");
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(second->centre().y - first->centre().y, 42.0f);
    EXPECT_EQ(stored_lane_height({}), std::nullopt);
}

TEST(TrackMenuMix, VolumeAndPanOfASlimLane) {
    Lanes l({0.7f});
    PlaylistTrack& t = l.a.project.tracks[0];
    EXPECT_FALSE(l.h.probe("track:1.vol"));  // no mix row on a 38 px lane
    ASSERT_TRUE(l.h.click("track:1.menu"));
    l.h.frame();  // the menu shows from its second frame (its first measures it)
    auto vol = l.h.probe("track_menu.volume"), pan = l.h.probe("track_menu.pan");
    ASSERT_TRUE(vol && pan);
    EXPECT_FALSE(l.a.project.modified);  // showing them writes nothing
    // Dragged to the left end: silent; the pan to the right end.
    l.h.press_at(vol->centre());
    l.h.drag_to(ImVec2(vol->min.x - 20.0f, vol->centre().y), 4);
    l.h.release();
    EXPECT_EQ(t.volume, 0.0f);
    EXPECT_TRUE(l.a.project.modified);
    pan = l.h.probe("track_menu.pan");
    ASSERT_TRUE(pan);
    l.h.press_at(pan->centre());
    l.h.drag_to(ImVec2(pan->max.x + 20.0f, pan->centre().y), 4);
    l.h.release();
    EXPECT_EQ(t.pan, 1.0f);
    EXPECT_TRUE(l.h.probe("track_menu.volume"));  // the menu stays open

    // A value from the file outside the slider's range is shown, not clamped, until moved.
    Lanes out({0.7f});
    out.a.project.tracks[0].volume = 1.5f;
    ASSERT_TRUE(out.h.click("track:1.menu"));
    for (int i = 0; i < 3; ++i) out.h.frame();
    EXPECT_EQ(out.a.project.tracks[0].volume, 1.5f);
    EXPECT_FALSE(out.a.project.modified);
}

TEST(TrackMenuMix, Texts) {
    EXPECT_EQ(volume_text(1.0f), "100%");
    EXPECT_EQ(volume_text(0.76f), "76%");
    EXPECT_EQ(pan_text(0.0f), "C");
    EXPECT_EQ(pan_text(-0.3f), "L 30");
    EXPECT_EQ(pan_text(1.0f), "R 100");
    EXPECT_EQ(pan_text(0.004f), "C");
    EXPECT_EQ(volume_text(std::nanf("")), "-");
}
