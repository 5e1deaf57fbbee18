// The faceplate frame by frame with plain pointer values: where things are, what each control
// sends (and that the dead ones send nothing), the units' gates and latches, the joystick, the
// display, and the two looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/app_harness.h"
#include "ui/solar42/faceplate.h"

using namespace uitest;

namespace {

const FaceplateLayout kLay{{0.0f, 0.0f, 1240.0f, 698.0f}};

Point2 centre(Rect2 r) { return {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f}; }

PanelPointer hover(Point2 p) {
    PanelPointer in;
    in.pos = p;
    return in;
}
PanelPointer held(Point2 p) {
    PanelPointer in = hover(p);
    in.primary_down = in.button_down = true;
    in.press_pos = p;
    return in;
}
PanelPointer clicked(Point2 p) {
    PanelPointer in = hover(p);
    in.primary_released = true;
    in.press_pos = p;
    return in;
}

struct Plate {
    Solar42EditorState ed = default_solar42_editor_state();
    Recorder sink;
    FaceplateEnv env;
    ShapeList shapes;
    FaceplateOutcome frame(const PanelPointer& in = {}) {
        shapes.clear();
        return run_solar42_faceplate(ed, kLay, in, env, sink, shapes);
    }
    std::vector<std::string> sent() { return sink.take_notes(); }
};

TEST(Solar42Faceplate, ItsSizeFollowsTheWidthWithinItsLimits) {
    struct Case {
        float available;
        Point2 size;
    };
    for (const Case c : {Case{600, {740, 416}}, Case{2000, {1240, 698}}, Case{1000, {1000, 563}}, Case{1240, {1240, 698}}})
        EXPECT_EQ(solar42_faceplate_size(c.available), c.size) << c.available;
    // Plate 0 and plate 11 span the strip; pads are 2.1 x 0.038 w square.
    EXPECT_EQ(kLay.plate(0), (Rect2{0.058f * 1240, 0.745f * 698, (0.058f + 0.884f / 12) * 1240 - 4, 0.938f * 698}));
    EXPECT_NEAR(kLay.plate(11).x1, 0.942f * 1240 - 4, 0.01f);
    EXPECT_NEAR(kLay.pad(0).width(), 2.1f * 0.038f * 1240, 1e-3f);
}

TEST(Solar42Faceplate, AnIdleFrameSendsNothing) {
    Plate p;
    p.ed.joystick = {0.005f, -0.008f};  // within the centre's dead band
    for (int i = 0; i < 3; ++i) p.frame(hover({10, 10}));
    EXPECT_TRUE(p.sent().empty());
}

// A pad held with the pointer gates its unit every frame with a ring; letting go closes the gate
// once. The hold button latches; a latched unit takes nothing from its pad.
TEST(Solar42Faceplate, PadsGateTheirUnitsAndHoldButtonsLatchThem) {
    Plate p;
    const Point2 pad = kLay.pad_centre(2);
    p.frame(held(pad));
    p.frame(held(pad));
    EXPECT_EQ(p.sent(), (std::vector<std::string>{"GateOn 2", "GateOn 2"}));
    EXPECT_EQ(p.ed.ripples.size(), 2u);
    EXPECT_EQ(p.ed.ripples[0].colour, (Rgba{255, 185, 50, 255}));
    p.frame(hover(pad));
    p.frame(hover(pad));
    EXPECT_EQ(p.sent(), (std::vector<std::string>{"GateOff 2"}));

    const Point2 hold = centre(kLay.hold(2));
    p.frame(held(hold));  // a press on the hold button is not a press of the pad below it
    p.frame(clicked(hold));
    EXPECT_EQ(p.sent(), (std::vector<std::string>{"Latch 2"}));
    EXPECT_TRUE(p.ed.unit_latched[2]);
    p.frame(held(pad));
    p.frame(hover(pad));
    EXPECT_TRUE(p.sent().empty());
    EXPECT_TRUE(p.ed.unit_lit(2));
    EXPECT_EQ(p.shapes.find("unit.hold_label")->text, "hold");  // unit 5 is the last drawn
    bool upper = false;
    for (const Shape* s : p.shapes.all("unit.hold_label")) upper = upper || s->text == "HOLD";
    EXPECT_TRUE(upper);
}

TEST(Solar42Faceplate, PlatesSoundWhilePressedAndRing) {
    Plate p;
    const Point2 a = centre(kLay.plate(3)), b = centre(kLay.plate(4));
    p.frame(held(a));
    p.frame(held(a));
    p.frame(held(b));  // sliding over to the next plate
    p.frame(hover(b));
    EXPECT_EQ(p.sent(), (std::vector<std::string>{"PlateOn 3 0.95", "PlateOff 3", "PlateOn 4 0.95", "PlateOff 4"}));
    EXPECT_EQ(p.ed.ripples.size(), 2u);
    EXPECT_EQ(p.ed.ripples[0].colour, (Rgba{255, 220, 75, 255}));
    // A plate held by its key sounds without a ring and does not end while the key is down.
    p.ed.plate_keys_held[7] = p.ed.plates_down[7] = true;
    p.frame();
    p.frame();
    EXPECT_TRUE(p.sent().empty());
    EXPECT_EQ(p.ed.ripples.size(), 2u);
}

TEST(Solar42Faceplate, TheJoystickFollowsThePointerAndSpringsBack) {
    Plate p;
    const Point2 c = kLay.joystick();
    const float r = kLay.joystick_radius();
    p.frame(held({c.x + r - 0.01f, c.y - r + 0.01f}));  // the corner of its square
    EXPECT_NEAR(p.ed.joystick.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.ed.joystick.y, 1.0f, 1e-3f);
    p.frame(held({c.x - 0.5f * r, c.y}));
    EXPECT_NEAR(p.ed.joystick.x, -0.5f, 1e-5f);
    EXPECT_EQ(p.sent(), (std::vector<std::string>{"Solar42Joystick", "Solar42Joystick"}));
    // Let go: it shrinks by 0.85 a frame until both are within 0.01, then nothing more.
    int frames = 0;
    for (; frames < 100; ++frames) {
        p.frame();
        if (p.sink.log.empty()) break;
        p.sink.log.clear();
    }
    EXPECT_EQ(frames, 25);  // 0.5 x 0.85^25 < 0.01
    EXPECT_LE(std::fabs(p.ed.joystick.x), 0.01f);
    // Without the return it stays where it was left.
    p.ed.joystick_return = false;
    p.frame(held({c.x + 0.5f * r, c.y}));
    p.frame();
    p.frame();
    EXPECT_NEAR(p.ed.joystick.x, 0.5f, 1e-5f);
    EXPECT_EQ(p.sent(), std::vector<std::string>{"Solar42Joystick"});
}

// The display: while nothing plays a click asks for the transport preview; while playing it steps
// through the cartridges.
TEST(Solar42Faceplate, TheDisplayStartsThePreviewOrStepsTheCartridge) {
    Plate p;
    const Point2 d = centre(kLay.display());
    EXPECT_TRUE(p.frame(clicked(d)).toggle_preview);
    EXPECT_TRUE(p.shapes.has_text("[POWER OFF]"));
    p.env.playing = true;
    EXPECT_FALSE(p.frame(clicked(d)).toggle_preview);
    EXPECT_EQ(p.ed.cartridge, 2);  // Cathedral Reverb to Tape Delay
    EXPECT_TRUE(p.shapes.has_text("FV-1: Tape Delay"));
    p.ed.cartridge = 4;
    p.frame(clicked(d));
    EXPECT_EQ(p.ed.cartridge, 0);
    EXPECT_TRUE(p.sent().empty());
    // The pulser lamp of the current step is lit only while playing.
    p.ed.pulser_step = 3;
    p.frame();
    int lit = 0;
    for (const Shape* s : p.shapes.all("lamp.halo")) lit += s->centre == kLay.lamp(3) || s->centre == kLay.display_lamp();
    EXPECT_EQ(lit, 2);
    p.env.playing = false;
    p.frame();
    EXPECT_TRUE(p.shapes.all("lamp.halo").empty());
}

// What each faceplate control sends as it turns: PITCH, LVL and MIX and the switches reach the
// engine; the filter, mixer and effect knobs are the editor's own and send nothing.
TEST(Solar42Faceplate, KnobsAndSwitchesSendWhatTheEngineHasAndTheRestStaysSilent) {
    struct Case {
        Knob knob;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {Knob::Level, {"Solar42Level 1.075"}},   {Knob::Pitch, {"Solar42PitchMix 2.4 0.7"}},
        {Knob::Mix, {"Solar42PitchMix 0 0.75"}}, {Knob::CutoffL, {}}, {Knob::ResonL, {}}, {Knob::CutoffR, {}},
        {Knob::ResonR, {}},                      {Knob::Lev, {}},     {Knob::Pan, {}},    {Knob::Mute, {}},
        {Knob::Fx, {}},
    };
    for (const Case& c : cases) {
        Plate p;
        PanelPointer in = held(kLay.knob(c.knob));
        in.wheel = 50.0f;  // a twentieth of the range up
        p.frame(in);
        EXPECT_EQ(p.sent(), c.sent) << int(c.knob);
    }
    Plate p;
    PanelPointer up = held(kLay.knob(Knob::Mute));
    up.dy = -14.0f;
    p.frame(up);
    EXPECT_FLOAT_EQ(p.ed.channel_levels[2], 0.75f + 0.15f);  // "MUTE" turns the third channel's level
    EXPECT_FALSE(p.ed.channel_mutes[2]);

    p.frame(clicked(kLay.spot(kSwitchSpots[1])));
    EXPECT_EQ(p.sent(), std::vector<std::string>{"Solar42Switches 010"});
}

TEST(Solar42Faceplate, TheLeftCutoffCarriesTheRightWhileLinked) {
    Plate p;
    PanelPointer in = held(kLay.knob(Knob::CutoffL));
    in.dy = -14.0f;
    p.frame(in);
    EXPECT_FLOAT_EQ(p.ed.filter_cutoff[1], p.ed.filter_cutoff[0]);
    // A tenth of the dial is a factor of 100^0.1 on the logarithmic scale.
    EXPECT_NEAR(p.ed.filter_cutoff[0], 650.0f * std::pow(100.0f, 0.1f), 0.5f);
    const float left = p.ed.filter_cutoff[0];
    PanelPointer right = held(kLay.knob(Knob::CutoffR));
    right.dy = 14.0f;
    p.frame(right);
    EXPECT_FLOAT_EQ(p.ed.filter_cutoff[0], left);
    EXPECT_LT(p.ed.filter_cutoff[1], left);
    p.ed.link_cutoffs = false;
    p.frame(in);
    EXPECT_GT(p.ed.filter_cutoff[0], left);
    EXPECT_LT(p.ed.filter_cutoff[1], left);
    EXPECT_NEAR(cutoff_of_knob_position(cutoff_knob_position(2200.0f)), 2200.0f, 0.5f);
    EXPECT_FLOAT_EQ(cutoff_knob_position(40.0f), 0.0f);
    EXPECT_FLOAT_EQ(cutoff_of_knob_position(1.0f), 12000.0f);
}

// Over the picture: the photo, pad rings and key hints; painted: the panel, pad bodies with
// "PAD n" and ridged plates.
// Each pad's labels sit where they belong: on the painted panel "PAD n" 4 points above the pad's
// centre and its caption 5 below; over the picture the digit key 3 above and the caption 8 below.
TEST(Solar42Faceplate, PadLabelsSitAboveAndBelowThePadCentre) {
    Plate p;
    int picture = 0;
    auto middles = [&](const char* tag) {
        std::vector<float> ys;
        for (const Shape& s : p.shapes.shapes)
            if (s.tag == tag) ys.push_back(s.points[0].y + s.font_px * 0.5f);  // centred on its height
        return ys;
    };
    for (bool photo : {false, true}) {
        p.env.photo = photo ? &picture : nullptr;
        p.ed.show_photo = photo;
        p.frame();
        const auto keys = middles("unit.key"), captions = middles("unit.caption");
        ASSERT_EQ(keys.size(), std::size_t(kSolar42Units));
        ASSERT_EQ(captions.size(), std::size_t(kSolar42Units));
        for (int j = 0; j < kSolar42Units; ++j) {
            const float c = kLay.pad_centre(j).y;
            EXPECT_NEAR(keys[std::size_t(j)], c + (photo ? -3.0f : -4.0f), 0.51f) << j << (photo ? " photo" : "");
            EXPECT_NEAR(captions[std::size_t(j)], c + (photo ? 8.0f : 5.0f), 0.51f) << j << (photo ? " photo" : "");
        }
    }
}

TEST(Solar42Faceplate, ThePictureOrThePaintedPanel) {
    Plate p;
    int picture = 0;
    p.env.photo = &picture;
    p.frame();
    EXPECT_TRUE(p.shapes.find("faceplate.photo"));
    EXPECT_FALSE(p.shapes.find("faceplate.panel"));
    EXPECT_TRUE(p.shapes.has_text("[1]"));
    EXPECT_TRUE(p.shapes.find("unit.pad.0.ring"));
    p.ed.show_photo = false;
    p.frame();
    EXPECT_FALSE(p.shapes.find("faceplate.photo"));
    EXPECT_EQ(p.shapes.find("faceplate.panel")->colour, (Rgba{26, 28, 32, 255}));
    EXPECT_TRUE(p.shapes.has_text("PAD 6"));
    EXPECT_TRUE(p.shapes.has_text("[J]"));
    EXPECT_TRUE(p.shapes.has_text("A#"));
    EXPECT_TRUE(p.shapes.has_text("ГЕН"));
    p.env.photo = nullptr;  // no picture yet: painted, whatever the switch says
    p.ed.show_photo = true;
    p.frame();
    EXPECT_TRUE(p.shapes.find("faceplate.panel"));
}

}  // namespace
