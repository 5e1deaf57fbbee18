#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/playlist/grid_geometry.h"

using namespace lyrabox;
using namespace lyrabox::ui;
using namespace lyrabox::ui::grid;

namespace {

PlaylistTrack track_with_scale(std::uint64_t id, float scale) {
    PlaylistTrack t;
    t.id = id;
    t.height_scale = scale;
    return t;
}

}  // namespace

TEST(GridGeometry, LaneHeightsAndTheMenuClassFollowTheHeightScale) {
    struct Case {
        float scale;
        float px;
        LaneHeight cls;
    };
    const Case cases[] = {
        {0.7f, 38, LaneHeight::Slim},   {0.849f, 38, LaneHeight::Slim}, {1.0f, 58, LaneHeight::Normal},
        {1.19f, 58, LaneHeight::Normal}, {1.2f, 92, LaneHeight::Tall},  {1.4f, 92, LaneHeight::Tall},
        {1.6f, 140, LaneHeight::Huge},  {1.8f, 140, LaneHeight::Huge},  {2.5f, 140, LaneHeight::Huge},
        {std::nanf(""), 140, LaneHeight::Huge},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lane_height_for_scale(c.scale), c.px) << c.scale;
        EXPECT_EQ(lane_height_class(c.scale), c.cls) << c.scale;
    }
    for (LaneHeight h : {LaneHeight::Slim, LaneHeight::Normal, LaneHeight::Tall, LaneHeight::Huge})
        EXPECT_EQ(lane_height_for_scale(height_scale_of(h)), lane_base_height(h));
}

TEST(GridGeometry, HeaderRowsDependOnTheLaneHeight) {
    struct Case {
        float height;
        bool mix, info;
        float info_height;
    };
    // 64 and 84 are a 38 and a 58 px lane under a dragged effect.
    const Case cases[] = {{38, false, false, 0}, {58, true, false, 0}, {64, true, false, 0}, {84, true, false, 0},
                          {85, true, true, 29},  {86, true, true, 30},  {92, true, true, 30}, {140, true, true, 30}};
    for (const Case& c : cases) {
        const HeaderRows rows = header_rows(100.0f, 50.0f, c.height);
        EXPECT_EQ(rows.title, (Rect2{108, 53, 304, 77})) << c.height;
        EXPECT_EQ(rows.mix.has_value(), c.mix) << c.height;
        EXPECT_EQ(rows.info.has_value(), c.info) << c.height;
        if (rows.mix) {
            EXPECT_EQ(*rows.mix, (Rect2{108, 78, 304, 98}));
        }
        if (rows.info) {
            EXPECT_FLOAT_EQ(rows.info->height(), c.info_height) << c.height;
        }
    }
    EXPECT_EQ(add_track_row(0.0f, 100.0f, 58.0f), (Rect2{8, 118, 204, 140}));
}

TEST(GridGeometry, PanelLayoutFromThePartsNumbers) {
    PlaylistViewState v;
    Project empty;
    // No clips: song end 61440; a 790 px panel gives w = 580 and a fit zoom of 580 / 76800.
    PanelLayout l = panel_layout(empty, v, 790.0f, 500.0f);
    EXPECT_EQ(l.song_end, 61440u);
    EXPECT_FLOAT_EQ(l.lane_area_width, 580.0f);
    EXPECT_FLOAT_EQ(l.fit_zoom, 580.0f / 76800.0f);
    EXPECT_EQ(l.visible_end, std::uint32_t(580.0f / 0.08f));
    EXPECT_EQ(l.bar_count, (61440u + 61440u) / 1920u + 4u);
    // A panel narrower than 410 px keeps 200 px of lanes.
    EXPECT_FLOAT_EQ(panel_layout(empty, v, 300.0f, 500.0f).lane_area_width, 200.0f);

    // A very long song fits at 0.0005, a very short one on a wide panel at 0.04.
    EXPECT_FLOAT_EQ(fit_zoom_for(1000.0f, 100'000'000u), 0.0005f);
    EXPECT_FLOAT_EQ(fit_zoom_for(2000.0f, 1920u), 0.04f);

    // Label step: the first 1, 2, 4, ... 32 bars at least 42 px apart, else 64.
    EXPECT_EQ(label_step_for(20.0f), 4u);
    EXPECT_EQ(label_step_for(42.0f), 1u);
    EXPECT_EQ(label_step_for(21.0f), 2u);
    EXPECT_EQ(label_step_for(1.0f), 64u);
    EXPECT_EQ(label_step_for(153.6f), 1u);  // the start zoom of 0.08

    // Huge lanes with two normal tracks: 26 + 2 x 62 + 432, unless the space below is taller.
    EXPECT_FLOAT_EQ(content_height_for({58, 58}, LaneHeight::Huge, 100.0f), 582.0f);
    EXPECT_FLOAT_EQ(content_height_for({58, 58}, LaneHeight::Huge, 700.0f), 692.0f);
    EXPECT_FLOAT_EQ(content_height_for({}, LaneHeight::Slim, 0.0f), 240.0f);
    EXPECT_FLOAT_EQ(content_height_for({}, LaneHeight::Normal, 0.0f), 26.0f + 186.0f + 28.0f);

    Project p;
    p.tracks = {track_with_scale(1, 0.7f), track_with_scale(2, 1.8f)};
    p.clips = {{1, 1, 0, 1920, "a", false}, {2, 2, 3840, 1920, "b", false}};
    l = panel_layout(p, v, 1000.0f, 300.0f);
    EXPECT_EQ(l.song_end, 5760u);
    EXPECT_EQ(l.lane_heights, (std::vector<float>{38.0f, 140.0f}));
}

