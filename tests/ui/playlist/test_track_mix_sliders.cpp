// The track headers' volume and pan sliders: drawing a value never changes it, also outside the
// sliders' range; the user's move does, and marks the project.
#include <gtest/gtest.h>

#include "project/project_json.h"
#include "ui/app_harness.h"

using namespace uitest;

TEST(TrackMixSliders, ValuesOutsideTheRangeAreShownWithoutChangingTheProject) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.workspace = Workspace::Playlist;
    Project& p = a.project;
    p.tracks.clear();
    p.clips.clear();
    const std::pair<float, float> mixes[] = {{1.0f, 0.0f},  {1.5f, 0.0f},   {-0.25f, 0.0f}, {1.0f, 2.0f},
                                             {1.0f, -3.0f}, {40.0f, 9.0f},  {0.0f, -1.0f},  {1.2f, 1.0f},
                                             {0.3f, 0.5f},  {1.21f, 0.0f},  {2.0f, -1.5f},  {0.9f, -0.2f}};
    std::uint64_t id = 1;
    for (const auto& [volume, pan] : mixes) {
        PlaylistTrack t;
        t.id = id;
        t.name = "Track " + std::to_string(id++);
        t.volume = volume;
        t.pan = pan;
        p.tracks.push_back(t);
    }
    p.next_track_id = id;
    p.modified = false;
    const Project before = p;
    WidgetProbe::instance().enable(true);
    for (int i = 0; i < 5; ++i) h.frame();
    ASSERT_TRUE(h.probe("track:6.vol").has_value());  // drawn
    EXPECT_EQ(p, before);
    EXPECT_FALSE(p.modified);

    // A drag on a slider is an edit: the value comes from the slider, within its range.
    const ProbeRect vol = *h.probe("track:6.vol");
    h.press_at(ImVec2(vol.min.x + 2.0f, vol.centre().y));
    h.drag_to(ImVec2(vol.centre().x, vol.centre().y), 4);
    h.release();
    EXPECT_TRUE(p.modified);
    EXPECT_GE(p.tracks[5].volume, 0.0f);
    EXPECT_LE(p.tracks[5].volume, 1.2f);
    EXPECT_FLOAT_EQ(p.tracks[5].pan, 9.0f);  // the other slider was not touched
    for (std::size_t i = 0; i < p.tracks.size(); ++i)
        if (i != 5) {
            EXPECT_EQ(p.tracks[i], before.tracks[i]) << i;
        }
    WidgetProbe::instance().enable(false);
}
