// The faceplate controls on their own: what a frame's pointer does to a knob, a fader, a pad, a
// switch and a button, and what each one paints.
#include <gtest/gtest.h>

#include <cmath>

#include "../studio_fixture.h"
#include "common/imgui_headless.h"
#include "ui/studio/faceplates/faceplate_controls.h"

namespace {

using namespace studiotest;

// One frame's input with the pointer at `p`.
FaceplateInput over(Point2 p, Point2 delta = {}, bool held = false) {
    FaceplateInput in;
    in.pointer = p;
    in.delta = delta;
    in.held = held;
    in.layer_hovered = true;
    return in;
}

struct Frame {
    FaceplateInput in;
    ShapeList out;
    FaceplatePainter p{in, out, nullptr, 0.0};
    explicit Frame(FaceplateInput i) : in(i) {}
};

const Point2 kCentre{100.0f, 100.0f};

TEST(FaceplateKnob, DragAndWheel) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    struct Case {
        Point2 pointer, delta;
        bool held;
        float scroll, start, expect;
        bool changed;
    };
    const Case cases[] = {
        {kCentre, {10, 0}, true, 0, 50, 55, true},       // right raises: 200 points cover the range
        {kCentre, {0, -10}, true, 0, 50, 55, true},      // so does up
        {kCentre, {10, -10}, true, 0, 50, 60, true},     // diagonal up and right: both
        {kCentre, {0, 10}, true, 0, 50, 45, true},       // down lowers
        {kCentre, {50, 0}, true, 0, 99, 100, true},      // past the end: held at the maximum...
        {kCentre, {50, 0}, true, 0, 100, 100, true},     // ...and still a change on every moving frame
        {kCentre, {10, 0}, false, 0, 50, 50, false},     // not held: nothing
        {kCentre, {0, 0}, true, 0, 50, 50, false},       // held still: nothing
        {{140, 100}, {10, 0}, true, 0, 50, 50, false},   // outside the hit box (22 points): no capture
        {{121, 100}, {10, 0}, true, 0, 50, 55, true},    // inside it
        {kCentre, {}, false, 50, 50, 52.5f, true},       // one notch away from the user
        {kCentre, {}, false, -100, 1, 0, true},          // two notches towards: clamped, still a change
        {kCentre, {}, false, 0.05f, 50, 50, false},      // a scroll below the threshold
    };
    for (const Case& c : cases) {
        FaceplateInput in = over(c.pointer, c.delta, c.held);
        in.scroll = c.scroll;
        Frame f(in);
        float v = c.start;
        const bool changed = paint_range_knob(f.p, kCentre, 20.0f, v, 0.0f, 100.0f, "CUTOFF", rgb(255, 0, 0));
        EXPECT_FLOAT_EQ(v, c.expect) << c.pointer.x << " " << c.delta.x << "," << c.delta.y << " " << c.scroll;
        EXPECT_EQ(changed, c.changed);
    }
    // A press that is not on the faceplate's own layer turns nothing.
    FaceplateInput covered = over(kCentre, {10, 0}, true);
    covered.layer_hovered = false;
    Frame f(covered);
    float v = 50;
    EXPECT_FALSE(paint_range_knob(f.p, kCentre, 20.0f, v, 0.0f, 100.0f, "X", rgb(255, 0, 0)));
}

