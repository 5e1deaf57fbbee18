// The clarinet editor's Keywork page as a user plays it: the engine start values, the pressure
// glide, the blow button, the register key against the engine, the sliders, the register
// triggers and the faceplate picture.
#include <gtest/gtest.h>

#include <set>

#include "ui/app_harness.h"
#include "ui/clarinet/clarinet_editor_window.h"
#include "ui/clarinet/clarinet_engine.h"
#include "ui/clarinet/clarinet_faceplate_picture.h"
#include "ui/clarinet/clarinet_panels.h"
#include "ui/clarinet/clarinet_view3d.h"

namespace {

using namespace uitest;
using namespace lyrabox::ui::clarinet;

std::size_t count_prefix(const std::vector<std::string>& log, const std::string& prefix) {
    return std::size_t(std::count_if(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

// Where the 3D view draws the 12th key's marker.
ImVec2 twelfth_key_point(AppHarness& h) {
    const ClarinetEditorState& s = h.app->clarinet_editor;
    auto r = h.probe("clarinet.view");
    EXPECT_TRUE(r);
    if (!r) return ImVec2();
    const Rect2 area{r->min.x, r->min.y, r->max.x, r->max.y};
    const ClarinetDimensions d = clarinet_view_dimensions(s.family, area.width());
    const Point2 p = lyrabox::ui::mesh3d::project_point(clarinet_view_camera(s, area, d),
                                                         clarinet_key_point(clarinet_key_labels()[0], d));
    return ImVec2(p.x, p.y);
}

class ClarinetKeywork : public ::testing::Test {
protected:
    void SetUp() override {
        h.app->workspace = Workspace::Clarinet;
        s().auto_rotate = false;  // keys stay where the test aims
        h.frame();
        engine.apply(h.sink->sent);  // the start values
        h.sink->log.clear();
        h.sink->sent.clear();
    }
    ImVec2 centre(const std::string& probe) {
        auto r = h.probe(probe);
        EXPECT_TRUE(r) << probe;
        return r ? r->centre() : ImVec2();
    }
    void hold(const std::string& probe, int frames) {
        const ImVec2 c = centre(probe);
        h.move_to(c);
        h.press_at(c);
        for (int i = 1; i < frames; ++i) h.frame();
    }
    // What the frames since the last call sent, into the engine.
    void play() {
        engine.apply(h.sink->sent);
        h.sink->sent.clear();
    }
    ClarinetEditorState& s() { return h.app->clarinet_editor; }
    AppHarness h;
    clarinettest::Engine engine;
};

TEST(ClarinetEngineStart, TheEditorsValuesReachTheEngineOnceWhenFirstShown) {
    AppHarness h;
    h.frame();
    EXPECT_EQ(count_prefix(h.sink->take_notes(), "ClarinetFamily"), 0u);  // not before it is shown
    h.app->workspace = Workspace::Clarinet;
    h.frame();
    std::vector<std::string> log = h.sink->take_notes();
    std::erase(log, "AllNotesOff");  // leaving the playlist
    EXPECT_EQ(log, (std::vector<std::string>{"ClarinetFamily 4", "ClarinetKeySystem 0", "ClarinetStyle 0",
                                             "ClarinetNasal 8.5", "ClarinetReed 0.9", "ClarinetChatter 1.1",
                                             "ClarinetMaster 1", "ClarinetRegister closed", "ClarinetBreath 0 off"}));
    // The tone values follow the style, which loads its own: the engine plays the editor's.
    clarinettest::Engine engine;
    engine.apply(h.sink->sent);
    EXPECT_FLOAT_EQ(engine.settings().nasal_formant, 8.5f);
    EXPECT_FLOAT_EQ(engine.settings().reed_stiffness, 0.9f);
    EXPECT_FLOAT_EQ(engine.settings().attack_chatter, 1.1f);
    h.app->workspace = Workspace::Playlist;
    h.frame();
    h.app->workspace = Workspace::Clarinet;
    h.frame();
    EXPECT_EQ(count_prefix(h.sink->take_notes(), "ClarinetFamily"), 0u);
}

TEST(ClarinetBreathGlide, ClosesItsShareOfTheGapEachFrameAndFramesCountAtMostATenth) {
    ClarinetEditorState s = default_clarinet_editor_state(10.0);
    EXPECT_FLOAT_EQ(clarinet_frame_time(s, 10.25), 0.1f);  // a long frame counts as 0.1 s
    EXPECT_FLOAT_EQ(clarinet_frame_time(s, 10.2), 0.0f);   // a clock going back: no time
    EXPECT_NEAR(clarinet_frame_time(s, 10.25), 0.05f, 1e-6);
    Recorder sink;
    s.breath_on = true;
    clarinet_breath_glide(s, 1.0f / 60.0f, sink);
    EXPECT_FLOAT_EQ(s.air_target, 1.0f);
    EXPECT_NEAR(s.air_pressure, 0.85f + 0.15f * 14.0f / 60.0f, 1e-6);
    clarinet_breath_glide(s, 0.1f, sink);  // 14 x 0.1 is more than the gap: it closes
    EXPECT_FLOAT_EQ(s.air_pressure, 1.0f);
    s.breath_on = false;
    clarinet_breath_glide(s, 1.0f / 60.0f, sink);
    EXPECT_FLOAT_EQ(s.air_target, 0.85f);
    EXPECT_NEAR(s.air_pressure, 1.0f - 0.15f * 6.0f / 60.0f, 1e-6);
    s.air_target = 0.5f;  // below the rest it stays
    clarinet_breath_glide(s, 0.0f, sink);
    EXPECT_FLOAT_EQ(s.air_target, 0.5f);
    EXPECT_EQ(count_prefix(sink.log, "ClarinetAir "), 4u);  // sent every time, changed or not
}

TEST_F(ClarinetKeywork, IdleFramesStillSendThePressure) {
    for (int i = 0; i < 5; ++i) h.frame();
    EXPECT_EQ(count_prefix(h.sink->log, "ClarinetAir 0.85"), 5u);
    h.app->workspace = Workspace::Playlist;
    h.frame();
    h.sink->log.clear();
    h.frame();
    EXPECT_EQ(count_prefix(h.sink->log, "ClarinetAir"), 0u);  // not while another workspace shows
}

TEST_F(ClarinetKeywork, BlowBlowsEveryHeldFrameAndItsReleaseLeavesTheEngineBreathOff) {
    hold("clarinet.blow", 20);
    EXPECT_TRUE(s().breath_on);
    EXPECT_EQ(count_prefix(h.sink->take_notes(), "ClarinetBreath 1 on"), 20u);
    play();
    EXPECT_TRUE(engine.settings().breath_on);
    EXPECT_GT(s().air_pressure, 0.99f);  // glided up while held
    h.release();
    h.frame();
    h.frame();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetBreath 0 off"});  // once, at the release
    play();
    EXPECT_FALSE(engine.settings().breath_on);
    EXPECT_FALSE(s().breath_on);
    EXPECT_LT(s().air_pressure, 1.0f);  // gliding back to the rest
}

// The register key's latch and the 12th key of the 3D view, in every order of a small table:
// afterwards the engine's register is what the breath panel shows.
TEST(ClarinetRegisterKey, TheToggleShowsTheEnginesStateAfterEveryKeySequence) {
    const struct {
        const char* steps;  // L: click the latch, K: press and release the 12th key
        bool open;
    } cases[] = {{"L", true}, {"K", false}, {"LK", true}, {"KL", true}, {"LL", false},
                 {"LKK", true}, {"KLK", true}, {"LKL", false}, {"KK", false}};
    for (const auto& c : cases) {
        AppHarness h;
        ClarinetEditorState& s = h.app->clarinet_editor;
        h.app->workspace = Workspace::Clarinet;
        s.auto_rotate = false;
        h.frame();
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 'L') {
                ASSERT_TRUE(h.click("clarinet.register"));
                continue;
            }
            const ImVec2 p = twelfth_key_point(h);
            h.move_to(p);
            h.press_at(p);
            EXPECT_TRUE(s.register_key_open) << c.steps;  // open while held
            h.frame();
            h.release();
        }
        clarinettest::Engine engine;
        engine.apply(h.sink->sent);
        EXPECT_EQ(engine.settings().register_key, c.open) << c.steps;
        EXPECT_EQ(s.register_key_open, c.open) << c.steps;
        EXPECT_EQ(clarinet_register_label(s).find("OPEN") != std::string::npos, c.open) << c.steps;
        EXPECT_FALSE(s.keys_closed[kTwelfth]) << c.steps;
    }
}

TEST_F(ClarinetKeywork, SlidersSendTheirValuesAndTheThresholdOnlyRecolours) {
    auto drag = [&](const std::string& probe, float dx) {
        auto r = h.probe(probe);
        ASSERT_TRUE(r) << probe;
        const ImVec2 mid = r->centre();
        h.move_to(mid);
        h.press_at(mid);
        h.drag_to(ImVec2(mid.x + dx, mid.y), 4);
        h.release();
    };
    h.sink->sent.clear();
    drag("clarinet_threshold", -400.0f);
    EXPECT_FLOAT_EQ(s().pressure_threshold, 0.05f);
    std::size_t pressures = 0;
    for (const AudioCommand& c : h.sink->sent) {
        if (auto* v = std::get_if<cmd::ClarinetSetAirPressure>(&c)) {
            EXPECT_FLOAT_EQ(v->value, 0.85f);  // the pressure again, never the threshold
            ++pressures;
        }
    }
    EXPECT_GT(pressures, 6u);  // one a frame, and one for each change
    drag("clarinet_master", 400.0f);
    EXPECT_EQ(h.sink->take_notes().back(), "ClarinetMaster 1.5");
    drag("clarinet_nasal", -400.0f);
    EXPECT_EQ(h.sink->take_notes().back(), "ClarinetNasal 0");
    drag("clarinet_reed", 400.0f);
    drag("clarinet_chatter", 400.0f);
    const auto log = h.sink->take_notes();
    EXPECT_NE(std::find(log.begin(), log.end(), "ClarinetReed 2"), log.end());
    EXPECT_EQ(log.back(), "ClarinetChatter 2");
    play();
    EXPECT_FLOAT_EQ(engine.settings().master_level, 1.5f);
    EXPECT_FLOAT_EQ(engine.settings().reed_stiffness, 2.0f);

    const struct {
        float p;
        Rgba colour;
    } meter[] = {{0.12f, {180, 120, 40, 255}}, {0.13f, {60, 210, 130, 255}}, {0.9f, {60, 210, 130, 255}},
                 {0.91f, {255, 120, 60, 255}}, {0.0f, {180, 120, 40, 255}}};
    for (const auto& m : meter) EXPECT_EQ(clarinet_meter_colour(m.p, 0.12f), m.colour) << m.p;
    EXPECT_FLOAT_EQ(clarinet_meter_shapes({0, 0, 160, 16}, 1.3f, 0.12f).find("meter.level")->rect.width(), 160.0f);
    EXPECT_EQ(clarinet_meter_shapes({0, 0, 160, 16}, -0.1f, 0.12f).find("meter.level"), nullptr);
    EXPECT_EQ(nasal_character(6.0f), "Neutral");
    EXPECT_EQ(nasal_character(6.01f), "Vocal / Turkish");
    const struct {
        float v;
        std::string_view reed;
    } reeds[] = {{0.79f, "Soft Cane / Open Lay"}, {0.8f, "Medium Regular Lay"}, {1.3f, "Medium Regular Lay"},
                 {1.31f, "Hard Cane / Close Lay"}};
    for (const auto& c : reeds) EXPECT_EQ(reed_character(c.v), c.reed) << c.v;
}

TEST_F(ClarinetKeywork, TriggerHeldManyFramesGivesOneNoteAndItsReleaseOnlyItsNoteOff) {
    for (const bool faceplate : {false, true}) {  // the faceplate's own slot leaves the trigger alone
        s().show_faceplate = faceplate;
        h.frame();
        h.sink->log.clear();
        s().ripples.clear();
        hold("clarinet.trigger.E3", 1);
        ASSERT_EQ(s().ripples.size(), 1u);
        EXPECT_EQ(s().ripples.front().color, (Rgba{255, 170, 60, 255}));
        for (int i = 1; i < 60; ++i) h.frame();
        EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOn 52 105"}) << faceplate;
        h.release();
        EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOff 52"}) << faceplate;  // no all-notes-off
        EXPECT_FALSE(s().trigger_note_on);
    }
    // The ring lies at the group's point in the 3D view.
    s().show_faceplate = false;
    h.frame();
    s().ripples.clear();
    hold("clarinet.trigger.D6", 2);
    const auto view = h.probe("clarinet.view");
    ASSERT_TRUE(view);
    ASSERT_EQ(s().ripples.size(), 1u);
    EXPECT_EQ(s().ripples[0].center, (Point2{view->min.x + 480.0f, view->min.y + 110.0f}));
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOn 86 115"});
    h.release();
    h.sink->log.clear();
    ASSERT_TRUE(h.click("clarinet.trigger.all_off"));
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetAllNotesOff"});
}

TEST_F(ClarinetKeywork, FaceplatePressSoundsTheFingeringUntilLetGo) {
    s().show_faceplate = true;
    h.frame();
    hold("clarinet.faceplate", 10);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOn 67 100"});
    const auto area = h.probe("clarinet.faceplate");
    EXPECT_FLOAT_EQ(s().ripples.back().center.x, (area->min.x + area->max.x) * 0.5f);
    h.release();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOff 67"});
    ASSERT_TRUE(h.click("clarinet.register"));
    h.sink->log.clear();
    hold("clarinet.faceplate", 3);
    // The fingering named with the register key open is 86; the engine's register adds the twelfth.
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOn 67 100"});
    EXPECT_EQ(s().fingering_note(), 86);
    h.release();
    EXPECT_FALSE(s().faceplate_texture);  // without textures the caption stands in its place

    ClarinetEditorState st = default_clarinet_editor_state();
    Recorder sink;
    st.breath_on = true;
    clarinet_faceplate_step(st, true, {10, 10}, sink);  // pressed while BLOW is held: nothing
    st.breath_on = false;
    clarinet_faceplate_step(st, true, {10, 10}, sink);
    st.breath_on = true;  // BLOW going down meanwhile keeps the note
    st.keys_closed[kLowE] = true;
    clarinet_faceplate_step(st, true, {10, 10}, sink);
    clarinet_trigger_step(st, std::nullopt, sink);  // the triggers' release leaves it alone
    clarinet_faceplate_step(st, false, {10, 10}, sink);
    EXPECT_EQ(sink.log, (std::vector<std::string>{"ClarinetOn 67 100", "ClarinetOff 67"}));
}

TEST(ClarinetFaceplate, OurOwnPictureIsUploadedOnceAtItsSize) {
    testkit::HeadlessImGui gui;
    ClarinetEditorState s = default_clarinet_editor_state();
    s.show_faceplate = true;
    s.engine_started = true;
    Recorder sink;
    Project project;
    TempDir dir;
    int uploads = 0, width = 0, height = 0;
    winds::WindEditorHost host;
    host.asset_root = dir.path;  // no picture files here
    host.upload_texture = [&](const platform::RgbaImage& img) {
        ++uploads;
        width = img.width;
        height = img.height;
        return 42u;
    };
    for (int i = 0; i < 2; ++i) {
        ImGui::SetNextWindowSize(ImVec2(1200, 800));
        gui.frame([&] {
            ImGui::Begin("editor");
            show_clarinet_editor(s, project, sink, host);
            ImGui::End();
        });
    }
    EXPECT_EQ(s.faceplate_texture, 42u);
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(width, 1376);
    EXPECT_EQ(height, 768);

    const platform::RgbaImage img = make_clarinet_faceplate(344, 192);
    ASSERT_EQ(img.pixels.size(), std::size_t(344 * 192 * 4));
    std::set<std::uint32_t> colours;
    bool opaque = true;
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        opaque = opaque && img.pixels[i + 3] == 255;
        colours.insert(std::uint32_t(img.pixels[i]) << 16 | std::uint32_t(img.pixels[i + 1]) << 8 | img.pixels[i + 2]);
    }
    EXPECT_TRUE(opaque);
    EXPECT_GT(colours.size(), 500u);
}

}  // namespace
