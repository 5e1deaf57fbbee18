/*
 * Checks the splash screen in two layers. The geometry tests call plain functions of time,
 * distance or progress and compare numbers, with no ImGui frame needed. The view tests draw the
 * whole panel headlessly through one fixture, then read back the rectangles that the widget probe
 * recorded under each name. A frame must therefore be drawn before a rectangle is asked for, and
 * the fixture keeps one ShellFrame in which the splash leaves its drag area and its close request.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/imgui_headless.h"
#include "ui/shell/splash_view.h"
#include "ui/view_text.h"
#include "ui/widgets/widget_probe.h"

using namespace lyrabox::ui;
using lyrabox::platform::ShellFrame;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

void expect_point(ImVec2 got, float x, float y) {
    EXPECT_NEAR(got.x, x, 1e-3f);
    EXPECT_NEAR(got.y, y, 1e-3f);
}

}  // namespace

TEST(SplashGeometry, PerimeterWalksClockwiseFromTheTopLeftCorner) {
    const ImVec2 a(10, 20), b(110, 70);  // W 100, H 50, P 300
    struct Case { float d, x, y; };
    // The top edge covers distances 0 to 100, the right one 100 to 150, the bottom 150 to 250 and
    // the left 250 to 300. Other distances wrap round: -25 is the same place as 275, halfway up
    // the left edge at y 45, and 640 is two laps and 40 more, so x is 50.
    for (const Case& c : {Case{0, 10, 20}, Case{40, 50, 20}, Case{100, 110, 20}, Case{125, 110, 45},
                          Case{150, 110, 70}, Case{200, 60, 70}, Case{250, 10, 70}, Case{275, 10, 45},
                          Case{300, 10, 20}, Case{-25, 10, 45}, Case{-300, 10, 20}, Case{640, 50, 20}}) {
        SCOPED_TRACE(c.d);
        expect_point(perimeter_point(a, b, c.d), c.x, c.y);
    }
}

TEST(SplashGeometry, AtTimeZeroTheTrailRunsDownTheLeftEdgeFromTheCorner) {
    const ImVec2 a(0, 0), b(800, 600);
    const auto trail = splash_trail(a, b, 0.0f);
    expect_point(trail[0].a, 0, 0);
    for (const TrailSegment& s : trail) {
        EXPECT_EQ(s.a.x, 0.0f);
        EXPECT_EQ(s.b.x, 0.0f);
        EXPECT_GT(s.b.y, s.a.y - 1e-3f);
        EXPECT_TRUE(s.drawn);
    }
    // Segments 0 to 25 follow each other away from the head, and 260 points over 26 segments make
    // 10 points each.
    EXPECT_NEAR(trail[25].b.y, 260.0f, 1e-2f);
    // Brightest at the head, fading behind it.
    EXPECT_NEAR(trail[0].width, 3.6f, 1e-5f);
    EXPECT_EQ(trail[0].colour, IM_COL32(200, 255, 255, 255));
    const float e = 1.0f / 26.0f;
    // The strength e falls from 1 at the head to 1/26 here, which gives red 26, green 58 and alpha
    // 0, since 255 / 676 is cut to 0. At the head green would be 280, so 255 is expected there.
    EXPECT_EQ(trail[25].colour, IM_COL32(int(20 + 180 * e), int(50 + 230 * e), 255, int(255 * e * e)));
    // The head moves 1350 points a second.
    expect_point(splash_trail(a, b, 0.5f)[0].a, 675, 0);
}

// One cycle lasts 2.2 seconds. Whole turns add up from cycle to cycle instead of starting again at
// 0, so after two cycles the angle is two full turns.
TEST(SplashGeometry, LogoSpinsOneTurnPerCycleAndRests) {
    EXPECT_NEAR(splash_logo_angle(0.0f), 0.0f, 1e-5f);
    for (int n : {1, 2, 5}) EXPECT_NEAR(splash_logo_angle(2.2f * float(n) + 1e-4f), kTwoPi * float(n), 2e-3f);
    // Overshoot past one turn, then back to rest at c = 0.8.
    EXPECT_NEAR(splash_logo_angle(0.48f * 2.2f - 1e-4f), kTwoPi + 0.35f, 1e-3f);
    // The peak at 0.48 of a cycle, 1.056 seconds, is sampled just before and just after, because
    // the overshoot has to meet the way back without a jump.
    EXPECT_NEAR(splash_logo_angle(0.48f * 2.2f + 1e-4f), kTwoPi + 0.35f, 1e-2f);
    EXPECT_NEAR(splash_logo_angle(0.9f * 2.2f), kTwoPi, 1e-5f);
    float prev = splash_logo_angle(0.0f);
    // The loop spans three cycles, so it crosses the joins at 2.2 and 4.4 seconds, where an angle
    // that fell back to 0 would jump by a full turn.
    for (float t = 0.001f; t < 6.6f; t += 0.001f) {  // continuous, cycle to cycle too
        const float a = splash_logo_angle(t);
        EXPECT_LT(std::fabs(a - prev), 0.05f) << t;
        prev = a;
    }
}

TEST(SplashGeometry, PercentRoundsAndNeverGoesNegative) {
    struct Case { float p; unsigned v; };
    // A half rounds up: 0.125 is 12.5 percent and shows as 13, while 99.4 shows as 99.
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 50}, Case{1.0f, 100}, Case{0.125f, 13}, Case{0.994f, 99},
                          Case{-0.3f, 0}})
        EXPECT_EQ(splash_percent(c.p), c.v) << c.p;
}

class SplashView : public ::testing::Test {
protected:
    void SetUp() override { WidgetProbe::instance().enable(true); }
    void TearDown() override { WidgetProbe::instance().enable(false); }

    // The splash as the application draws it: a borderless full-window panel.
    void draw(const SplashInputs& in) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        // Without padding the content starts at the window's edge, so the x positions checked
        // below count from 0.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("##splash", nullptr, ImGuiWindowFlags_NoDecoration);
        show_splash(in, frame_);
        ImGui::End();
        ImGui::PopStyleVar();
    }
    // A missing widget fails the test but gives an empty rectangle, so the remaining checks still
    // run.
    ProbeRect probe(const char* name) {
        auto r = WidgetProbe::instance().find(name);
        EXPECT_TRUE(r) << name;
        return r.value_or(ProbeRect{});
    }

    ShellFrame frame_;
};

TEST_F(SplashView, WithoutPicturesTheLogoAreaIsEmptyAndTheTitleHasNoIconGap) {
    testkit::HeadlessImGui gui(1280, 880);
    SplashInputs in{1.0f, 0.0f, std::nullopt, std::nullopt, {}, {}};
    const auto lines = testkit::frame_text(gui, [&] { draw(in); });
    EXPECT_FALSE(WidgetProbe::instance().find("splash.icon"));
    EXPECT_FLOAT_EQ(probe("splash.title").min.x, 12.0f);
    const ProbeRect logo = probe("splash.logo");
    EXPECT_FLOAT_EQ(logo.max.x - logo.min.x, 96.0f);
    EXPECT_FLOAT_EQ(logo.min.x, (1280.0f - 96.0f) * 0.5f);
    // Gap above the column: (880 - 38 - 360) * 0.42.
    EXPECT_NEAR(logo.min.y, 38.0f + (880.0f - 38.0f - 360.0f) * 0.42f, 1.0f);  // layout rounds to whole points
    // No picture drawn: only the panel's own shapes, no texture but the font's.
    for (ImDrawCmd& cmd : ImGui::FindWindowByName("##splash")->DrawList->CmdBuffer)
        EXPECT_EQ(cmd.TextureId, ImGui::GetIO().Fonts->TexID);
    // At a progress of 0 the fill still shows 4 points.
    const ProbeRect fill = probe("splash.bar_fill");
    EXPECT_FLOAT_EQ(fill.max.x - fill.min.x, 4.0f);
    const ProbeRect bar = probe("splash.bar");
    EXPECT_FLOAT_EQ(bar.max.x - bar.min.x, 480.0f);
}

TEST_F(SplashView, AnIconAloneShowsInTheHeaderAndRotatesInTheLogoArea) {
    testkit::HeadlessImGui gui(1280, 880);
    const ImTextureID icon = reinterpret_cast<ImTextureID>(intptr_t(77));
    SplashInputs in{0.3f, 1.0f, std::nullopt, icon, {}, {}};
    gui.frame([&] { draw(in); });
    const ProbeRect r = probe("splash.icon");
    EXPECT_FLOAT_EQ(r.max.x - r.min.x, 20.0f);
    EXPECT_FLOAT_EQ(probe("splash.title").min.x, 12.0f + 28.0f);
    int icon_draws = 0;
    // Walks every window, as a picture may be drawn in a child window with its own draw list.
    // Commands without elements draw nothing and are not counted.
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        for (ImDrawCmd& cmd : w->DrawList->CmdBuffer) icon_draws += cmd.TextureId == icon && cmd.ElemCount > 0;
    EXPECT_EQ(icon_draws, 2);  // header (20 x 20) and logo area (96 x 96)
    const ProbeRect fill = probe("splash.bar_fill");
    EXPECT_FLOAT_EQ(fill.max.x - fill.min.x, 480.0f);
}

TEST_F(SplashView, NarrowAndShortWindowsShrinkTheBarTitleGapAndColumnGap) {
    testkit::HeadlessImGui gui(320, 400);
    SplashInputs in{0.0f, 0.5f, std::nullopt, std::nullopt, {}, {}};
    gui.frame([&] { draw(in); });
    EXPECT_FLOAT_EQ(probe("splash.heading").min.x, 0.0f);  // no leading gap at 340 or less
    const ProbeRect bar = probe("splash.bar");
    EXPECT_FLOAT_EQ(bar.max.x - bar.min.x, 320.0f - 60.0f);
    const ProbeRect fill = probe("splash.bar_fill");
    EXPECT_FLOAT_EQ(fill.max.x - fill.min.x, 130.0f);
    // The usual gap would be (400 - 38 - 360) * 0.42, under one point, so the minimum of 20
    // applies below the 38-point header.
    EXPECT_FLOAT_EQ(probe("splash.logo").min.y, 38.0f + 20.0f);
}

TEST_F(SplashView, TheHeaderCrossClosesTheWindowAndTheRestDragsIt) {
    testkit::HeadlessImGui gui(1280, 880);
    SplashInputs in{2.0f, 0.4f, std::nullopt, std::nullopt, {}, {}};
    auto d = [&] { draw(in); };
    gui.frame(d);
    ASSERT_EQ(frame_.drag_areas.size(), 1u);
    const ProbeRect x = probe("splash.close");
    EXPECT_FLOAT_EQ(x.max.x - x.min.x, 32.0f);
    EXPECT_FLOAT_EQ(x.max.y - x.min.y, 24.0f);
    EXPECT_FLOAT_EQ(x.max.x, 1280.0f - 12.0f);
    const auto& drag = frame_.drag_areas[0];
    EXPECT_LT(drag.x1, x.min.x);  // the button is not part of the drag area
    const ProbeRect logo = probe("splash.logo");
    EXPECT_TRUE(logo.centre().x > drag.x0 && logo.centre().x < drag.x1 && logo.centre().y < drag.y1);
    EXPECT_FALSE(frame_.close);
    gui.click(x.centre().x, x.centre().y, d);
    EXPECT_TRUE(frame_.close);
}
