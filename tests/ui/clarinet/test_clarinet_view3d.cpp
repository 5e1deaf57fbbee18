// The clarinet's 3D view: the model from its numbers, the keys where the camera puts them,
// pressing keys and the body as a user does, the camera gestures, the overlay texts, and every
// member's fingering sounding the pitch the view names.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/render.h"
#include "common/signal_analysis.h"
#include "ui/app_harness.h"
#include "ui/clarinet/clarinet_engine.h"
#include "ui/clarinet/clarinet_view3d.h"

namespace {

using namespace uitest;
using namespace lyrabox::ui::clarinet;
namespace m3 = lyrabox::ui::mesh3d;

float max_y(const m3::Mesh& m, std::size_t from, std::size_t to) {
    float y = -1e9f;
    for (std::size_t i = from; i < to; ++i) y = std::max(y, m.vertices[i].y);
    return y;
}

TEST(ClarinetModel, MeshesFollowTheirPrimitives) {
    const ClarinetDimensions d{680.0f, 15.0f};
    const ClarinetMeshes m = build_clarinet_meshes(d, {});
    const struct {
        const m3::Mesh* mesh;
        std::size_t vertices, triangles;
    } counts[] = {
        {&m.body, 12 * 18, 11 * 36},
        {&m.mouthpiece, 5 * 18, 4 * 36},
        {&m.reed, 2 * 10, 20},
        {&m.rings, 5 * (36 + 2), 5 * (36 + 36)},  // four rings and the bell rim, capped
        {&m.bands, 2 * (28 + 2), 2 * (28 + 28)},
        {&m.keywork, 16 + 5 * 12 + 6 * (28 + 2) + 20 + 20, 16 + 5 * 12 + 6 * 56 + 20 + 20},
    };
    for (const auto& c : counts) {
        EXPECT_EQ(c.mesh->vertices.size(), c.vertices);
        EXPECT_EQ(c.mesh->triangles.size(), c.triangles);
        EXPECT_TRUE(c.mesh->indices_valid());
    }
    // The body runs from -L/2 to L/2 and flares to 1.92 R at the bell; the reed sits under the mouthpiece.
    float lo = 0, hi = 0, widest = 0;
    for (const m3::Vec3& v : m.body.vertices) {
        lo = std::min(lo, v.x);
        hi = std::max(hi, v.x);
        widest = std::max(widest, std::hypot(v.y, v.z));
    }
    EXPECT_FLOAT_EQ(lo, -340.0f);
    EXPECT_FLOAT_EQ(hi, 340.0f);
    EXPECT_NEAR(widest, 1.92f * 15.0f, 1e-3);
    EXPECT_NEAR(max_y(m.reed, 0, m.reed.vertices.size()), (0.16f * std::sin(0.4f * 3.1415927f) - 0.95f) * 15.0f, 1e-3);
    EXPECT_NEAR(m.mouthpiece.vertices.front().x, -0.506f * 680.0f, 1e-3);
}

TEST(ClarinetModel, ClosedKeysSinkTheirPadsAndLevers) {
    const ClarinetDimensions d{680.0f, 15.0f};
    std::array<bool, kClarinetKeyCount> closed{};
    const ClarinetMeshes open = build_clarinet_meshes(d, closed);
    closed[kRing3] = closed[kTwelfth] = closed[kLowE] = true;
    const ClarinetMeshes shut = build_clarinet_meshes(d, closed);
    const std::size_t pads = 16 + 5 * 12, pad = 30, twelfth = pads + 6 * pad, low_e = twelfth + 20;
    auto dy = [&](std::size_t i) { return shut.keywork.vertices[i].y - open.keywork.vertices[i].y; };
    EXPECT_FLOAT_EQ(dy(pads + pad), 0.0f);               // hole 2 stays
    EXPECT_NEAR(dy(pads + 2 * pad), -0.13f * 15.0f, 1e-4);  // hole 3's pad goes down
    EXPECT_NEAR(dy(twelfth), -0.16f * 15.0f, 1e-4);
    EXPECT_NEAR(dy(low_e), 0.1f * 15.0f, 1e-4);            // the Low E lever goes up
}

TEST(ClarinetModel, DimensionsFollowTheMember) {
    const struct {
        std::uint8_t family;
        float factor, width, length, radius;
    } cases[] = {
        {0, 0.78f, 1000, 530.4f, 13.5f},                   // bore held to 0.9
        {2, 53.0f / 67.0f, 1000, 680 * 53.0f / 67.0f, 15 * 14.0f / 14.65f},
        {4, 1.0f, 1000, 680, 15},
        {6, 80.0f / 67.0f, 470, 380, 15 * 15.2f / 14.65f},  // below about 478 points: width - 90
        {7, 1.2f, 480, 390, 15 * 16.0f / 14.65f},           // below about 489 points: width - 90
        {7, 1.2f, 500, 408, 15 * 16.0f / 14.65f},
        {11, 1.2f, 1000, 816, 19.5f},                       // bore held to 1.3
        {5, 71.0f / 67.0f, 400, 0.68f * 400 * 71.0f / 67.0f, 15 * 14.8f / 14.65f},  // never width - 90
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(clarinet_length_factor(c.family), c.factor, 1e-5) << int(c.family);
        const ClarinetDimensions d = clarinet_view_dimensions(c.family, c.width);
        EXPECT_NEAR(d.length, c.length, 1e-3) << int(c.family) << " " << c.width;
        EXPECT_NEAR(d.radius, c.radius, 1e-4) << int(c.family);
    }
}

// The view in a harness, on the Keywork page.
class ClarinetView : public ::testing::Test {
protected:
    void SetUp() override {
        h.app->workspace = Workspace::Clarinet;
        s().auto_rotate = false;  // keys stay where the test aims
        h.frame();
        auto r = h.probe("clarinet.view");
        ASSERT_TRUE(r);
        area = {r->min.x, r->min.y, r->max.x, r->max.y};
        h.frame();
        h.sink->log.clear();
    }
    ImVec2 key_point(std::size_t id) {
        const ClarinetDimensions d = clarinet_view_dimensions(s().family, area.width());
        for (const ClarinetViewKey& k : clarinet_key_labels()) {
            if (k.id != id) continue;
            const Point2 p = m3::project_point(clarinet_view_camera(s(), area, d), clarinet_key_point(k, d));
            return ImVec2(p.x, p.y);
        }
        return ImVec2();
    }
    void press(ImVec2 p) {
        h.move_to(p);
        h.press_at(p);
    }
    ClarinetEditorState& s() { return h.app->clarinet_editor; }
    AppHarness h;
    Rect2 area;
};

TEST_F(ClarinetView, PressingAHoleClosesItAndPlaysItsFingeringUntilLetGo) {
    const ImVec2 p = key_point(kRing3);
    press(p);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOn 59 105"});
    EXPECT_TRUE(s().keys_closed[kRing3]);
    ASSERT_FALSE(s().ripples.empty());
    EXPECT_EQ(s().ripples.back().center, (Point2{p.x, p.y}));
    for (int i = 0; i < 10; ++i) h.frame();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});
    h.release();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOff 59"});  // no all-notes-off
    EXPECT_FALSE(s().keys_closed[kRing3]);
    EXPECT_FALSE(s().view_note_on);
}

