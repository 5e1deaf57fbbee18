// The flute's 3D view: the model from its numbers, the keys where the camera puts them, pressing
// keys and the body as a user does, the camera gestures, the air column and the captions.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <variant>

#include "audio/flute_model.h"
#include "audio/render.h"
#include "common/signal_analysis.h"
#include "ui/app_harness.h"
#include "ui/flute/flute_view3d.h"
#include "ui/winds/wind_note_grid.h"

namespace {

using namespace uitest;
using namespace lyrabox::ui::flute;
namespace m3 = lyrabox::ui::mesh3d;

TEST(FluteModel, MeshesFollowTheirPrimitives) {
    const FluteDimensions d{760.0f, 13.5f};
    const FluteMeshes m = build_flute_meshes(d, 0, {});
    struct Count {
        const m3::Mesh* mesh;
        std::size_t vertices, triangles;
    } counts[] = {
        {&m.body, 8 * 18 + 2, 18 + 5 * 36 + 18},     // two tips, five bands
        {&m.lip_plate, 32 + 2, 64},                    // one capped lathe of 16 segments
        {&m.bands, 4 * (32 + 2), 4 * 64},              // four capped rings of 16
        {&m.mechanism, 2 * 16 + 12 * 12 + 7 * 30 + 2 * 20, 2 * 16 + 12 * 12 + 7 * 56 + 2 * 20},
    };
    for (const Count& c : counts) {
        EXPECT_EQ(c.mesh->vertices.size(), c.vertices);
        EXPECT_EQ(c.mesh->triangles.size(), c.triangles);
        EXPECT_TRUE(c.mesh->indices_valid());
    }
    // The body's profile: its widest ring is R, its tips close on the axis at -L/2 and L/2.
    float lo = 0, hi = 0, widest = 0;
    for (const m3::Vec3& v : m.body.vertices) {
        lo = std::min(lo, v.x);
        hi = std::max(hi, v.x);
        widest = std::max(widest, std::hypot(v.y, v.z));
    }
    EXPECT_FLOAT_EQ(lo, -380.0f);
    EXPECT_FLOAT_EQ(hi, 380.0f);
    EXPECT_NEAR(widest, 13.5f, 1e-4);
}

TEST(FluteModel, ClosedKeysSinkTheirCupsAndLevers) {
    const FluteDimensions d{760.0f, 13.5f};
    std::array<bool, kFluteKeyCount> closed{};
    const FluteMeshes open = build_flute_meshes(d, 0, closed);
    closed[kL2] = closed[kGSharp] = closed[kBThumb] = true;
    const FluteMeshes shut = build_flute_meshes(d, 0, closed);
    const std::size_t cups = 2 * 16 + 12 * 12, cup = 30, gsharp = cups + 7 * cup, thumb = gsharp + 20;
    auto dy = [&](std::size_t i) { return shut.mechanism.vertices[i].y - open.mechanism.vertices[i].y; };
    EXPECT_FLOAT_EQ(dy(cups), 0.0f);                    // L1 stays
    EXPECT_NEAR(dy(cups + cup), -0.14f * 13.5f, 1e-4);  // L2 sinks by 0.14 R
    EXPECT_NEAR(dy(gsharp), -0.12f * 13.5f, 1e-4);      // the G# lever goes down
    EXPECT_NEAR(dy(thumb), 0.12f * 13.5f, 1e-4);        // the thumb lever goes up
    // The plateau system has smaller cups.
    const FluteMeshes plateau = build_flute_meshes(d, 1, {});
    EXPECT_NEAR(std::fabs(plateau.mechanism.vertices[cups].z), 0.42f * 13.5f, 1e-3);
    EXPECT_NEAR(std::fabs(open.mechanism.vertices[cups].z), 0.48f * 13.5f, 1e-3);
}

TEST(FluteModel, DimensionsFollowTheType) {
    const struct {
        std::uint8_t type;
        float width, length, radius;
    } cases[] = {
        {10, 500, 430, 16.875f},             // hyperbass: g 1.25 capped at width - 70
        {2, 1000, 760, 13.5f},               // concert flute
        {0, 1000, 608, 10.125f},             // piccolo: g 0.8, bore held to 0.75
        {14, 1000, 760 * 54.5f / 67, 13.5f * 21 / 19},  // shakuhachi
    };
    for (const auto& c : cases) {
        const FluteDimensions d = flute_view_dimensions(c.type, c.width);
        EXPECT_NEAR(d.length, c.length, 1e-3) << int(c.type);
        EXPECT_NEAR(d.radius, c.radius, 1e-4) << int(c.type);
    }
    EXPECT_FLOAT_EQ(air_column_end({}), -0.1f);
    std::array<bool, kFluteKeyCount> k{};
    k[kL3] = true;
    EXPECT_FLOAT_EQ(air_column_end(k), 0.05f);
    k[kCFoot] = true;
    EXPECT_FLOAT_EQ(air_column_end(k), 0.495f);
}

// The view in a harness, on the Device tab.
class FluteView : public ::testing::Test {
protected:
    void SetUp() override {
        h.app->workspace = Workspace::Flute;
        h.app->flute_editor.auto_rotate = false;  // keys stay where the test aims
        h.frame();
        auto r = h.probe("flute.view");
        ASSERT_TRUE(r);
        area = {r->min.x, r->min.y, r->max.x, r->max.y};
        h.frame();
        h.sink->log.clear();
    }
    ImVec2 key_point(std::size_t index) {
        const FluteEditorState& s = h.app->flute_editor;
        const FluteDimensions d = flute_view_dimensions(s.flute_type, area.width());
        for (const FluteViewKey& k : flute_key_labels()) {
            if (k.index != index) continue;
            const Point2 p = m3::project_point(flute_view_camera(s, area, d), flute_key_point(k, d));
            return ImVec2(p.x, p.y);
        }
        return ImVec2();
    }
    FluteEditorState& s() { return h.app->flute_editor; }
    AppHarness h;
    Rect2 area;
};

TEST_F(FluteView, PressingAKeyPlaysItsFingeringAndReleasingStopsOnlyThatNote) {
    const ImVec2 l2 = key_point(kL2);
    h.move_to(l2);
    h.press_at(l2);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOn 69 105"});
    EXPECT_TRUE(s().keys_closed[kL2]);
    EXPECT_EQ(s().flash_key, 69);
    h.frame();
    h.frame();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});
    EXPECT_EQ(flute_note_caption(s()), "Playing: A4 (MIDI 69)");
    h.release();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOff 69"});
    EXPECT_FALSE(s().keys_closed[kL2]);

    // G# does not change the fingering but still closes its lever.
    const ImVec2 gs = key_point(kGSharp);
    h.move_to(gs);
    h.press_at(gs);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOn 73 105"});
    EXPECT_TRUE(s().keys_closed[kGSharp]);
    h.release();
    h.sink->log.clear();
}

