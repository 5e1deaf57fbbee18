#include <gtest/gtest.h>

#include "ui/playlist/grid_paint.h"

using namespace lyrabox;
using namespace lyrabox::ui;

TEST(GridPaint, BarLinesAndRulerMarksFollowTheLabelStep) {
    // 20 px a bar (zoom 20 / 1920): label step 4, minor lines and ticks drawn.
    const Rect2 r{0, 0, 410, 300};
    const TimeAxis axis{210.0f, 0.0f, 20.0f / 1920.0f};
    ShapeList grid;
    paint_bar_lines(grid, r, axis, 100, 4);
    // Bars 0..10 fall between 210 and 410; the line at 410 (bar 10) is drawn too.
    EXPECT_EQ(grid.all("grid.main_bar").size(), 3u);  // bars 0, 4, 8
    EXPECT_EQ(grid.all("grid.bar").size(), 8u);
    EXPECT_EQ(grid.find("grid.main_bar")->colour, rgb(38, 42, 50));

    ShapeList ruler;
    paint_ruler(ruler, 0.0f, 50.0f, 200.0f, axis, 100, 4, 1920);
    std::vector<std::string> numbers;
    for (const Shape* s : ruler.all("ruler.number")) numbers.push_back(s->text);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "5", "9"}));
    EXPECT_EQ(ruler.all("ruler.tick").size(), 8u);
    EXPECT_TRUE(ruler.has_text("TRACK / BAR"));
    const Shape* head = ruler.find("ruler.playhead");
    ASSERT_NE(head, nullptr);
    EXPECT_FLOAT_EQ(head->points[0].x, 230.0f);
    EXPECT_EQ(ruler.find("ruler.playhead_marker")->points.size(), 3u);

    // Below 12 px a bar only main bars have lines; below 8 the ruler has no ticks.
    const TimeAxis narrow{210.0f, 0.0f, 6.0f / 1920.0f};
    ShapeList sparse;
    paint_bar_lines(sparse, r, narrow, 100, 8);
    EXPECT_TRUE(sparse.all("grid.bar").empty());
    EXPECT_FALSE(sparse.all("grid.main_bar").empty());
    ShapeList sparse_ruler;
    paint_ruler(sparse_ruler, 0.0f, 0.0f, 200.0f, narrow, 100, 8, 0);
    EXPECT_TRUE(sparse_ruler.all("ruler.tick").empty());
}

TEST(GridPaint, ThePlayheadShowsOnlyOverTheLanes) {
    const Rect2 r{0, 0, 1000, 300};
    ShapeList s;
    paint_playhead(s, r, TimeAxis{210.0f, 1920.0f, 0.1f}, 1000);  // left of the view
    EXPECT_EQ(s.find("grid.playhead"), nullptr);
    paint_playhead(s, r, TimeAxis{210.0f, 0.0f, 0.1f}, 1000);
    ASSERT_NE(s.find("grid.playhead"), nullptr);
    EXPECT_EQ(s.find("grid.playhead")->colour, rgb(240, 70, 70));
    EXPECT_FLOAT_EQ(s.find("grid.playhead")->thickness, 2.0f);
    EXPECT_EQ(s.find("grid.playhead")->points[1].y, 300.0f);
}

TEST(GridPaint, LanePanelsAndTheMasterZone) {
    const Rect2 r{0, 0, 1000, 300};
    ShapeList s;
    paint_track_lane(s, r, 210.0f, 10.0f, 58.0f, {200, 120, 220});
    EXPECT_EQ(s.find("track.header")->rect, (Rect2{0, 10, 210, 68}));
    EXPECT_EQ(s.find("track.strip")->colour, rgb(200, 120, 220));
    EXPECT_EQ(s.find("track.strip")->rect.x1, 5.0f);
    EXPECT_EQ(s.find("track.lane")->colour, rgb(24, 26, 30));
    paint_placeholder_lane(s, r, 210.0f, 72.0f, 58.0f);
    EXPECT_EQ(s.find("placeholder.strip")->rect, (Rect2{0, 72, 4, 130}));
    // The zone sits 4 px below the lanes, but never past the grid's bottom less 36 px.
    paint_master_fx_zone(s, r, 100.0f);
    EXPECT_EQ(s.find("master_fx.zone")->rect, (Rect2{8, 104, 992, 136}));
    paint_master_fx_zone(s, r, 290.0f);
    EXPECT_EQ(s.find("master_fx.zone")->rect, (Rect2{8, 264, 992, 296}));
    EXPECT_EQ(s.find("master_fx.outline")->colour, rgb(210, 110, 255));
}