// The view names the fingering plus nineteen; the engine's open register key adds them, so the
// note goes out as the fingering alone.
TEST_F(ClarinetView, TheTwelfthKeyOpensTheRegisterOnceAndTheEngineRaisesItsNote) {
    const ImVec2 p = key_point(kTwelfth);
    press(p);
    for (int i = 0; i < 20; ++i) h.frame();
    EXPECT_EQ(h.sink->take_notes(), (std::vector<std::string>{"ClarinetRegister open", "ClarinetOn 67 105"}));
    EXPECT_EQ(s().fingering_note(), 86);
    h.release();
    EXPECT_EQ(h.sink->take_notes(), (std::vector<std::string>{"ClarinetRegister closed", "ClarinetOff 67"}));
    EXPECT_FALSE(s().register_key_open);
}

TEST_F(ClarinetView, ALeftPageLetsGoOfAHeldKey) {
    press(key_point(kRing1));
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOn 62 105"});
    s().view = ClarinetEditorTab::NoteEditor;
    h.frame();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOff 62"});
    EXPECT_FALSE(s().keys_closed[kRing1]);
    h.release();
}

TEST_F(ClarinetView, PressingTheBodyBlowsTheFingeringAndADragStopsIt) {
    const ImVec2 body(area.x0 + 60.0f, area.y1 - 40.0f);  // the canvas, away from every key
    press(body);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOn 67 100"});
    EXPECT_TRUE(s().view_note_on);
    const float yaw = s().camera_yaw;
    s().auto_rotate = true;
    h.drag_to(ImVec2(body.x + 80.0f, body.y), 8);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOff 67"});
    EXPECT_GT(s().camera_yaw, yaw);  // orbited
    EXPECT_FALSE(s().auto_rotate);
    h.release();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});

    // Shift pans within its reach and leaves the spin alone.
    s().auto_rotate = true;
    h.move_to(body);
    h.io().KeyShift = true;
    h.press_at(body);
    h.drag_to(ImVec2(body.x - 900.0f, body.y + 400.0f), 10);
    h.release();
    h.io().KeyShift = false;
    EXPECT_TRUE(s().auto_rotate);
    EXPECT_FLOAT_EQ(s().camera_pan.x, -0.35f * area.width());
    EXPECT_FLOAT_EQ(s().camera_pan.y, 87.5f);

    // The wheel zooms and stops at its ends; Reset View restores the camera.
    h.wheel_at(ImVec2(area.x0 + 50.0f, area.y0 + 50.0f), -100.0f);
    EXPECT_FLOAT_EQ(s().camera_zoom, 0.55f);
    ASSERT_TRUE(h.click("clarinet.bar.reset"));
    EXPECT_FLOAT_EQ(s().camera_yaw, 0.55f);
    EXPECT_FLOAT_EQ(s().camera_pitch, -0.1f);
    EXPECT_EQ(s().camera_pan, (Point2{}));
    EXPECT_FLOAT_EQ(s().camera_zoom, 1.0f);
}