TEST_F(FluteView, PressingTheBodyBlowsTheFingeringAndADragStopsIt) {
    const ImVec2 body(area.x0 + 60.0f, area.y1 - 40.0f);  // the canvas, away from every key
    h.move_to(body);
    h.press_at(body);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOn 73 100"});
    EXPECT_TRUE(s().view_note_on);
    const float yaw = s().camera_yaw;
    h.drag_to(ImVec2(body.x + 80.0f, body.y), 8);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOff 73"});
    EXPECT_FALSE(s().view_note_on);
    EXPECT_GT(s().camera_yaw, yaw);  // orbited
    EXPECT_FALSE(s().auto_rotate);
    h.release();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});
}

TEST_F(FluteView, ShiftDragPansWithinItsReachAndLeavesTheSpinAlone) {
    s().auto_rotate = true;
    const ImVec2 from(area.x0 + 60.0f, area.y1 - 40.0f);
    h.move_to(from);
    h.io().KeyShift = true;
    h.press_at(from);
    h.drag_to(ImVec2(from.x + 900.0f, from.y - 400.0f), 10);
    h.release();
    h.io().KeyShift = false;
    EXPECT_TRUE(s().auto_rotate);
    EXPECT_FLOAT_EQ(s().camera_pan.x, 0.35f * area.width());
    EXPECT_FLOAT_EQ(s().camera_pan.y, -87.5f);
    s().auto_rotate = false;

    // The wheel zooms and stops at its ends; Reset View restores
    // the camera but not the spin.
    h.wheel_at(ImVec2(area.x0 + 50.0f, area.y0 + 50.0f), 100.0f);
    EXPECT_FLOAT_EQ(s().camera_zoom, 2.2f);
    ASSERT_TRUE(h.click("flute.bar.reset"));
    EXPECT_FLOAT_EQ(s().camera_yaw, 0.45f);
    EXPECT_FLOAT_EQ(s().camera_pitch, -0.14f);
    EXPECT_EQ(s().camera_pan, (Point2{}));
    EXPECT_FLOAT_EQ(s().camera_zoom, 1.0f);
    EXPECT_FALSE(s().auto_rotate);
}

TEST_F(FluteView, RipplesAgeOnlyWhileTheViewIsShown) {
    s().flash(70, {300, 100}, h.clock);
    h.frame();
    const float r = s().ripples.back().radius;
    EXPECT_GT(r, 8.0f);
    s().show_faceplate = true;
    for (int i = 0; i < 5; ++i) h.frame();
    EXPECT_FLOAT_EQ(s().ripples.back().radius, r);
}

