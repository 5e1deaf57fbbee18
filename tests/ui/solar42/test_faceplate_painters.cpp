// The faceplate's painted controls read as shape lists, driven by plain pointer values.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ui/solar42/faceplate_painters.h"

using namespace lyrabox;
using namespace lyrabox::ui;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const PainterFonts kFonts{};

PanelPointer at(float x, float y) {
    PanelPointer p;
    p.pos = Point2{x, y};
    return p;
}

// The direction the knob's pointer line points, in screen radians.
float pointer_angle(const ShapeList& out) {
    const Shape* s = out.find("knob.pointer");
    return std::atan2(s->points[1].y - s->points[0].y, s->points[1].x - s->points[0].x);
}

TEST(Solar42Knob, TheDialSpans270DegreesFromLowerLeftToLowerRight) {
    struct Case {
        float value, min, max;
        float angle;
        std::size_t arc;  // value-arc segments while lit
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, -1.25f * kPi + 2.0f * kPi, 0},  // lower left (atan2 gives +3/4 pi)
        {1.0f, 0.0f, 1.0f, 0.25f * kPi, 24},               // lower right
        {0.0f, -24.0f, 24.0f, -0.5f * kPi, 12},            // straight up
        {0.005f, 0.0f, 1.0f, 0.75f * kPi, 0},              // 0.5% draws no arc
        {0.75f, 0.0f, 1.5f, -0.5f * kPi, 12},
    };
    for (const Case& c : cases) {
        ShapeList out;
        float v = c.value;
        EXPECT_FALSE(solar42_knob(out, {}, {100, 100}, 20.0f, v, c.min, c.max, "K", true, {60, 65, 75, 255}, kFonts, nullptr));
        EXPECT_NEAR(pointer_angle(out), c.angle, 0.03f) << c.value;
        EXPECT_EQ(out.all("knob.arc").size(), c.arc) << c.value;
        EXPECT_EQ(out.all("knob.track").size(), 24u);
        EXPECT_EQ(out.all("knob.knurl").size(), 24u);
        EXPECT_EQ(out.find("knob.cap")->colour, (Rgba{60, 65, 75, 255}));
    }
    // Unlit: no arc and a dimmer pointer.
    ShapeList out;
    float v = 1.0f;
    solar42_knob(out, {}, {0, 0}, 10.0f, v, 0.0f, 1.0f, "K", false, {}, kFonts, nullptr);
    EXPECT_TRUE(out.all("knob.arc").empty());
    EXPECT_EQ(out.find("knob.pointer")->colour, (Rgba{170, 160, 150, 255}));
}

TEST(Solar42Knob, TheTooltipReadsThePercentAndTheValue) {
    EXPECT_EQ(knob_tooltip("LVL", 0.75f, 0.0f, 1.5f), "LVL: 50% (0.75)");
    EXPECT_EQ(knob_tooltip("PITCH", 0.0f, -24.0f, 24.0f), "PITCH: 50% (0.00)");
    EXPECT_EQ(knob_tooltip("RESON", 0.98f, 0.0f, 0.98f), "RESON: 100% (0.98)");
}

// Up raises the value, 140 points covering the range; the wheel moves a tenth of the range per
// 100 points; both only while the pointer is over the knob's box (cut to the panel's clip).
TEST(Solar42Knob, DragAndWheelTurnTheKnobOnlyWhileOverIt) {
    struct Case {
        const char* what;
        PanelPointer in;
        float min, max, start, expected;
        bool changed;
    };
    auto drag = [](float x, float y, float dy) {
        PanelPointer p = at(x, y);
        p.button_down = true;
        p.dy = dy;
        return p;
    };
    auto wheel = [](float x, float y, float s) {
        PanelPointer p = at(x, y);
        p.wheel = s;
        return p;
    };
    PanelPointer clipped = drag(100, 100, -14);
    clipped.clip = {0, 0, 95, 200};  // the knob's centre lies outside the panel's clip
    const Case cases[] = {
        {"drag up 14 points", drag(100, 100, -14), 0.0f, 1.5f, 0.5f, 0.65f, true},
        {"drag down", drag(110, 95, 28), 0.0f, 1.0f, 0.5f, 0.3f, true},
        {"drag past the end clamps", drag(100, 100, -500), 0.0f, 1.5f, 1.4f, 1.5f, true},
        {"wheel 50 points", wheel(100, 100, 50), 0.0f, 1.0f, 0.5f, 0.55f, true},
        {"wheel on a +-24 knob", wheel(100, 100, -50), -24.0f, 24.0f, 0.0f, -2.4f, true},
        {"a tiny wheel is ignored", wheel(100, 100, 0.05f), 0.0f, 1.0f, 0.5f, 0.5f, false},
        {"moving without a button", at(100, 100), 0.0f, 1.0f, 0.5f, 0.5f, false},
        {"outside the 2.5 r box", drag(126, 100, -14), 0.0f, 1.0f, 0.5f, 0.5f, false},
        {"outside the clip", clipped, 0.0f, 1.0f, 0.5f, 0.5f, false},
    };
    for (const Case& c : cases) {
        ShapeList out;
        PainterHover hover;
        float v = c.start;
        EXPECT_EQ(solar42_knob(out, c.in, {100, 100}, 20.0f, v, c.min, c.max, "K", true, {}, kFonts, &hover), c.changed)
            << c.what;
        EXPECT_NEAR(v, c.expected, 1e-5f) << c.what;
    }
    // Hovered, it wants the wheel (so the page does not scroll) and shows its tooltip.
    ShapeList out;
    PainterHover hover;
    float v = 0.75f;
    solar42_knob(out, at(100, 100), {100, 100}, 20.0f, v, 0.0f, 1.5f, "LVL", true, {}, kFonts, &hover);
    EXPECT_TRUE(hover.wants_wheel);
    EXPECT_EQ(hover.cursor, PainterHover::Cursor::ResizeNS);
    EXPECT_EQ(hover.tooltip, "LVL: 50% (0.75)");
    EXPECT_EQ(out.find("knob.label")->colour, (Rgba{255, 255, 255, 255}));
}