TEST_F(ClarinetView, RingsAgeAndThoseOfAnAbsenceAreGone) {
    s().ripple(70, {300, 300});
    h.frame();
    EXPECT_GT(s().ripples.back().radius, 8.0f);
    for (int i = 0; i < 40; ++i) h.frame();  // life 1.8 a second: gone within 0.56 s
    EXPECT_TRUE(s().ripples.empty());
    for (int i = 0; i < 100; ++i) s().ripple(60, {300, 300});
    EXPECT_EQ(s().ripples.size(), ClarinetEditorState::kRippleLimit);
    h.app->workspace = Workspace::Playlist;
    h.frame({}, 1.0);
    h.app->workspace = Workspace::Clarinet;
    h.frame();
    EXPECT_TRUE(s().ripples.empty());
}

// The view's frame on its own, with the pointer state made up.
struct Frame {
    testkit::HeadlessImGui gui;
    Recorder sink;
    winds::ViewInput in;
    Frame() { in.area = {0, 0, 1000, 250}; }
    ShapeList run(ClarinetEditorState& s, float dt = 1.0f / 60.0f) {
        ShapeList out;
        gui.frame([&] { out = clarinet_view_frame(s, in, sink, dt); });
        return out;
    }
};

TEST(ClarinetViewFrame, OverlayTextsThemeSpinAndPulse) {
    Frame f;
    ClarinetEditorState s = default_clarinet_editor_state();
    ShapeList idle = f.run(s);
    EXPECT_EQ(idle.find("info.name")->text, "B\u266D Soprano (Benchmark) (B\u266D)");
    EXPECT_EQ(idle.find("info.zone")->text, "Acoustic Zone: ThroatTones");
    EXPECT_EQ(idle.find("info.zone")->colour, (Rgba{110, 210, 255, 255}));
    EXPECT_EQ(idle.find("info.register")->text, "Fundamental (1st Reg)");
    EXPECT_EQ(idle.find("fingering")->text, "Fingering: G4 (MIDI 67)");
    EXPECT_EQ(idle.find("canvas")->colour, (Rgba{26, 28, 34, 255}));
    EXPECT_EQ(idle.find("key_hole_light:T")->colour, (Rgba{255, 195, 80, 255}));
    EXPECT_FALSE(idle.find("pulse"));

    s.keys_closed[kThumb] = true;
    s.register_key_open = true;
    s.view_note_on = true;  // sounding: the mouthpiece pulses and the view turns
    const float yaw = s.camera_yaw;
    ShapeList playing = f.run(s, 0.1f);
    EXPECT_NEAR(s.camera_yaw, yaw + 0.035f, 1e-6);
    EXPECT_TRUE(playing.find("pulse"));
    EXPECT_EQ(playing.find("key_pad:T")->colour, (Rgba{70, 75, 85, 255}));
    EXPECT_EQ(playing.find("fingering")->text, "Fingering: C6 (MIDI 84)");
    EXPECT_EQ(playing.find("info.zone")->text, "Acoustic Zone: Clarion");
    EXPECT_EQ(playing.find("info.register")->colour, (Rgba{100, 255, 160, 255}));

    s.view_material = 7;  // read as the last theme
    EXPECT_EQ(f.run(s).find("canvas")->colour, (Rgba{42, 34, 28, 255}));
    EXPECT_EQ(clarinet_view_material(7).name, "Vintage Bakelite");

    // A long name widens the panel to the left: its texts never meet.
    s.family = 6;
    const ShapeList turkish = f.run(s);
    const Shape* panel = turkish.find("info.panel");
    const Shape* name = turkish.find("info.name");
    EXPECT_LE(name->points[0].x + text_size(name->text, 12.0f).x, panel->rect.x1 - 10.0f);
    const Shape* zone = turkish.find("info.zone");
    EXPECT_LT(zone->points[0].x + text_size(zone->text, 11.0f).x, turkish.find("info.register")->points[0].x);
    EXPECT_FLOAT_EQ(panel->rect.x1, 990.0f);
}

