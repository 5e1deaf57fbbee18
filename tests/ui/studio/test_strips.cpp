// The keyboard strip and the performance strip: keys under the pointer, knob, fader and MUTE,
// the pad bank's layout, and the notes that presses, slides and releases play. Each control ends
// only the note it started.
#include <gtest/gtest.h>

#include "studio_fixture.h"
#include "ui/studio/keyboard_strip.h"
#include "ui/studio/performance_strip.h"

namespace {

using namespace studiotest;

StripLayout strip(std::int8_t octave) { return strip_layout({0.0f, 0.0f, 170.0f, 64.0f}, octave); }  // keys 10 wide

TEST(KeyboardStrip, KeysUnderThePointer) {
    EXPECT_EQ(strip_base_key(0), 48);
    EXPECT_EQ(strip_base_key(-2), 24);
    EXPECT_EQ(strip_base_key(2), 72);
    const StripLayout l = strip(0);
    struct Case { Point2 p; int key; };
    const Case cases[] = {
        {{5.0f, 50.0f}, 48},     // first white key
        {{5.0f, 10.0f}, 48},     // upper part, no black key there
        {{10.0f, 10.0f}, 49},    // C#: from 7.2 to 12.8 in the upper 38.4 points
        {{10.0f, 40.0f}, 50},    // below the black keys' line: the white key under it (D)
        {{165.0f, 50.0f}, 76},   // the last white key, E
        {{500.0f, 50.0f}, 76},   // beyond the right end
        {{-40.0f, 50.0f}, 48},   // beyond the left end
        {{160.0f, 20.0f}, 75},   // the last black key, D#
        {{167.0f, 20.0f}, 76},   // past it
        {{19.0f, 38.0f}, 51},    // D#, just above the line
        {{19.0f, 38.5f}, 50},    // just below it: D
    };
    for (const Case& c : cases) EXPECT_EQ(strip_key_at(l, c.p), c.key) << c.p.x << "," << c.p.y;
    EXPECT_EQ(strip_key_at(strip(-2), {165.0f, 50.0f}), 52);
    EXPECT_EQ(strip_key_at(strip(2), {165.0f, 50.0f}), 100);
}

TEST(KeyboardStrip, PlayingAndReleasing) {
    TypedSink sink;
    StudioState s;
    s.meter_level = 0.8f;
    const StripLayout l = strip(0);
    const StudioKind k = StudioKind::Harmia;
    strip_play(s, sink, k, l, true, Point2{5.0f, 50.0f}, 10.0);
    EXPECT_EQ(sink.take(), cmds(cmd::StudioNoteOn{k, 48, 110}));
    EXPECT_FLOAT_EQ(s.meter_level, 1.0f);
    EXPECT_DOUBLE_EQ(s.pad_triggered_at, 10.0);
    for (int i = 0; i < 5; ++i) strip_play(s, sink, k, l, true, Point2{6.0f, 50.0f}, 10.1);  // held: nothing more
    EXPECT_TRUE(sink.sent.empty());
    strip_play(s, sink, k, l, true, Point2{15.0f, 50.0f}, 10.2);  // glissando onto D
    const std::vector<AudioCommand> slide{cmd::StudioNoteOff{k, 48}, cmd::StudioNoteOn{k, 50, 110}};
    EXPECT_EQ(sink.take(), slide);
    strip_play(s, sink, k, l, true, std::nullopt, 10.3);  // held, no pointer: nothing
    EXPECT_TRUE(sink.sent.empty());
    strip_play(s, sink, k, l, false, std::nullopt, 10.4);
    EXPECT_EQ(sink.take(), cmds(cmd::StudioNoteOff{k, 50}));
    EXPECT_FALSE(s.pad_active);

    // A pad's note is the pad's: the strip, not being pressed, leaves it sounding.
    pads_play(s, sink, k, std::uint8_t(60), true, 11.0);
    sink.sent.clear();
    strip_play(s, sink, k, l, false, std::nullopt, 11.0);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(s.pad_active);
    EXPECT_EQ(s.pad_note, 60);
}

TEST(KeyboardStrip, IdleDecayAfterPlayingStops) {
    StudioState s;
    s.meter_level = 0.5f;
    s.pad_triggered_at = 10.0;
    idle_decay(s, 10.3, 0.05f);  // played 0.3 s ago: no decay yet
    EXPECT_FLOAT_EQ(s.meter_level, 0.5f);
    idle_decay(s, 11.0, 0.05f);
    EXPECT_FLOAT_EQ(s.meter_level, 0.5f - 0.05f * 0.35f);
    idle_decay(s, 11.0, 5.0f);  // a long frame counts as 0.1 s
    EXPECT_FLOAT_EQ(s.meter_level, 0.5f - 0.15f * 0.35f);
    s.pad_triggered_at = 20.0;  // a clock that reads earlier than the stamp: no decay
    idle_decay(s, 19.0, 0.1f);
    EXPECT_FLOAT_EQ(s.meter_level, 0.5f - 0.15f * 0.35f);
}

TEST(KeyboardStrip, TheHighlightFollowsTheSoundingNote) {
    testkit::HeadlessImGui gui;
    gui.frame([] {});
    StudioState s;
    s.pad_active = true;
    s.pad_note = 49;  // started by a pad
    ShapeList out;
    strip_shapes(strip(0), s, out);
    EXPECT_EQ(out.find("key:49")->colour, rgb(120, 190, 250));
    EXPECT_EQ(out.find("key:48")->colour, rgb(236, 236, 230));
    s.pad_note = 48;
    out.clear();
    strip_shapes(strip(0), s, out);
    EXPECT_EQ(out.find("key:48")->colour, rgb(150, 220, 250));
    EXPECT_EQ(out.find("key:49")->colour, rgb(30, 30, 34));
}

TEST(PerformanceStrip, KnobFaderAndMute) {
    EXPECT_FLOAT_EQ(knob_drag(0.9f, 0.0f, -50.0f), 1.3f);  // 50 points up
    EXPECT_FLOAT_EQ(knob_drag(0.9f, 0.0f, -100.0f), 1.5f);
    EXPECT_FLOAT_EQ(knob_drag(0.9f, 25.0f, 0.0f), 1.1f);  // right raises too
    EXPECT_FLOAT_EQ(knob_drag(0.1f, 0.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(fader_drag(0.75f, -10.0f), 0.9f);
    EXPECT_FLOAT_EQ(fader_drag(0.75f, -100.0f), 1.0f);

    TypedSink sink;
    StudioState s;
    s.gain = 0.0005f;
    EXPECT_TRUE(strip_muted(s.gain));
    toggle_mute(s, sink, StudioKind::Riffer);  // unmuting restores the kind's gain
    EXPECT_FLOAT_EQ(s.gain, 0.7f);
    toggle_mute(s, sink, StudioKind::Riffer);
    EXPECT_FLOAT_EQ(s.gain, 0.0f);
    const std::vector<AudioCommand> gains{cmd::SetStudioGain{0.7f, StudioKind::Riffer},
                                          cmd::SetStudioGain{0.0f, StudioKind::Riffer}};
    EXPECT_EQ(sink.sent, gains);
}

TEST(PerformanceStrip, PadBanks) {
    struct Case { StudioKind kind; std::size_t pads; int rows; float w, h; };
    const Case cases[] = {{StudioKind::Slicebox, 8, 2, 62, 28}, {StudioKind::Zororu, 8, 2, 62, 28},
                          {StudioKind::Sygnus, 6, 1, 60, 48},   {StudioKind::Sazra, 6, 1, 60, 48},
                          {StudioKind::Fluxa, 4, 1, 78, 48},    {StudioKind::Riffer, 4, 1, 78, 48}};
    for (const Case& c : cases) {
        ASSERT_EQ(performance_pads(c.kind).size(), c.pads) << variant_name(c.kind);
        const PadGrid g = pad_grid(c.pads);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_FLOAT_EQ(g.width, c.w);
        EXPECT_FLOAT_EQ(g.height, c.h);
        const auto rects = pad_rects(c.pads, {0, 0});
        EXPECT_FLOAT_EQ(rects.back().y0, c.rows == 2 ? 30.0f : 0.0f);
    }
    // Edges count; the last pad holding the point wins.
    const auto rects = pad_rects(4, {0, 0});
    EXPECT_EQ(pressed_pad(rects, Point2{78.0f, 48.0f}, true), 0u);
    EXPECT_EQ(pressed_pad(rects, Point2{82.0f, 10.0f}, true), 1u);
    EXPECT_EQ(pressed_pad(rects, Point2{80.0f, 10.0f}, true), std::nullopt);  // the gap
    EXPECT_EQ(pressed_pad(rects, Point2{10.0f, 10.0f}, false), std::nullopt);
    for (StudioKind k : kAllStudioKinds)
        for (const auto& pad : performance_pads(k)) EXPECT_EQ(pad.colour.a, 255);
}

TEST(PerformanceStrip, AFaceplatePadLightsTheMatchingPad) {
    testkit::HeadlessImGui gui;
    gui.frame([] {});
    StudioState s;
    s.last_pad_note = 48;
    const auto pads = performance_pads(StudioKind::Fluxa);
    const auto rects = pad_rects(pads.size(), {0, 0});
    ShapeList out, mono;
    pad_shapes(pads, rects, s, std::nullopt, std::nullopt, out, mono);
    EXPECT_EQ(out.find("pad:0")->colour, rgb(0xFA, 0x78, 0x78, 220));                  // KEYS, lit
    EXPECT_EQ(out.find("pad:1")->colour, rgb(0x78 * 22 / 100 + 20, 0xDC * 22 / 100 + 20, 0xFA * 22 / 100 + 24));
}

// The strips as a user plays them in the application.
TEST(PerformanceStripGestures, SlidingFromPadToPadPlaysThemInTurn) {
    StudioHarness h(StudioKind::Slicebox);
    const ImVec2 kick = h.centre("studio.pad.0"), snare = h.centre("studio.pad.1");
    h.move_to(kick);
    h.studio_log();
    h.press_at(kick);
    h.drag_to(snare, 4);
    h.release();
    const std::vector<std::string> expected = {"StudioOn Slicebox 36 115", "StudioOff Slicebox 36",
                                               "StudioOn Slicebox 38 115", "StudioOff Slicebox 38"};
    EXPECT_EQ(h.studio_log(), expected);

    // Pressed, moved off the strip, released out there: the note ends on the release.
    h.press_at(kick);
    h.drag_to(ImVec2(kick.x, kick.y - 200.0f), 4);
    EXPECT_EQ(h.studio_log(), std::vector<std::string>{"StudioOn Slicebox 36 115"});
    h.release();
    EXPECT_EQ(h.studio_log(), std::vector<std::string>{"StudioOff Slicebox 36"});
    EXPECT_FALSE(h.state().last_pad_note.has_value());
}

TEST(PerformanceStripGestures, KnobFaderAndSwitches) {
    StudioHarness h(StudioKind::Fluxa);
    const ImVec2 knob = h.centre("studio.knob");
    h.move_to(knob);
    h.studio_log();
    h.press_at(knob);
    h.drag_to(ImVec2(knob.x, knob.y - 50.0f), 5);
    h.release();
    EXPECT_NEAR(h.state().gain, 1.3f, 1e-4);
    const auto log = h.studio_log();
    EXPECT_EQ(log.size(), 5u);  // one gain per dragged frame
    for (const auto& s : log) EXPECT_EQ(s.rfind("StudioGain Fluxa", 0), 0u) << s;

    const ImVec2 fader = h.centre("studio.fader");
    h.move_to(fader);
    h.press_at(fader);
    h.drag_to(ImVec2(fader.x, fader.y + 10.0f), 2);
    h.release();
    EXPECT_NEAR(h.state().fader, 0.6f, 1e-4);
    EXPECT_FLOAT_EQ(h.state().params[0], h.state().fader);  // Osc 1 Wave, written 0..1
    EXPECT_EQ(h.state().preset_index, 0u);                   // the preset stays as loaded
    EXPECT_EQ(h.studio_log().size(), 2u);

    ASSERT_TRUE(h.click("studio.mute"));
    EXPECT_FLOAT_EQ(h.state().gain, 0.0f);
    ASSERT_TRUE(h.click("studio.mute"));
    EXPECT_FLOAT_EQ(h.state().gain, 0.9f);
    h.studio_log();
    ASSERT_TRUE(h.click("studio.solo"));
    ASSERT_TRUE(h.click("studio.bypass"));
    EXPECT_TRUE(h.state().solo);
    EXPECT_TRUE(h.state().bypass);
    EXPECT_TRUE(h.studio_log().empty());  // SOLO and BYPASS change no sound
}

TEST(KeyboardStripGestures, PressHoldSlideRelease) {
    StudioHarness h(StudioKind::Sazra);
    const ProbeRect keys = h.rect("studio.keys");
    const float ww = (keys.max.x - keys.min.x) / 17.0f;
    const ImVec2 c(keys.min.x + ww * 0.5f, keys.max.y - 8.0f), e(keys.min.x + ww * 2.5f, keys.max.y - 8.0f);
    h.move_to(c);
    h.studio_log();
    h.press_at(c);
    EXPECT_EQ(h.studio_log(), std::vector<std::string>{"StudioOn Sazra 48 110"});
    EXPECT_NEAR(h.state().meter_level, 0.5f, 0.02f);
    for (int i = 0; i < 4; ++i) h.frame();
    EXPECT_TRUE(h.studio_log().empty());
    h.drag_to(e, 3);
    const std::vector<std::string> slide = {"StudioOff Sazra 48", "StudioOn Sazra 50 110", "StudioOff Sazra 50",
                                            "StudioOn Sazra 52 110"};
    EXPECT_EQ(h.studio_log(), slide);
    h.release();
    EXPECT_EQ(h.studio_log(), std::vector<std::string>{"StudioOff Sazra 52"});
}

}  // namespace