TEST(FaceplateKnob, LedArcPointerAndTooltip) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    struct Case {
        float value;
        int segments;
        float last_end;  // fraction where the last segment ends
    };
    for (const Case& c : {Case{0.0f, 0, 0}, Case{0.53f, 8, 0.5f}, Case{0.47f, 8, 0.47f}, Case{1.0f, 16, 1.0f}}) {
        Frame f(FaceplateInput{});
        float v = c.value;
        paint_range_knob(f.p, kCentre, 20.0f, v, 0.0f, 1.0f, "MIX", rgb(0, 255, 0));
        const auto leds = f.out.all("knob.led");
        ASSERT_EQ(int(leds.size()), c.segments) << c.value;
        if (!leds.empty()) {
            const float ang = knob_angle(c.last_end);
            EXPECT_NEAR(leds.back()->points[1].x, kCentre.x + 22.0f * std::cos(ang), 1e-3f);
            EXPECT_NEAR(leds.back()->points[1].y, kCentre.y + 22.0f * std::sin(ang), 1e-3f);
            EXPECT_EQ(leds.back()->colour, rgb(0, 255, 0, 190));
        }
        EXPECT_EQ(f.out.find("tooltip"), nullptr);  // not hovered
    }
    // The pointer of a knob at half points straight up.
    Frame up(FaceplateInput{});
    float half = 0.5f;
    paint_range_knob(up.p, kCentre, 20.0f, half, 0.0f, 1.0f, "MIX", rgb(0, 255, 0));
    const Shape* pointer = up.out.find("knob.pointer:MIX");
    ASSERT_NE(pointer, nullptr);
    EXPECT_NEAR(pointer->points[1].x, 100.0f, 1e-3f);
    EXPECT_NEAR(pointer->points[1].y, 100.0f - 0.96f * 20.0f, 1e-3f);

    // Decimals by the range's top: two up to 2, one up to 10, none above.
    struct Text {
        float value, max;
        const char* shown;
    };
    for (const Text& t : {Text{0.5f, 2.0f, "CUT: 0.50"}, Text{5.0f, 10.0f, "CUT: 5.0"}, Text{64.0f, 127.0f, "CUT: 64"}}) {
        Frame f(over(kCentre));
        float v = t.value;
        paint_range_knob(f.p, kCentre, 20.0f, v, 0.0f, t.max, "CUT", rgb(0, 255, 0));
        const Shape* tip = f.out.find("tooltip");
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text, t.shown);
        EXPECT_EQ(f.p.cursor, FaceplateCursor::ResizeVertical);
    }
    // A parameter's own reading replaces the number.
    Frame f(over(kCentre));
    float v = 0.3f;
    paint_range_knob(f.p, kCentre, 20.0f, v, 0.0f, 1.0f, "CUTOFF", rgb(0, 255, 0), "1.2 kHz");
    EXPECT_EQ(f.out.find("tooltip")->text, "CUTOFF: 1.2 kHz");
}

TEST(FaceplateFader, VerticalTravelOnly) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    const float h = 100.0f;  // 80 points of travel
    struct Case {
        Point2 delta;
        float start, expect;
        bool changed;
    };
    for (const Case& c : {Case{{30, 0}, 0.5f, 0.5f, false}, Case{{0, -80}, 0.0f, 1.0f, true},
                          Case{{0, 40}, 1.0f, 0.5f, true}, Case{{0, -200}, 0.9f, 1.0f, true}}) {
        Frame f(over(kCentre, c.delta, true));
        float v = c.start;
        EXPECT_EQ(paint_fader(f.p, kCentre, 20.0f, h, v, "CUTOFF", rgb(245, 210, 50)), c.changed);
        EXPECT_FLOAT_EQ(v, c.expect);
    }
    // The cap sits at the foot of the travel at 0 and at its head at 1; the tooltip reads percent.
    for (float v : {0.0f, 1.0f}) {
        Frame f(over(kCentre));
        float value = v;
        paint_fader(f.p, kCentre, 20.0f, h, value, "LEVEL", rgb(255, 120, 40));
        const Shape* cap = f.out.find("fader.cap:LEVEL");
        ASSERT_NE(cap, nullptr);
        EXPECT_NEAR((cap->rect.y0 + cap->rect.y1) * 0.5f, v == 0.0f ? 140.0f : 60.0f, 1e-3f);
        EXPECT_EQ(f.out.find("tooltip")->text, v == 0.0f ? "LEVEL: 0%" : "LEVEL: 100%");
    }
    // One notch of the wheel (50 points) moves it by 0.05.
    FaceplateInput wheel = over(kCentre);
    wheel.scroll = kScrollPointsPerNotch;
    Frame f(wheel);
    float v = 0.5f;
    EXPECT_TRUE(paint_fader(f.p, kCentre, 20.0f, h, v, "X", rgb(0, 0, 0)));
    EXPECT_FLOAT_EQ(v, 0.55f);
}