// The view's frame on its own, with the pointer state made up.
struct Frame {
    testkit::HeadlessImGui gui;
    Recorder sink;
    winds::ViewInput in;
    Frame() { in.area = {0, 0, 1000, 250}; }
    ShapeList run(FluteEditorState& s, float dt = 1.0f / 60.0f) {
        ShapeList out;
        gui.frame([&] { out = flute_view_frame(s, in, sink, 1.0, dt); });
        return out;
    }
};

// The embouchure hole lies on the lip plate, which stands on the tube and is drawn over it, from
// every side the camera can see the plate's top.
TEST(FluteViewFrame, TheEmbouchureHoleSitsOnTheVisibleLipPlate) {
    Frame f;
    auto inside = [](Point2 p, const std::vector<Point2>& tris) {
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Point2 a = tris[i], b = tris[i + 1], c = tris[i + 2];
            const float d1 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
            const float d2 = (p.x - c.x) * (b.y - c.y) - (b.x - c.x) * (p.y - c.y);
            const float d3 = (p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y);
            const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) return true;
        }
        return false;
    };
    // The plate stands above the tube.
    const FluteDimensions d{760.0f, 13.5f};
    float top = 0.0f;
    for (const auto& v : build_flute_meshes(d, 0, {}).lip_plate.vertices) top = std::max(top, v.y);
    EXPECT_GT(top, 1.25f * d.radius);
    for (float yaw : {0.45f, 1.2f, 2.6f, -0.8f, 3.6f})
        for (float pitch : {-0.14f, -0.6f, -0.9f, 0.0f}) {
            FluteEditorState s = new_flute_editor_state(0.0);
            s.auto_rotate = false;
            s.camera_yaw = yaw;
            s.camera_pitch = pitch;
            const ShapeList out = f.run(s);
            const Shape* hole = nullptr;
            const Shape* under = nullptr;  // the last mesh drawn before the hole
            int meshes_before = 0;
            for (const Shape& sh : out.shapes) {
                if (sh.tag == "embouchure") {
                    hole = &sh;
                    break;
                }
                if (sh.tag == "mesh") {
                    under = &sh;
                    ++meshes_before;
                }
            }
            ASSERT_NE(hole, nullptr) << yaw << " " << pitch;
            ASSERT_NE(under, nullptr);
            EXPECT_EQ(meshes_before, 4) << yaw << " " << pitch;
            EXPECT_LE(under->points.size(), 3u * 64u) << "the plate is drawn last, over the tube";
            for (const Point2& p : hole->points) EXPECT_TRUE(inside(p, under->points)) << yaw << " " << pitch;
        }
}

TEST(FluteViewFrame, AirColumnSpinThemeAndCaptions) {
    Frame f;
    FluteEditorState s = new_flute_editor_state(0.0);
    ShapeList idle = f.run(s);
    EXPECT_TRUE(idle.all("air.wave").empty());
    EXPECT_TRUE(idle.has_text("Fingering: C#5 (MIDI 73)"));
    EXPECT_TRUE(idle.has_text("Type: Concert Flute (C Benchmark) | Material: Sterling Silver (12.0 kHz) | Keywork: French "
                              "Open-Hole (Microtonal / Slides)"));
    EXPECT_EQ(idle.find("canvas")->colour, (Rgba{22, 24, 28, 255}));

    s.breath_on = true;  // blowing at the rest pressure 0.75 sounds
    const float yaw = s.camera_yaw;
    ShapeList blowing = f.run(s, 0.1f);
    EXPECT_NEAR(s.camera_yaw, yaw + 0.035f, 1e-6);
    ASSERT_EQ(blowing.all("air.wave").size(), 88u);
    EXPECT_EQ(blowing.find("air.wave")->colour, (Rgba{80, 210, 255, 120}));
    EXPECT_EQ(blowing.all("air.jet").size(), 6u);
    s.overblow_on = true;
    EXPECT_EQ(f.run(s).find("air.wave")->colour, (Rgba{255, 200, 70, 120}));

    s.view_material = 7;  // read as the last theme
    EXPECT_EQ(f.run(s).find("canvas")->colour, (Rgba{18, 20, 24, 255}));
    EXPECT_EQ(flute_view_material(7).name, "Platinum Obsidian");

    s.key_system = 1;
    s.flute_type = 14;
    s.material = 4;
    EXPECT_TRUE(f.run(s).has_text("Type: Shakuhachi (Japan / 1.8 Shakus) | Material: Natural Aged Bamboo (7.0 kHz) | "
                                  "Keywork: Plateau Closed-Hole (Solid Pads)"));
}

