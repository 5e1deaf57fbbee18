/*
 * Paints the drum into a list of named shapes on a fixed canvas and checks colours, points and
 * positions there, not in rendered pixels. A test builds an editor state, may record a hit on it,
 * then paints at a time it chooses. The painter takes the drum family, pictures and last hit from
 * that state and writes back the hovered stroke and the head's resting centre. Flashes and shakes
 * depend on the time passed in, so painting again with a later time steps through them exactly.
 * Body profile, shake, ripple ageing and quad colours are also tested directly, without an ImGui
 * frame.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

#include "common/imgui_headless.h"
#include "ui/darbuka/drum_painter.h"
#include "ui/darbuka/stroke_input.h"

using namespace lyrabox;
using namespace lyrabox::ui;

namespace {

// These are two corners, not a corner and a size: x runs from 100 to 900, so the centre is 500.
constexpr Rect2 kCanvas{100.0f, 50.0f, 900.0f, 360.0f};
constexpr Point2 kHead{500.0f, 105.0f};  // canvas centre, 55 below its top

// The head here is the centre as painted, shake included; the resting centre is kept in the
// state's drum_head.
struct Painted {
    ShapeList shapes;
    Point2 head;
};

// Painting also changes the state: hover_stroke is set from the pointer, and painting without one
// resets it to kNoStroke. Tests that record a hit stamp it 100.0 and paint at or just after that,
// so the elapsed time is known.
Painted paint(DarbukaEditorState& e, std::optional<Point2> pointer = std::nullopt, double now = 100.0) {
    Painted p;
    p.head = paint_darbuka_drum(e, kCanvas, p.shapes, pointer, now);
    return p;
}

DarbukaEditorState editor(DarbukaType t = DarbukaType::EgyptianCastAluminum) {
    DarbukaEditorState e = default_darbuka_editor_state();
    e.darbuka_type = t;
    return e;
}

// The gui member is built before SetUp and destroyed after TearDown, so both frame calls have a
// live context. Text can be measured only between them.
class DrumPainter : public ::testing::Test {
protected:
    testkit::HeadlessImGui gui;  // text sizes come from the font
    void SetUp() override { ImGui::NewFrame(); }
    void TearDown() override { ImGui::EndFrame(); }
};

TEST(DrumBody, ProfileIsContinuousFromRimToFoot) {
    struct Case {
        float t, radius;
    };
    // The last case checks the curve between two knots: 0.11 is midway from 0 to 0.22, where a
    // straight line would give 129, not 135.
    for (const Case c : {Case{0.0f, 138.0f}, Case{0.22f, 120.0f}, Case{0.52f, 42.0f}, Case{0.72f, 48.0f},
                         Case{1.0f, 72.0f}, Case{0.11f, 135.0f}})
        EXPECT_NEAR(drum_body_radius(c.t), c.radius, 1e-3f) << c.t;
    // A gap where two sections of the profile meet would show as a jump. The steepest stretch
    // listed, 120 down to 42 over 0.3, averages only 0.26 per step, well under the limit of 1.
    for (float t = 0.001f; t < 1.0f; t += 0.001f)
        EXPECT_LT(std::fabs(drum_body_radius(t) - drum_body_radius(t - 0.001f)), 1.0f) << t;
}

TEST(DrumBody, ShakeDiesAwayWithinFourTenths) {
    EXPECT_FLOAT_EQ(drum_shake_offset(0.0, 8.0f), 8.0f);
    // By 0.2 seconds the wave has made 5.6 turns and decayed to exp(-2), so an amount of 8 gives
    // about -0.88: the offset swings both ways.
    EXPECT_NEAR(drum_shake_offset(0.2, 8.0f),
                std::cos(0.2 * 28.0 * 2.0 * std::numbers::pi) * std::exp(-2.0) * 8.0, 1e-5);
    // From 0.4 seconds on the offset must be exactly zero, not just small, and a hit stamped later
    // than the current time gives no shake either.
    EXPECT_FLOAT_EQ(drum_shake_offset(0.4, 8.0f), 0.0f);
    EXPECT_FLOAT_EQ(drum_shake_offset(3.0, 8.0f), 0.0f);
    EXPECT_FLOAT_EQ(drum_shake_offset(-0.1, 8.0f), 0.0f);
}

TEST(DrumRipples, RingsEndWhenFullGrownLongBeforeTheyFade) {
    struct Case {
        std::uint8_t stroke;
        int last_step;
    };
    // Rings start at radius 4 and end at their stroke's limit: 95, 55 and 75 here. Covering 91, 51
    // and 71 in 33, 19 and 26 steps fits a growth of about 2.8 a step.
    for (const Case c : {Case{0, 33}, Case{1, 19}, Case{3, 26}}) {
        DarbukaEditorState e;
        e.record_hit_feedback(c.stroke, 0, 0, 0);
        int steps = 0;
        while (!e.ripples.empty()) {
            age_ripples(e.ripples);
            ++steps;
        }
        EXPECT_EQ(steps, c.last_step) << int(c.stroke);
    }
    // A limit of 1000 is out of reach, so only fading can end this ring. That takes 45 steps, more
    // than the 33 of the largest real ring.
    std::vector<HitRipple> faded{{0, 0, {}, 4.0f, 1000.0f, 1.0f, 0}};
    int steps = 0;
    while (!faded.empty()) {
        age_ripples(faded);
        ++steps;
    }
    EXPECT_EQ(steps, 45);
}

// The pattern's name ends before the head's outline crosses its row: a longer one ends in "…".
TEST_F(DrumPainter, ALongPatternNameEndsInAnEllipsisBeforeTheHead) {
    const std::string dots = "\xE2\x80\xA6";
    // Measured at 13 points with the frame's current font; the width is only comparable if the
    // painter draws the name with the same font and size.
    auto width = [](const std::string& s) { return ImGui::GetFont()->CalcTextSizeA(13.0f, FLT_MAX, 0.0f, s.c_str()).x; };
    for (const std::string& name : {std::string("Maqsum"),
                                   std::string("Maqsum for the opening, with rolls on every fourth bar and a long break")}) {
        DarbukaEditorState e = editor();
        e.pattern.name = name;
        const Painted p = paint(e);
        const Shape* text = p.shapes.find("drum.pattern_name");
        ASSERT_NE(text, nullptr);
        // Where the head's outline (138 x 46 around the head's centre) crosses the row's foot.
        const float row_foot = text->points[0].y + 13.0f, dy = (row_foot - kHead.y) / 46.0f;
        // Ellipse equation solved for the left edge: a row foot at y 82 gives dy = -0.5 and x =
        // 500 - 138 * 0.866, about 380.5. A foot more than 46 from the head's centre would give
        // NaN, and the comparison below would fail.
        const float outline_x = kHead.x - 138.0f * std::sqrt(1.0f - dy * dy);
        EXPECT_LE(text->points[0].x + width(text->text), outline_x) << name;
        // Which branch applies is decided by measuring, so a different font may move a name from
        // one to the other without breaking the test.
        if (width(name) <= outline_x - text->points[0].x) {
            EXPECT_EQ(text->text, name);
        } else {
            ASSERT_GT(text->text.size(), dots.size());
            EXPECT_EQ(text->text.substr(text->text.size() - dots.size()), dots);
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the kept text is a true prefix of the name.
            EXPECT_EQ(name.rfind(text->text.substr(0, text->text.size() - dots.size()), 0), 0u);
        }
    }
}

// The zone that lights under the pointer, the stroke the tooltip names and the stroke a press
// plays are one and the same, everywhere on the head.
TEST_F(DrumPainter, WhatLightsAndIsNamedIsWhatAPressThereStrikes) {
    // Indexed by stroke number, so the order must match the stroke values 0 to 4; the letters
    // complete the shape names.
    static const char* const letters[kStrokeCount] = {"D", "T", "K", "S", "R"};
    auto check = [&](Point2 offset, std::uint8_t expected) {
        const Point2 at{kHead.x + offset.x, kHead.y + offset.y};
        DarbukaEditorState e = editor();
        const Painted p = paint(e, at);
        // The press is resolved against the centre that was just painted, as a shaking head would
        // otherwise be hit in a different place from where it is seen.
        const auto press = head_stroke_at(at, p.head);
        const std::uint8_t played = press ? press->stroke : kNoStroke;
        EXPECT_EQ(played, expected) << offset.x << "," << offset.y;
        EXPECT_EQ(e.hover_stroke, played) << offset.x << "," << offset.y;
        for (std::uint8_t s = 0; s < kStrokeCount; ++s) {
            const Shape* zone = p.shapes.find(std::string("drum.zone.") + letters[s]);
            ASSERT_NE(zone, nullptr);
            // The limit of 60 separates idle zones, such as Doum at alpha 38 and Tek at 45, from a
            // hovered one, such as Slap at 90. The state is new for each point, so no flash can
            // light a zone.
            EXPECT_EQ(zone->colour.a > 60, s == played) << "zone " << letters[s] << " at " << offset.x << "," << offset.y;
        }
    };
    struct Case {
        Point2 offset;
        std::uint8_t stroke;
    };
    // Neighbouring cases pin the borders: Slap begins between 5 and 6 below the centre, and the
    // head still answers at 1.04 times its radius of 138 but not at 1.06.
    const Case cases[] = {
        {{0, 0}, 0},       {{50, 0}, 0},      {{0, 5}, 0},    {{0, 6}, 3},    {{0, 10}, 3},  {{0, 22}, 3},
        {{0, 26}, 3},      {{40, 8}, 0},      {{-40, 8}, 0},  {{30, -33}, 4}, {{-30, -33}, 4},
        {{20, -38}, 4},    {{0, -30}, 4},     {{99, 0}, 1},   {{70, 0}, 1},   {{-99, 10}, 2},
        {{-70, 0}, 2},     {{0, 40}, 0},      {{20, 25}, 0},  {{138 * 1.04f, 0}, 1},
        {{138 * 1.06f, 0}, kNoStroke},        {{0, 60}, kNoStroke},
    };
    for (const Case& c : cases) check(c.offset, c.stroke);
    // And over the whole head, every 2 points.
    for (float dy = -50; dy <= 50; dy += 2)
        for (float dx = -148; dx <= 148; dx += 2) {
            // The grid reaches past the head on all sides, so agreement on "no stroke" is tested
            // too. It compares the two lookups without painting.
            const Point2 at{kHead.x + dx, kHead.y + dy};
            const auto press = head_stroke_at(at, kHead);
            ASSERT_EQ(zone_at(at, kHead), press ? press->stroke : kNoStroke) << dx << "," << dy;
        }
}

TEST_F(DrumPainter, TheHoveredZoneIsTheOneLitAndTheFlashOutshinesIt) {
    DarbukaEditorState e = editor();
    Painted p = paint(e, Point2{kHead.x, kHead.y + 10.0f});  // where Slap lies inside Doum
    EXPECT_EQ(e.hover_stroke, 3);
    EXPECT_EQ(drum_tooltip_text(e.hover_stroke), "Click or press hotkey to play Slap / Pa (Muffled)");
    EXPECT_EQ(p.shapes.find("drum.zone.S")->colour, (Rgba{245, 175, 45, 90}));
    EXPECT_EQ(p.shapes.find("drum.zone.D")->colour, (Rgba{240, 70, 50, 38}));
    EXPECT_TRUE(p.shapes.has_text("DOUM [D]"));
    EXPECT_TRUE(p.shapes.has_text("ROLL [R]"));

    e.record_hit_feedback(1, 0, 0, 100.0);
    // Painted 0.1 seconds after the hit, the flash lifts Tek to alpha 210; by 0.3 seconds it is
    // back at its idle 45. The flash changes alpha only, not the hue.
    p = paint(e, std::nullopt, 100.1);
    EXPECT_EQ(e.hover_stroke, kNoStroke);
    EXPECT_EQ(p.shapes.find("drum.zone.T")->colour, (Rgba{50, 195, 245, 210}));
    p = paint(e, std::nullopt, 100.3);
    EXPECT_EQ(p.shapes.find("drum.zone.T")->colour, (Rgba{50, 195, 245, 45}));
}

TEST_F(DrumPainter, GeometryFollowsTheCanvasAndTheHeadShakes) {
    DarbukaEditorState e = editor();
    Painted p = paint(e);
    EXPECT_EQ(p.head, kHead);
    EXPECT_EQ(e.drum_head, kHead);
    e.record_hit_feedback(0, 0, 0, 100.0);
    p = paint(e, std::nullopt, 100.0);
    // No time has passed since the hit, so the whole Doum shake of 8 shows in the returned centre.
    EXPECT_FLOAT_EQ(p.head.y, kHead.y + 8.0f);
    EXPECT_EQ(e.drum_head, kHead);  // the resting place stays
    // The rim does not shake.
    const Shape* rim = p.shapes.find("drum.rim");
    ASSERT_NE(rim, nullptr);
    EXPECT_NEAR(rim->points[0].y, kCanvas.y0 + 63.0f, 1e-3f);
    EXPECT_NEAR(rim->points[0].x, kHead.x + 143.0f, 1e-3f);
}

TEST_F(DrumPainter, FamiliesShowTheirRimLugsAndDetails) {
    struct Case {
        DarbukaType type;
        std::size_t lugs;
        std::size_t ridges;
        Rgba rim;
        float rim_width;
    };
    // Lugs and ridges are counted by shape name, so a family without them must add no such shape
    // at all.
    const Case cases[] = {
        {DarbukaType::EgyptianCastAluminum, 6, 0, {195, 210, 225, 255}, 6.0f},
        {DarbukaType::TurkishHammered, 8, 0, {230, 155, 90, 255}, 3.0f},
        {DarbukaType::ClayCeramic, 0, 6, {175, 95, 65, 255}, 4.5f},
        {DarbukaType::VintageArabian, 0, 0, {225, 195, 105, 255}, 5.0f},
    };
    for (const Case& c : cases) {
        DarbukaEditorState e = editor(c.type);
        const Painted p = paint(e);
        EXPECT_EQ(p.shapes.all("drum.lug").size(), c.lugs);
        EXPECT_EQ(p.shapes.all("drum.ridge").size(), c.ridges);
        EXPECT_EQ(p.shapes.find("drum.rim")->colour, c.rim);
        EXPECT_FLOAT_EQ(p.shapes.find("drum.rim")->thickness, c.rim_width);
        EXPECT_EQ(p.shapes.find("drum.rim")->points.size(), 36u);
    }
}

TEST_F(DrumPainter, PicturesAreUsedOnlyWhileSwitchedOnAndPresent) {
    // Only the addresses matter: they stand as texture handles that the shape list passes on, and
    // the values are not read here.
    static int shell_tex = 0, mylar_tex = 0, fish_tex = 0;
    DarbukaEditorState e = editor(DarbukaType::EgyptianCastAluminum);
    e.textures[std::size_t(DrumTexture::EgyptianShell)] = &shell_tex;
    e.textures[std::size_t(DrumTexture::MylarHead)] = &mylar_tex;
    e.textures[std::size_t(DrumTexture::FishHead)] = &fish_tex;

    Painted p = paint(e);
    EXPECT_EQ(p.shapes.find("drum.body")->kind, ShapeKind::TexturedTriangles);
    EXPECT_EQ(p.shapes.find("drum.body")->texture, &shell_tex);
    // The body is a grid of 22 rings by 20 segments, each quad split into two triangles of three
    // points: 2640 in all. The head is a fan of 36 triangles.
    EXPECT_EQ(p.shapes.find("drum.body")->points.size(), 22u * 20u * 6u);
    EXPECT_EQ(p.shapes.find("drum.head")->texture, &mylar_tex);
    EXPECT_EQ(p.shapes.find("drum.head")->points.size(), 36u * 3u);
    EXPECT_EQ(p.shapes.find("drum.head")->colours[1], (Rgba{235, 240, 248, 255}));

    e.pbr_enabled = false;  // the pictures stay loaded but the drum is drawn flat
    p = paint(e);
    EXPECT_EQ(p.shapes.find("drum.body")->kind, ShapeKind::Triangles);
    EXPECT_EQ(p.shapes.find("drum.head")->kind, ShapeKind::ConvexPoly);
    EXPECT_EQ(p.shapes.find("drum.head")->colour, (Rgba{215, 225, 235, 255}));

    e.pbr_enabled = true;
    e.darbuka_type = DarbukaType::ClayCeramic;  // no clay shell picture: its body is flat, its head not
    p = paint(e);
    EXPECT_EQ(p.shapes.find("drum.body")->kind, ShapeKind::Triangles);
    EXPECT_EQ(p.shapes.find("drum.head")->texture, &fish_tex);
    EXPECT_EQ(p.shapes.find("drum.head")->colours[1], (Rgba{220, 205, 180, 255}));
    // With the fish skin picture in use, no separate fibre shapes are added on top of it.
    EXPECT_EQ(p.shapes.find("drum.head_fibre"), nullptr);
}

TEST(DrumBodyColour, HeatWarmsOnlyTheClayAndEngravingOnlyMarksFlatBrass) {
    // With a height of 225 and 22 rings, each ring is about 10.2 tall, so ring 3 starts 3 * 225 /
    // 22 = 30.7 below this point.
    const Point2 top{500.0f, 121.0f};
    const float H = 225.0f;
    auto colour = [&](DarbukaType t, float heat, bool textured, int ring = 10, int seg = 18) {
        return drum_body_quad_colour(t, heat, textured, ring, seg, top, H);
    };
    for (bool textured : {false, true}) {
        // Heat at or below 20 leaves the clay unchanged, so 12 must match 20 exactly. Warming has
        // to work on the picture's tint as well as on flat clay.
        const Rgba cool = colour(DarbukaType::ClayCeramic, 20.0f, textured, 10, 10);
        EXPECT_EQ(colour(DarbukaType::ClayCeramic, 12.0f, textured, 10, 10), cool);
        const Rgba warm = colour(DarbukaType::ClayCeramic, 45.0f, textured, 10, 10);
        EXPECT_GT(warm.r, cool.r);
        EXPECT_GT(warm.g, cool.g);
        EXPECT_LT(warm.b, cool.b);
        EXPECT_EQ(colour(DarbukaType::EgyptianCastAluminum, 45.0f, textured),
                  colour(DarbukaType::EgyptianCastAluminum, 20.0f, textured));
    }
    // Dividing by red cancels overall brightness, so rings and segments that are lit differently
    // can still be compared by hue.
    auto blue_to_red = [](Rgba c) { return float(c.b) / float(c.r); };
    // Ring 3 starts 30.7 points below the body's top, inside the first engraved band: less blue.
    const Rgba band = colour(DarbukaType::VintageArabian, 26.0f, false, 3, 1);
    // Ring 2 starts 20.5 below the top, above the band. Segment 1 is used for both rings because
    // it is not a multiple of three and so carries no glint.
    const Rgba plain = colour(DarbukaType::VintageArabian, 26.0f, false, 2, 1);
    EXPECT_LT(blue_to_red(band), 0.75f * blue_to_red(plain));
    // Every third segment of a band catches the light.
    const Rgba glint = colour(DarbukaType::VintageArabian, 26.0f, false, 3, 3);
    const Rgba next = colour(DarbukaType::VintageArabian, 26.0f, false, 3, 4);
    EXPECT_LT(blue_to_red(glint), 0.8f * blue_to_red(next));
    // On the picture the grey carries no band.
    const Rgba grey = colour(DarbukaType::VintageArabian, 26.0f, true, 3, 1);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    // A flat quad in shade keeps its material's cast: aluminium is blue-grey.
    const Rgba shade = colour(DarbukaType::EgyptianCastAluminum, 26.0f, false);
    EXPECT_GT(shade.b, shade.r);
    EXPECT_GT(shade.r, 15);
}

}  // namespace
