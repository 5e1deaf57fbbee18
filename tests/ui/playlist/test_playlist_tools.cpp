// The arrangement tools on empty lanes as a user works them: Draw places the active pattern, Paint
// lays it along a drag, Zoom zooms around the click, and a secondary click on a track's title opens
// its menu; through the headless application over several frames.
#include <gtest/gtest.h>

#include "ui/playlist/lane_tools.h"
#include "ui/playlist/picker_fixture.h"

using namespace uitest;

namespace {

struct Tools : PickerApp {
    Tools() {
        a.playlist_view.tool = PlaylistTool::Draw;
        h.frame();
    }
    PlaylistViewState& v() { return a.playlist_view; }
    // The tick under `x` on the lanes as the view stands now.
    double tick_at(float x) {
        const ProbeRect lanes = rect("grid.lanes");
        return double(v().scroll_x) + double(x - lanes.min.x) / double(v().zoom);
    }
    std::vector<PlaylistClip> clips_on(std::uint64_t track) const {
        std::vector<PlaylistClip> out;
        for (const PlaylistClip& c : p.clips)
            if (c.track_id == track) out.push_back(c);
        return out;
    }
    std::vector<std::uint32_t> starts_on(std::uint64_t track) const {
        std::vector<std::uint32_t> out;
        for (const PlaylistClip& c : clips_on(track)) out.push_back(c.start_tick);
        std::sort(out.begin(), out.end());
        return out;
    }
    void pause() { h.frame({}, 0.5); }  // the next click is no double-click
};

using Ticks = std::vector<std::uint32_t>;

}  // namespace

TEST(PlaylistTools, DrawOnAnEmptyLanePlacesTheActivePatternSnappedAndAsLongAsThePattern) {
    Tools t;
    const std::string saved = t.file();
    t.h.click_at(t.on_lane(1, 5000));
    ASSERT_EQ(t.p.clips.size(), 1u);
    // A two-beat pattern makes a one-bar clip on the bar the click lies in.
    EXPECT_EQ(t.p.clips[0], (PlaylistClip{10, 1, 3840, 1920, "pat_piano_1", false}));
    EXPECT_TRUE(t.p.modified);
    EXPECT_EQ(t.file(), saved);  // marked, as a drop is; not saved
    t.pause();

    // A click on a clip with Draw does nothing to it and places nothing.
    t.h.click_at(t.on_lane(1, 4000));
    t.pause();
    EXPECT_EQ(t.p.clips.size(), 1u);
    EXPECT_EQ(t.p.clips[0].start_tick, 3840u);

    // The darbuka lane can't play a piano pattern: nothing, and the pointer says so.
    t.h.move_to(t.on_lane(2, 9000));
    t.h.frame();
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_NotAllowed);
    t.h.click_at(t.on_lane(2, 9000));
    t.pause();
    EXPECT_TRUE(t.clips_on(2).empty());

    // Its own kind it takes, as long as the pattern, snapped to the lane's own bar when it snaps to bars.
    t.p.active_pattern_id = "pat_darbuka_1";
    t.p.tracks[1].start_sync = StartSync::BarsOnly;
    t.v().snap_ticks = 240;
    t.h.move_to(t.on_lane(2, 9000));
    t.h.frame();
    EXPECT_NE(ImGui::GetMouseCursor(), ImGuiMouseCursor_NotAllowed);
    t.h.click_at(t.on_lane(2, 9000));
    ASSERT_EQ(t.clips_on(2).size(), 1u);
    EXPECT_EQ(t.clips_on(2)[0], (PlaylistClip{11, 2, 7680, 3840, "pat_darbuka_1", false}));
}

TEST(PlaylistTools, ADrawPressPlacesAndTheDragMovesTheNewClip) {
    Tools t;
    const ImVec2 at = t.on_lane(1, 100);
    t.h.press_at(at);
    ASSERT_EQ(t.p.clips.size(), 1u);
    t.h.drag_to(ImVec2(at.x + 2.0f * 153.6f, at.y), 6);
    t.h.release();
    ASSERT_EQ(t.p.clips.size(), 1u);
    EXPECT_EQ(t.p.clips[0].start_tick, 3840u);

    // A double-click on an empty lane places one clip and opens nothing.
    t.pause();
    t.h.double_click_at(t.on_lane(1, 9000));
    t.h.frame();
    EXPECT_EQ(t.a.workspace, Workspace::Playlist);
    EXPECT_EQ(t.starts_on(1), (Ticks{3840, 7680}));

    // Ctrl+click on an empty lane is no placement.
    t.pause();
    t.h.io().KeyCtrl = true;
    t.h.click_at(t.on_lane(1, 10000));
    t.h.io().KeyCtrl = false;
    EXPECT_EQ(t.p.clips.size(), 2u);
}