TEST(GridGeometry, ClipEndsAreSummedWithoutWrapping) {
    // A clip reaching past the 32-bit tick range ends after it, so the song is long, not short.
    const std::vector<PlaylistClip> clips = {{1, 1, 4294967000u, 1000u, "a", false}};
    EXPECT_EQ(last_clip_end(clips), 4294968000ull);
    EXPECT_FLOAT_EQ(toolbar_fit_zoom(clips, 1200.0f), kFitZoomMin);
    EXPECT_FLOAT_EQ(fit_zoom_for(1000.0f, *last_clip_end(clips)), kFitZoomMin);
}

TEST(GridGeometry, AutoFollowPagesWithThePlayhead) {
    // w = 800 px at 0.08 px per tick: a page is 10000 ticks.
    struct Case {
        float scroll;
        std::uint32_t playhead;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 9999, 0.0f},          // still on the page
        {0.0f, 10000, 10000.0f},     // exactly at the right edge: one page on
        {20000.0f, 25000, 20000.0f},
        {20000.0f, 5000, 0.0f},      // left of the view: back to the page holding it
        {20000.0f, 13000, 10000.0f},
        {20000.0f, 0, 20000.0f},     // a rewind to 0 leaves the view where it is
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(follow_playhead(c.scroll, 800.0f, 0.08f, c.playhead), c.expected) << c.playhead;
}

TEST(GridGeometry, RulerClickSeeksToTheNearestSnap) {
    // The ruler starts at x 100; 0.1 px per tick, so x = 100 + tick / 10.
    struct Case {
        float x;
        float scroll;
        std::uint32_t snap;
        std::uint32_t tick;
    };
    const Case cases[] = {
        {100.0f + 123.45f, 0.0f, 1, 1235},  // free snap: the whole tick nearest the pointer
        {100.0f + 100.0f, 0.0f, 1920, 1920},  // tick 1000 is nearer bar 1920 than 0
        {100.0f + 90.0f, 0.0f, 1920, 0},      // tick 900: back to 0
        {100.0f + 96.0f, 0.0f, 1920, 1920},   // a tie goes to the later bar
        {100.0f + 100.0f, 3840.0f, 1920, 5760},
        {50.0f, 0.0f, 480, 0},                // left of the ruler: 0
        {100.0f + 10.0f, 0.0f, 0, 100},       // snap 0 counts as 1
    };
    for (const Case& c : cases) EXPECT_EQ(ruler_seek_tick(c.x, 100.0f, c.scroll, 0.1f, c.snap), c.tick) << c.x;
}