TEST(FaceplatePad, PressHoldSlideAndRelease) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    TypedSink sink;
    StudioState st;
    const StudioKind k = StudioKind::Fluxa;
    const Rect2 a{0, 0, 50, 30}, b{60, 0, 110, 30};
    auto frame = [&](std::optional<Point2> pointer, bool held, bool clicked = false) {
        FaceplateInput in;
        in.pointer = pointer;
        in.held = held;
        in.clicked = clicked;
        in.layer_hovered = pointer.has_value();
        ShapeList out;
        FaceplatePainter p{in, out, nullptr, 5.0};
        const bool released = faceplate_pad_release(st, sink, k, held);
        PadTarget t{st, sink, k, pointer, held, released};
        paint_pad_button(p, a, "A", 36, rgb(255, 0, 0), t);
        paint_pad_button(p, b, "B", 48, rgb(0, 255, 0), t);
        paint_round_pad(p, {145, 15}, 12.0f, "C", 60, rgb(0, 0, 255), t);
        return out;
    };
    // A press sounds at once, with a ripple and a full meter.
    ShapeList out = frame(Point2{25, 15}, true);
    EXPECT_EQ(sink.take(), cmds(cmd::StudioNoteOn{k, 36, 115}));
    ASSERT_EQ(st.ripples.size(), 1u);
    EXPECT_EQ(st.ripples[0].centre, (Point2{25, 15}));
    EXPECT_FLOAT_EQ(st.ripples[0].end_radius, 50.0f);
    EXPECT_FLOAT_EQ(st.meter_level, 1.0f);
    ASSERT_NE(out.find("pad:36"), nullptr);
    EXPECT_EQ(out.find("pad:36")->colour, rgb(255, 0, 0, 150));  // lit
    EXPECT_TRUE(out.has_text("A"));
    // Held on the same pad: nothing more. Sliding on: off A, on B, off B, on C.
    frame(Point2{26, 15}, true);
    EXPECT_TRUE(sink.sent.empty());
    frame(Point2{80, 15}, true);
    frame(Point2{145, 15}, true);
    EXPECT_EQ(sink.take(), cmds(cmd::StudioNoteOff{k, 36}, cmd::StudioNoteOn{k, 48, 115}, cmd::StudioNoteOff{k, 48},
                                cmd::StudioNoteOn{k, 60, 115}));
    EXPECT_FLOAT_EQ(st.ripples.back().end_radius, 45.0f);
    // Held off the pads the note keeps sounding; letting go ends it, once.
    frame(Point2{300, 15}, true);
    EXPECT_TRUE(sink.sent.empty());
    frame(Point2{300, 15}, false);
    frame(Point2{300, 15}, false);
    EXPECT_EQ(sink.take(), cmds(cmd::StudioNoteOff{k, 60}));
    // Released over the pad that sounds, the release's click does not play it again.
    frame(Point2{25, 15}, true);
    frame(Point2{25, 15}, false, true);
    EXPECT_EQ(sink.take(), cmds(cmd::StudioNoteOn{k, 36, 115}, cmd::StudioNoteOff{k, 36}));
    EXPECT_FALSE(st.pad_active);
    EXPECT_FALSE(st.last_pad_note.has_value());

    // A click that falls within one frame (released, never seen held) still plays: on, then off
    // in the next frame.
    frame(Point2{25, 15}, false, true);
    EXPECT_EQ(sink.take(), cmds(cmd::StudioNoteOn{k, 36, 115}));
    frame(Point2{25, 15}, false);
    EXPECT_EQ(sink.take(), cmds(cmd::StudioNoteOff{k, 36}));

    // Hovered but not pressed: a faint fill and no label; away from it, nothing at all.
    out = frame(Point2{80, 15}, false);
    ASSERT_NE(out.find("pad:48"), nullptr);
    EXPECT_EQ(out.find("pad:48")->colour, rgb(0, 255, 0, 40));
    EXPECT_FALSE(out.has_text("B"));
    EXPECT_EQ(out.find("pad:36"), nullptr);
    EXPECT_TRUE(sink.sent.empty());
}