// The view names the fingering in the register it sounds; it sends the fingering once, and the
// engine alone adds the overblown register and the type's transposition.
TEST(FluteViewFrame, EveryTypeSoundsTheNoteItNamesInBothRegisters) {
    Frame f;
    for (std::uint8_t type = 0; type < lyrabox::ui::flute::kFluteTypeCount; ++type) {
        std::set<int> sounding;
        for (bool overblow : {false, true}) {
            for (const FluteViewKey& key : flute_key_labels()) {
                FluteEditorState s = new_flute_editor_state(0.0);
                s.flute_type = type;
                s.overblow_on = overblow;
                s.auto_rotate = false;
                const FluteDimensions d = flute_view_dimensions(type, 1000.0f);
                const Point2 p = m3::project_point(flute_view_camera(s, f.in.area, d), flute_key_point(key, d));
                f.in.pointer = p;
                f.in.primary_pressed = f.in.primary_held = true;
                f.sink.log.clear();
                f.sink.sent.clear();
                const ShapeList shapes = f.run(s);
                f.in.primary_pressed = f.in.primary_held = false;
                ASSERT_EQ(f.sink.sent.size(), 1u) << int(type) << " " << key.label;
                const auto* on = std::get_if<lyrabox::cmd::FluteNoteOn>(&f.sink.sent[0]);
                ASSERT_TRUE(on) << int(type) << " " << key.label;
                const int named = s.fingering_note();
                EXPECT_TRUE(shapes.has_text("Playing: " + winds::key_name(std::uint8_t(named)) + " (MIDI " +
                                            std::to_string(named) + ")"))
                    << int(type) << " " << key.label;
                EXPECT_EQ(on->note, flute_fingering_note(s.keys_closed, false, type)) << int(type) << " " << key.label;

                // The engine plays the note sent, in the register the editor switched.
                lyrabox::FluteModel engine(44100.0f);
                engine.set_type(type);
                engine.overblow(overblow);
                engine.note_on(on->note, on->velocity);
                const lyrabox::FluteVoice* v = nullptr;
                for (int i = 0; i < lyrabox::kFluteVoiceCount; ++i)
                    if (engine.voice(i).active) v = &engine.voice(i);
                ASSERT_TRUE(v) << int(type) << " " << key.label;
                const int played = named + lyrabox::kFluteTypes[type].transposition;
                // The engine's overblown register: 2:1, the closed pan pipe 3:1, none on the ocarina
                // (measured below).
                const double ratio = !v->overblow ? 1.0 : type == lyrabox::kFlutePanFlute ? 3.0 : type == lyrabox::kFluteOcarina ? 1.0 : 2.0;
                const double base_cents = 1200.0 * std::log2(double(v->base_freq) / 440.0) + 6900.0;
                const double register_cents = 1200.0 * std::log2(ratio);
                EXPECT_NEAR(base_cents + register_cents, 100.0 * played, 3.0) << int(type) << " " << key.label;
                // Inside the engine's range, and no fingering folded onto another.
                EXPECT_GE(played, 12) << int(type);
                EXPECT_LE(played, 127) << int(type);
                sounding.insert(played);
            }
        }
        // Nine single-key fingerings in two registers (72 is in both, the ocarina has one register).
        EXPECT_EQ(sounding.size(), type == lyrabox::kFluteOcarina ? 9u : (type == lyrabox::kFlutePanFlute ? 18u : 17u))
            << int(type);
    }
}

// What the engine plays, measured: the overblown L1 on the concert flute is B5 (987.8 Hz), not the
// octave above; the pan pipe overblows to the twelfth, the ocarina not at all.
TEST(FluteViewFrame, TheOverblownFingeringSoundsAtTheNamedPitch) {
    for (std::uint8_t type : {std::uint8_t(2), lyrabox::kFlutePanFlute, lyrabox::kFluteOcarina}) {
        for (bool overblow : {false, true}) {
            FluteEditorState s = new_flute_editor_state(0.0);
            s.flute_type = type;
            s.overblow_on = overblow;
            s.keys_closed[kL1] = true;
            lyrabox::OfflineEngine e = lyrabox::make_offline_engine(48000.0f);
            e.commands.send(lyrabox::cmd::FluteEnable{true});
            e.commands.send(lyrabox::cmd::FluteSetType{type});
            e.commands.send(lyrabox::cmd::FluteOverblow{overblow});
            e.commands.send(lyrabox::cmd::FluteNoteOn{s.played_key(), 100});
            const std::vector<float> out = lyrabox::render_offline(*e.state, 48000 / 2);
            std::vector<float> left(out.size() / 2);
            for (std::size_t i = 0; i < left.size(); ++i) left[i] = out[2 * i];
            const double want =
                440.0 * std::exp2((s.fingering_note() + lyrabox::kFluteTypes[type].transposition - 69) / 12.0);
            const double got = testkit::autocorr_pitch(left, 48000, want * 0.6, want * 1.6, 9600);
            EXPECT_NEAR(testkit::cents(got, want), 0.0, 25.0) << int(type) << (overblow ? " overblown" : "");
        }
    }
}

}  // namespace