TEST(GridGeometry, ToolbarZoomStepsStopAtTheFitAndTheCeiling) {
    // No clips, 300 px free: the fit is 600 / 76800.
    const float fit = toolbar_fit_zoom({}, 300.0f);
    EXPECT_FLOAT_EQ(fit, 600.0f / 76800.0f);
    float z = 0.08f;
    z = zoom_out(z, fit);
    EXPECT_FLOAT_EQ(z, 0.064f);
    z = zoom_out(z, fit);
    EXPECT_FLOAT_EQ(z, 0.0512f);
    for (int i = 0; i < 40; ++i) z = zoom_out(z, fit);
    EXPECT_FLOAT_EQ(z, fit);
    EXPECT_FLOAT_EQ(zoom_out(0.001f, fit), fit);  // below the fit: one click sets the fit

    // One clip from 0 to 76800 with 1200 px free: 1200 / 96000.
    EXPECT_FLOAT_EQ(toolbar_fit_zoom({{1, 1, 0, 76800, "a", false}}, 1200.0f), 0.0125f);

    EXPECT_FLOAT_EQ(zoom_in(0.7f), 0.8f);
    EXPECT_FLOAT_EQ(zoom_in(0.8f), 0.8f);
    EXPECT_FLOAT_EQ(zoom_in(0.08f), 0.1f);
}

TEST(GridGeometry, WheelZoomAndScrollStayInRange) {
    EXPECT_FLOAT_EQ(wheel_zoom(0.08f, 1.0f, 0.01f), 0.08f);
    EXPECT_FLOAT_EQ(wheel_zoom(0.08f, 100.0f, 0.01f), 0.8f);
    EXPECT_FLOAT_EQ(wheel_zoom(0.08f, 0.001f, 0.01f), 0.01f);
    EXPECT_FLOAT_EQ(wheel_zoom(0.08f, std::nanf(""), 0.01f), 0.08f);
    // A zoom keeps the tick at the anchor (px right of the lanes' left edge) in place.
    EXPECT_FLOAT_EQ(scroll_for_zoom(1000.0f, 0.08f, 0.1f, 400.0f), 2000.0f);   // tick 6000 stays at 400 px
    EXPECT_FLOAT_EQ(scroll_for_zoom(2000.0f, 0.1f, 0.08f, 400.0f), 1000.0f);
    EXPECT_FLOAT_EQ(scroll_for_zoom(500.0f, 0.08f, 0.04f, 400.0f), 0.0f);      // never before tick 0
    EXPECT_FLOAT_EQ(scroll_for_zoom(1000.0f, 0.08f, 0.1f, -50.0f), 1000.0f);  // over the headers: the left edge
    EXPECT_FLOAT_EQ(scroll_for_zoom(1000.0f, 0.08f, 0.08f, 400.0f), 1000.0f);
    EXPECT_FLOAT_EQ(scroll_by(0.0f, 50.0f, 0.08f), 0.0f);  // scrolling left at 0 stays at 0
    EXPECT_FLOAT_EQ(scroll_by(100.0f, 50.0f, 0.08f), 0.0f);
    EXPECT_FLOAT_EQ(scroll_by(0.0f, -8.0f, 0.08f), 100.0f);
    EXPECT_FLOAT_EQ(scroll_by(100.0f, 0.0f, 0.08f), 100.0f);
}