// The view names the written fingering in its register; it sends the fingering once, and the
// engine alone adds the register key's twelfth and the member's transposition.
TEST(ClarinetViewFrame, EveryMemberSoundsTheFingeringItNamesInEveryRegister) {
    Frame f;
    for (std::uint8_t family = 0; family < kClarinetFamilyTableSize; ++family) {
        for (bool latched : {false, true}) {  // the breath panel's register key
            for (const ClarinetViewKey& key : clarinet_key_labels()) {
                ClarinetEditorState s = default_clarinet_editor_state();
                s.family = family;
                s.auto_rotate = false;
                s.register_key_toggle = s.register_key_open = latched;
                const ClarinetDimensions d = clarinet_view_dimensions(family, 1000.0f);
                f.in.pointer = m3::project_point(clarinet_view_camera(s, f.in.area, d), clarinet_key_point(key, d));
                f.in.primary_pressed = f.in.primary_held = true;
                f.sink.sent.clear();
                const ShapeList shapes = f.run(s);
                f.in.primary_pressed = f.in.primary_held = false;
                const cmd::ClarinetNoteOn* on = nullptr;
                for (const AudioCommand& c : f.sink.sent)
                    if (auto* v = std::get_if<cmd::ClarinetNoteOn>(&c)) on = v;
                ASSERT_TRUE(on) << int(family) << " " << key.label;
                const int named = s.fingering_note();
                EXPECT_TRUE(shapes.has_text(clarinet_fingering_caption(std::uint8_t(named)))) << key.label;

                clarinettest::Engine engine;
                engine.apply({cmd::ClarinetSetInstrument{family}, cmd::ClarinetRegisterKey{latched}});
                engine.apply(f.sink.sent);
                ASSERT_TRUE(engine.model().voice(0).active);
                const int sounding = named + kClarinetFamilyTable[family].transposition;
                const double want = 440.0 * std::exp2((sounding - 69) / 12.0);
                // The twelfth as the bore overblows it (3:1) lies 2 cents above the tempered one.
                EXPECT_NEAR(1200.0 * std::log2(engine.model().voice(0).freq_target / want), 0.0, 3.0)
                    << int(family) << " " << key.label << (latched ? " latched" : "");
            }
        }
    }
}

// Measured through the engine: the 12th key over the open fingering names D6, which the B-flat
// soprano sounds as concert C6 (1046.5 Hz), not a twelfth above that.
TEST(ClarinetViewFrame, TheTwelfthKeySoundsTheNamedPitch) {
    Frame f;
    ClarinetEditorState s = default_clarinet_editor_state();
    s.auto_rotate = false;
    for (const ClarinetViewKey& key : clarinet_key_labels()) {
        if (key.id != kTwelfth) continue;
        const ClarinetDimensions d = clarinet_view_dimensions(s.family, 1000.0f);
        f.in.pointer = m3::project_point(clarinet_view_camera(s, f.in.area, d), clarinet_key_point(key, d));
    }
    f.in.primary_pressed = f.in.primary_held = true;
    f.run(s);
    EXPECT_EQ(s.fingering_note(), 86);
    lyrabox::OfflineEngine e = lyrabox::make_offline_engine(48000.0f);
    e.commands.send(cmd::ClarinetEnable{true});
    e.commands.send(cmd::ClarinetSetInstrument{s.family});
    e.commands.send(cmd::ClarinetBreath{1.0f, true});
    for (const AudioCommand& c : f.sink.sent) e.commands.send(c);
    const std::vector<float> out = lyrabox::render_offline(*e.state, 48000 / 2);
    std::vector<float> left(out.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = out[2 * i];
    const double got = testkit::autocorr_pitch(left, 48000, 600.0, 1800.0, 9600);
    EXPECT_NEAR(testkit::cents(got, 1046.5), 0.0, 50.0);
}

}  // namespace