TEST(FaceplatePad, TheReleaseEndsOnlyTheFaceplatesOwnNote) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    TypedSink sink;
    StudioState st;
    st.pad_active = true;
    st.pad_note = 50;
    st.pad_owner = NoteSlotOwner::Strip;  // the keyboard strip's note
    faceplate_pad_release(st, sink, StudioKind::Sazra, false);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(st.pad_active);
}

TEST(FaceplateSwitches, ClickFlipsAndCaptionShowsTheNewState) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    FaceplateInput in = over(kCentre);
    in.clicked = true;
    {
        Frame f(in);
        bool on = false;
        EXPECT_TRUE(paint_toggle_switch(f.p, kCentre, 16.0f, on, "LIMIT", "OFF", rgb(255, 0, 0)));
        EXPECT_TRUE(on);
        EXPECT_EQ(f.out.find("switch.caption")->text, "LIMIT");
        EXPECT_NE(f.out.find("toggle.ball.on"), nullptr);
        EXPECT_EQ(f.p.cursor, FaceplateCursor::Hand);
    }
    {
        Frame f(in);
        bool on = true;
        EXPECT_TRUE(paint_power_switch(f.p, kCentre, 20.0f, 40.0f, on, rgb(50, 255, 80)));
        EXPECT_FALSE(on);
        EXPECT_EQ(f.out.find("switch.caption")->text, "POWER OFF");
        EXPECT_NE(f.out.find("power.led.off"), nullptr);
    }
    {
        // A release after a drag (no click) or away from the switch leaves it.
        Frame f(over(kCentre));
        bool on = false;
        EXPECT_FALSE(paint_toggle_switch(f.p, kCentre, 16.0f, on, "ON", "OFF", rgb(255, 0, 0)));
        FaceplateInput away = in;
        away.pointer = Point2{200, 200};
        Frame g(away);
        EXPECT_FALSE(paint_toggle_switch(g.p, kCentre, 16.0f, on, "ON", "OFF", rgb(255, 0, 0)));
        EXPECT_FALSE(on);
        EXPECT_EQ(g.out.find("switch.caption"), nullptr);
    }
    {
        Frame f(in);
        EXPECT_TRUE(paint_push_button(f.p, {90, 90, 110, 110}, "STOP", rgb(255, 80, 80)));
        EXPECT_NE(f.out.find("button.flash"), nullptr);
        Frame g(over(kCentre));
        EXPECT_FALSE(paint_push_button(g.p, {90, 90, 110, 110}, "STOP", rgb(255, 80, 80)));
    }
}

TEST(FaceplateMeter, BacklightAndNeedle) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    struct Case {
        float level;
        bool lit;
        std::uint8_t alpha;
        Rgba needle;
    };
    for (const Case& c : {Case{0.05f, false, 0, rgb(25, 25, 30)}, Case{0.5f, true, 40, rgb(25, 25, 30)},
                          Case{1.0f, true, 80, rgb(230, 45, 45)}, Case{3.0f, true, 80, rgb(230, 45, 45)}}) {
        Frame f(FaceplateInput{});
        paint_vu_meter(f.p, kCentre, 100.0f, 60.0f, c.level, rgb(255, 200, 90));
        const Shape* light = f.out.find("meter.backlight");
        EXPECT_EQ(light != nullptr, c.lit) << c.level;
        if (light) {
            EXPECT_EQ(light->colour.a, c.alpha);
        }
        EXPECT_EQ(f.out.find("meter.needle")->colour, c.needle);
    }
}

}  // namespace