TEST(GridGeometry, TicksUnderThePointerSaturate) {
    EXPECT_EQ(tick_at_x(300.0f, 200.0f, 0.0f, 0.1f), 1000u);
    EXPECT_EQ(tick_at_x(100.0f, 200.0f, 0.0f, 0.1f), 0u);
    EXPECT_EQ(tick_at_x(150.0f, 200.0f, 1000.0f, 0.1f), 500u);
    EXPECT_EQ(tick_at_x(1e9f, 0.0f, 0.0f, 0.0005f), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(tick_at_x(std::nanf(""), 0.0f, 0.0f, 0.1f), 0u);
    EXPECT_EQ(ticks_of_pixels(1e12f, 0.0005f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ticks_of_pixels(-1e12f, 0.0005f), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ticks_of_pixels(-9.99f, 0.1f), -99);  // toward zero
}

TEST(GridGeometry, LaneUnderThePointerCountsTheGapAndOnlyY) {
    const std::vector<float> heights = {58.0f, 38.0f};
    const std::vector<float> tops = lane_tops(100.0f, heights);
    EXPECT_EQ(tops, (std::vector<float>{100.0f, 162.0f}));
    EXPECT_EQ(lane_under(100.0f, tops, heights), 0u);
    EXPECT_EQ(lane_under(160.0f, tops, heights), 0u);  // the gap below lane 0
    EXPECT_EQ(lane_under(162.0f, tops, heights), 1u);
    EXPECT_EQ(lane_under(203.9f, tops, heights), 1u);
    EXPECT_FALSE(lane_under(204.0f, tops, heights));
    EXPECT_FALSE(lane_under(99.0f, tops, heights));
    // A moved clip's lane: the gap belongs to no lane.
    EXPECT_EQ(lane_at(158.0f, tops, heights), 0u);
    EXPECT_FALSE(lane_at(160.0f, tops, heights));
}

TEST(GridGeometry, ClipBodiesAndHitsLetTheLaterClipWin) {
    PlaylistClip zero{7, 1, 1000, 0, "p", false};
    const Rect2 body = clip_body(zero, 50.0f, 58.0f, 210.0f, 0.0f, 0.08f);
    EXPECT_EQ(body, (Rect2{290.0f, 53.0f, 308.0f, 105.0f}));  // a 0-tick clip is 18 px wide
    EXPECT_EQ(resize_grip(body), (Rect2{300.0f, 53.0f, 308.0f, 105.0f}));
    EXPECT_FALSE(clip_in_view(body, 310.0f, 900.0f));
    EXPECT_FALSE(clip_in_view(body, 100.0f, 280.0f));
    EXPECT_TRUE(clip_in_view(body, 308.0f, 900.0f));

    const Rect2 area{210.0f, 0.0f, 1000.0f, 500.0f};
    const std::vector<ClipBox> boxes = {{0, 1, {300, 10, 500, 60}}, {1, 2, {400, 10, 600, 60}}};
    auto hit = [&](float x) { return hit_clip(boxes, {x, 30.0f}, area); };
    EXPECT_EQ(hit(350)->box, 0u);
    EXPECT_EQ(hit(450)->box, 1u);  // overlap: the later clip
    EXPECT_EQ(hit(495)->box, 1u);  // the earlier clip's grip lies under the later clip's body
    EXPECT_EQ(hit(595)->part, ClipGesture::Part::Resize);
    EXPECT_EQ(hit(592)->part, ClipGesture::Part::Resize);
    EXPECT_EQ(hit(591.9f)->part, ClipGesture::Part::Body);
    EXPECT_FALSE(hit(650));
    EXPECT_FALSE(hit_clip(boxes, {350.0f, 30.0f}, Rect2{400, 0, 1000, 500}));  // outside the visible lanes
}

// Only a clip that a later clip spans on its lane is left unpainted; a stack on one spot paints
// its top clip alone.
TEST(GridGeometry, ClipsSpannedByALaterClipAreCovered) {
    auto box = [](std::size_t i, float x0, float x1, float y0 = 10.0f) {
        return ClipBox{i, i + 1, {x0, y0, x1, y0 + 52.0f}};
    };
    struct Case {
        const char* what;
        std::vector<ClipBox> boxes;
        std::vector<char> covered;
    };
    const Case cases[] = {
        {"one clip", {box(0, 100, 200)}, {0}},
        {"three on one spot", {box(0, 100, 200), box(1, 100, 200), box(2, 100, 200)}, {1, 1, 0}},
        {"a later wider one", {box(0, 120, 180), box(1, 100, 200)}, {1, 0}},
        {"a later narrower one", {box(0, 100, 200), box(1, 120, 180)}, {0, 0}},
        {"an earlier wider one covers nothing", {box(0, 100, 200), box(1, 100, 150)}, {0, 0}},
        {"overlapping, neither spans", {box(0, 100, 200), box(1, 150, 250)}, {0, 0}},
        {"two later ones side by side", {box(0, 100, 200), box(1, 90, 150), box(2, 150, 210)}, {0, 0, 0}},
        {"another lane", {box(0, 100, 200), box(1, 100, 200, 80.0f)}, {0, 0}},
        {"lanes interleaved", {box(0, 100, 200), box(1, 0, 900, 80.0f), box(2, 50, 300), box(3, 10, 20, 80.0f)},
         {1, 0, 0, 0}},
        {"shared edges", {box(0, 100, 200), box(1, 100, 300), box(2, 0, 200)}, {1, 0, 0}},
    };
    std::vector<char> out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        covered_clips(c.boxes, out);
        EXPECT_EQ(out, c.covered);
    }
    // 10,000 on one spot: the last alone shows.
    std::vector<ClipBox> stack;
    for (std::size_t i = 0; i < 10'000; ++i) stack.push_back(box(i, 300, 460));
    covered_clips(stack, out);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 1);
    EXPECT_EQ(out.back(), 0);
}

TEST(GridGeometry, MovesAndResizesLandOnTheNearestStep) {
    PlaylistTrack follow, bars;
    bars.start_sync = StartSync::BarsOnly;
    EXPECT_EQ(clip_snap_step(follow, 480), 480u);
    EXPECT_EQ(clip_snap_step(follow, 0), 1u);
    EXPECT_EQ(clip_snap_step(bars, 120), 1920u);

    struct Move {
        std::uint32_t start;
        float dx;
        std::uint32_t step;
        std::uint32_t expected;
    };
    // 0.08 px per tick: 100 px are 1250 ticks.
    const Move moves[] = {
        {3840, 100.0f, 1920, 5760},   // more than half a bar to the right: the next bar
        {3840, 160.0f, 1920, 5760},
        {3840, 76.0f, 1920, 3840},    // 950 ticks: less than half a bar moves nothing
        {3840, 76.8f, 1920, 5760},    // half a bar goes on to the next
        {3840, -1.0f, 1920, 3840},    // a wobble to the left moves nothing either
        {3840, -76.8f, 1920, 1920},
        {3840, 307.0f, 1920, 7680},   // two bars less a fraction of a pixel: two bars
        {1000, 40.0f, 1920, 1000},    // an off-grid clip stays off the grid when it is not moved
        {1000, 80.0f, 1920, 1920},    // and moved, it lands on the nearest bar
        {3840, -1000.0f, 1920, 0},    // never left of 0
        {3840, 0.8f, 1, 3850},        // free snap follows the pointer tick by tick
        {0, 1e12f, 1, 2147483647u},   // the move saturates at the signed 32-bit range
        {4294967000u, 100.0f, 1920, 4294967295u - 4294967295u % 1920},  // the last bar line of the range
    };
    for (const Move& m : moves) EXPECT_EQ(moved_start(m.start, m.dx, 0.08f, m.step), m.expected) << m.dx;

    struct Resize {
        std::uint32_t duration;
        float dx;
        std::uint32_t snap;
        std::uint32_t expected;
    };
    const Resize resizes[] = {
        {1920, -1000.0f, 1, 480},      // never below 480
        {1920, -1000.0f, 1920, 1920},  // with a bar snap never below one bar
        {1920, 76.0f, 1920, 1920},     // +950 ticks: less than half a bar, nothing
        {1920, 76.8f, 1920, 3840},     // +960: half a bar rounds up
        {960, 3.2f, 120, 960},         // 1000 ticks is nearer 960 than 1080
        {960, 6.4f, 120, 1080},        // 1040 is nearer 1080
        {960, 0.0f, 480, 960},
    };
    for (const Resize& r : resizes) EXPECT_EQ(resized_duration(r.duration, r.dx, 0.08f, r.snap), r.expected) << r.dx;
}

TEST(GridGeometry, NewTracksFromPlaceholdersTakeTheActivePatternsKind) {
    Project p;
    p.piano_patterns["pat_piano_1"] = {};
    p.darbuka_patterns["pat_darbuka_1"] = {};
    p.studio_patterns["pat_studio_1"] = {};
    p.flute_patterns["pat_flute_1"] = {};
    AudioSampleItem s;
    s.id = "audio_sample_1";
    p.audio_pool.push_back(s);
    struct Case {
        const char* id;
        TrackInstrument kind;
    };
    const Case cases[] = {
        {"pat_piano_1", TrackInstrument::piano()},
        {"pat_darbuka_1", TrackInstrument::darbuka()},
        {"pat_flute_1", TrackInstrument::flute()},
        {"pat_studio_1", TrackInstrument::studio(StudioKind::Zororu)},
        {"audio_sample_1", TrackInstrument::audio()},
        {"nothing", TrackInstrument::piano()},
    };
    for (const Case& c : cases) {
        p.active_pattern_id = c.id;
        EXPECT_EQ(active_pattern_kind(p), c.kind) << c.id;
    }
}