TEST(PlaylistTools, PaintLaysOneClipOnEveryFreeSnapStepAlongADrag) {
    struct Case {
        const char* what;
        const char* pattern;
        std::uint32_t snap;
        std::uint32_t from, to;  // ticks along lane 1
        int steps;               // frames of the drag
        Ticks starts;
    };
    const Case cases[] = {
        {"one bar per bar, slowly", "pat_piano_1", 1920, 100, 4 * 1920 + 100, 40, {0, 1920, 3840, 5760, 7680}},
        {"fast: the steps between frames are filled", "pat_piano_1", 1920, 100, 4 * 1920 + 100, 1,
         {0, 1920, 3840, 5760, 7680}},
        {"leftwards", "pat_piano_1", 1920, 3 * 1920 + 50, 50, 3, {0, 1920, 3840, 5760}},
        {"a four-bar pattern lies end to end", "pat_piano_2", 1920, 100, 8000, 12, {0, 7680}},
        {"a beat snap, a one-bar pattern", "pat_piano_1", 480, 0, 2000, 10, {0, 1920}},
    };
    for (const Case& c : cases) {
        Tools t;
        t.v().tool = PlaylistTool::Paint;
        t.v().snap_ticks = c.snap;
        t.p.active_pattern_id = c.pattern;
        t.h.frame();
        t.h.press_at(t.on_lane(1, c.from));
        t.h.drag_to(t.on_lane(1, c.to), c.steps);
        t.h.release();
        EXPECT_EQ(t.starts_on(1), c.starts) << c.what;
        EXPECT_TRUE(t.clips_on(2).empty()) << c.what;
        EXPECT_TRUE(t.p.modified) << c.what;
    }
    {
        // Clips already there keep their place; the drag paints around them, also over the
        // darbuka lane it crosses, which can't play the pattern.
        Tools t;
        t.v().tool = PlaylistTool::Paint;
        t.p.clips.push_back({5, 1, 3000, 1920, "pat_piano_2", false});
        t.h.frame();
        t.h.press_at(t.on_lane(1, 10));
        t.h.drag_to(t.on_lane(1, 6000), 8);
        t.h.drag_to(t.on_lane(2, 6000), 4);
        t.h.drag_to(t.on_lane(2, 9000), 4);
        t.h.release();
        EXPECT_EQ(t.starts_on(1), (Ticks{0, 1920, 3000, 5760}));
        EXPECT_TRUE(t.clips_on(2).empty());
    }
    {
        // A press on a clip paints nothing.
        Tools t;
        t.v().tool = PlaylistTool::Paint;
        t.p.clips.push_back({5, 1, 1920, 1920, "pat_piano_1", false});
        t.h.frame();
        t.h.press_at(t.on_lane(1, 2000));
        t.h.drag_to(t.on_lane(1, 3000), 4);
        t.h.release();
        EXPECT_EQ(t.starts_on(1), (Ticks{1920}));
    }
}

TEST(PlaylistTools, ZoomZoomsAroundTheClickInAndOut) {
    Tools t;
    t.v().tool = PlaylistTool::Zoom;
    t.v().scroll_x = 5000.0f;
    t.p.clips.push_back({5, 1, 3840, 1920, "pat_piano_1", false});
    t.h.frame();
    const ImVec2 at = t.on_lane(2, 9000);
    const double tick = t.tick_at(std::floor(at.x));
    t.h.click_at(at);
    EXPECT_FLOAT_EQ(t.v().zoom, 0.1f);
    EXPECT_NEAR(t.tick_at(std::floor(at.x)), tick, 0.5);
    t.pause();
    // Alt+click zooms out again, a secondary click on an empty lane too.
    t.h.io().KeyAlt = true;
    t.h.click_at(at);
    t.h.io().KeyAlt = false;
    EXPECT_FLOAT_EQ(t.v().zoom, 0.08f);
    t.pause();
    t.h.click_at(at, 1);
    EXPECT_FLOAT_EQ(t.v().zoom, 0.064f);
    EXPECT_NEAR(t.tick_at(std::floor(at.x)), tick, 0.5);
    t.pause();

    // Over a clip it zooms and leaves the clip alone; a secondary click there opens the clip menu.
    const PlaylistClip before = t.p.clips[0];
    t.h.click_at(t.on_lane(1, 4000));
    EXPECT_FLOAT_EQ(t.v().zoom, 0.08f);
    EXPECT_EQ(t.p.clips[0], before);
    EXPECT_EQ(t.p.clips.size(), 1u);
    // Two quick clicks zoom twice and open nothing.
    t.pause();
    t.h.double_click_at(t.on_lane(1, 4000));
    t.h.frame();
    EXPECT_EQ(t.a.workspace, Workspace::Playlist);
    EXPECT_FLOAT_EQ(t.v().zoom, 0.125f);
    t.pause();
    t.h.click_at(t.on_lane(1, 4000), 1);
    t.h.frame();
    EXPECT_TRUE(t.h.probe("clip_menu.delete").has_value());
    EXPECT_FLOAT_EQ(t.v().zoom, 0.125f);
}