TEST(Solar42Switches, AToggleFlipsOncePerClickNotWhileHeld) {
    auto frame = [](bool down, bool released, bool dragged) {
        PanelPointer p = at(50, 45);
        p.primary_down = p.button_down = down;
        p.primary_released = released;
        p.press_pos = Point2{50, 52};
        p.dragged = dragged;
        return p;
    };
    bool value = false;
    ShapeList out;
    EXPECT_FALSE(solar42_toggle_switch(out, frame(true, false, false), {50, 50}, 10, value, "UP", "DN", kFonts, nullptr));
    EXPECT_FALSE(solar42_toggle_switch(out, frame(true, false, false), {50, 50}, 10, value, "UP", "DN", kFonts, nullptr));
    EXPECT_TRUE(solar42_toggle_switch(out, frame(false, true, false), {50, 50}, 10, value, "UP", "DN", kFonts, nullptr));
    EXPECT_TRUE(value);
    // A drag that ends over it is no click.
    EXPECT_FALSE(solar42_toggle_switch(out, frame(false, true, true), {50, 50}, 10, value, "UP", "DN", kFonts, nullptr));
    EXPECT_TRUE(value);
    // Lever up: the ball above the centre, the upper label lit.
    ShapeList shapes;
    solar42_toggle_switch(shapes, {}, {50, 50}, 10, value, "UP", "DN", kFonts, nullptr);
    EXPECT_EQ(shapes.find("switch.ball")->centre, (Point2{50, 40.5f}));
    EXPECT_EQ(shapes.find("switch.upper")->colour, (Rgba{255, 200, 80, 255}));
    EXPECT_EQ(shapes.find("switch.lower")->colour, (Rgba{120, 125, 135, 255}));
}

// A click below the middle picks LP; a press held while sliding up walks through BP to HP.
TEST(Solar42Switches, TheModeSwitchFollowsThePointer) {
    const Point2 c{200, 100};
    const float w = 20.0f, h = 100.0f;  // rows at 130 (LP), 100 (BP), 70 (HP)
    std::uint64_t mode = 1;
    ShapeList out;
    PanelPointer click = at(200, 125);
    click.primary_released = true;
    click.press_pos = Point2{200, 125};
    EXPECT_TRUE(solar42_mode_switch(out, click, c, w, h, mode, false, kFonts, nullptr));
    EXPECT_EQ(mode, 0u);
    std::vector<std::uint64_t> walked;
    for (float y = 140.0f; y >= 50.0f; y -= 5.0f) {
        PanelPointer p = at(200, y);
        p.button_down = p.primary_down = true;
        if (solar42_mode_switch(out, p, c, w, h, mode, true, kFonts, nullptr)) walked.push_back(mode);
    }
    EXPECT_EQ(walked, (std::vector<std::uint64_t>{1, 2}));
    // The cap sits on the mode's row; the current label is lit in the accent.
    ShapeList shapes;
    solar42_mode_switch(shapes, {}, c, w, h, mode, true, kFonts, nullptr);
    const Shape* cap = shapes.find("mode.cap");
    EXPECT_FLOAT_EQ((cap->rect.y0 + cap->rect.y1) * 0.5f, 70.0f);
    int accented = 0;
    for (const Shape* s : shapes.all("mode.label")) accented += s->colour == Rgba{255, 185, 50, 255};
    EXPECT_EQ(accented, 1);
}

TEST(Solar42Lamp, ALitLampGlowsAnUnlitOneShowsAQuarterOfItsColour) {
    ShapeList lit, dark;
    paint_solar42_lamp(lit, {10, 10}, 4.0f, true, {255, 140, 30, 255});
    paint_solar42_lamp(dark, {10, 10}, 4.0f, false, {255, 140, 30, 255});
    EXPECT_FLOAT_EQ(lit.find("lamp.halo")->radius, 9.6f);
    EXPECT_EQ(lit.find("lamp.halo")->colour, (Rgba{255, 140, 30, 70}));
    EXPECT_EQ(lit.find("lamp.core")->colour, (Rgba{255, 140, 30, 255}));
    EXPECT_FALSE(dark.find("lamp.halo"));
    EXPECT_EQ(dark.find("lamp.core")->colour, (Rgba{63, 35, 7, 255}));
    EXPECT_FLOAT_EQ(dark.find("lamp.bezel")->radius, 5.2f);
}

}  // namespace