TEST(PlaylistTools, ASecondaryClickOnATracksTitleOpensItsMenu) {
    Tools t;
    EXPECT_FALSE(t.h.probe("track_menu.rename").has_value());
    t.h.click_at(t.centre("track:2.name"), 1);
    t.h.frame();
    ASSERT_TRUE(t.h.probe("track_menu.rename").has_value());
    t.h.click_at(t.centre("track_menu.height.Tall"));
    EXPECT_FLOAT_EQ(t.p.tracks[1].height_scale, 1.4f);
    EXPECT_FLOAT_EQ(t.p.tracks[0].height_scale, 1.0f);
}

TEST(LaneTools, WhichLanesPlayWhichPatterns) {
    Project p;
    p.piano_patterns["pat_piano_1"] = {};
    p.darbuka_patterns["pat_darbuka_1"] = {};
    p.clarinet_patterns["pat_clarinet_1"] = {};
    p.flute_patterns["pat_flute_1"] = {};
    p.solar42_patterns["pat_solar42_1"] = {};
    p.studio_patterns["pat_studio_1"] = {};
    AudioSampleItem sample;
    sample.id = "audio_sample_1";
    p.audio_pool.push_back(sample);
    struct Case {
        TrackInstrument lane;
        const char* pattern;
        bool plays;
    };
    const Case cases[] = {
        {TrackInstrument::piano(), "pat_piano_1", true},
        {TrackInstrument::piano(), "pat_darbuka_1", false},
        {TrackInstrument::darbuka(), "pat_darbuka_1", true},
        {TrackInstrument::clarinet(), "pat_clarinet_1", true},
        {TrackInstrument::clarinet(), "pat_flute_1", false},
        {TrackInstrument::flute(), "pat_flute_1", true},
        {TrackInstrument::solar42(), "pat_solar42_1", true},
        {TrackInstrument::solar42(), "pat_studio_1", false},
        {TrackInstrument::studio(StudioKind::Zororu), "pat_studio_1", true},
        {TrackInstrument::studio(StudioKind::Riffer), "pat_studio_1", true},
        {TrackInstrument::audio(), "pat_piano_1", false},
        {TrackInstrument::audio(), "audio_sample_1", false},  // samples come from the picker only
        {TrackInstrument::piano(), "pat_missing", false},
        {TrackInstrument::piano(), "", false},
    };
    for (const Case& c : cases) {
        PlaylistTrack track;
        track.track_type = c.lane;
        EXPECT_EQ(lane_can_play(p, track, c.pattern), c.plays) << c.pattern << " on " << int(c.lane.code());
    }
}

TEST(LaneTools, PaintFillsFreeStepsBetweenTwoTicks) {
    Project p;
    p.piano_patterns["one_bar"] = NoteClip{"", {{1, 60, 0, 1920, 100, false}}, 2};
    p.piano_patterns["five_beats"] = NoteClip{"", {{1, 60, 0, 2400, 100, false}}, 2};
    PlaylistTrack track;
    track.id = 1;
    struct Case {
        const char* pattern;
        std::uint32_t from, to, step;
        std::vector<PlaylistClip> there;
        Ticks starts;
    };
    const Case cases[] = {
        {"one_bar", 0, 0, 1920, {}, {0}},
        {"one_bar", 500, 4000, 1920, {}, {0, 1920, 3840}},
        {"one_bar", 4000, 500, 1920, {}, {0, 1920, 3840}},
        {"one_bar", 0, 5760, 1920, {{9, 1, 1920, 1920, "x", false}}, {0, 1920, 3840, 5760}},
        {"one_bar", 0, 5760, 1920, {{9, 2, 1920, 1920, "x", false}}, {0, 1920, 1920, 3840, 5760}},  // another lane's
        {"one_bar", 0, 3000, 1, {}, {0, 1920}},                          // free: end to end
        {"five_beats", 0, 5000, 480, {}, {0, 2400, 4800}},                // end to end on the beats
        {"five_beats", 0, 4000, 1920, {}, {0, 3840}},                     // after a clip, the next step
        {"five_beats", 0, 3000, 1920, {{9, 1, 0, 0, "x", false}}, {0, 1920}},  // a clip of no length covers its start
        {"one_bar", 0xFFFFFFFFu - 10, 0xFFFFFFFFu, 1920, {}, {0xFFFFFFFFu - 0xFFFFFFFFu % 1920}},
    };
    for (const Case& c : cases) {
        Project q = p;
        q.clips = c.there;
        q.next_clip_id = 10;
        paint_pattern(q, track, c.pattern, c.from, c.to, c.step);
        Ticks starts;
        for (const PlaylistClip& clip : q.clips) starts.push_back(clip.start_tick);
        std::sort(starts.begin(), starts.end());
        EXPECT_EQ(starts, c.starts) << c.pattern << " " << c.from << ".." << c.to << " step " << c.step;
    }
}
