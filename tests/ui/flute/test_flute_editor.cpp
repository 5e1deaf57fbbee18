// The flute editor's Device tab as a user plays it: the engine start values, the blow button,
// the breath controls, the register triggers, the faceplate picture and the "Playing" feedback.
#include <gtest/gtest.h>

#include "ui/app_harness.h"
#include "ui/flute/flute_editor_window.h"
#include "ui/flute/flute_faceplate_picture.h"
#include "ui/flute/flute_panels.h"

namespace {

using namespace uitest;
using namespace lyrabox::ui::flute;

// Counts entries equal to the whole text, so "FluteAir 0.75" would not be counted when asking for
// "FluteAir".
std::size_t count(const std::vector<std::string>& log, const std::string& entry) {
    return std::size_t(std::count(log.begin(), log.end(), entry));
}

// Starts each test on the flute workspace with an empty log. The first frame there sends the
// engine its start values, so the log is cleared after that frame; clearing it earlier would leave
// those entries in front of what the test expects.
class FluteDevice : public ::testing::Test {
protected:
    void SetUp() override {
        h.app->workspace = Workspace::Flute;
        h.frame();
        h.sink->log.clear();
    }
    ImVec2 centre(const std::string& probe) {
        // A missing probe is reported as a failure and answered with the origin, so that the empty
        // optional is not read and the test can go on.
        auto r = h.probe(probe);
        EXPECT_TRUE(r) << probe;
        return r ? r->centre() : ImVec2();
    }
    // Presses the control and leaves the button down, so the caller ends the hold with
    // h.release(). The press itself already runs a frame, which is why the loop starts at 1: 30
    // frames of blowing give exactly 30 air stream messages.
    void hold(const std::string& probe, int frames) {
        const ImVec2 c = centre(probe);
        h.move_to(c);
        h.press_at(c);
        for (int i = 1; i < frames; ++i) h.frame();
    }
    FluteEditorState& s() { return h.app->flute_editor; }
    AppHarness h;
};

TEST(FluteEngineStart, TheEditorsValuesReachTheEngineOnceWhenFirstShown) {
    AppHarness h;
    h.frame();
    // take_notes hands over the entries and empties the log, so each check sees only what came
    // after the one before it.
    EXPECT_EQ(count(h.sink->take_notes(), "FluteType 2"), 0u);  // not before it is shown
    h.app->workspace = Workspace::Flute;
    h.frame();
    const std::vector<std::string> expected = {"FluteType 2",        "FluteMaterial 0",   "FluteKeySystem 0",
                                               "FluteStyle 0",       "FluteAir 0.75",     "FluteJet 0.007 0.35",
                                               "FluteMaster 0.85",   "FluteEmbouchure 6", "FluteChiff 1",
                                               "FluteOverblow off",  "FluteFlutter off"};
    std::vector<std::string> log = h.sink->take_notes();
    std::erase(log, "AllNotesOff");  // leaving the playlist
    // Compares the whole list, so a changed order or an extra start message fails the test, not
    // just a missing one.
    EXPECT_EQ(log, expected);
    h.frame();
    h.app->workspace = Workspace::Playlist;
    h.frame();
    h.app->workspace = Workspace::Flute;
    h.frame();
    // Going away and coming back must not send the start values again, as that would set the
    // engine back while the editor is in use.
    EXPECT_EQ(count(h.sink->take_notes(), "FluteType 2"), 0u);
}

TEST_F(FluteDevice, RegisterTriggerHeldSixtyFramesGivesOneNoteAndItsReleaseOnlyItsNoteOff) {
    hold("flute.trigger.C4", 1);
    ASSERT_EQ(s().ripples.size(), 1u);
    // The ring lies at the group's point in the 3D view, where it is drawn.
    const auto view = h.probe("flute.view");
    ASSERT_TRUE(view);
    EXPECT_EQ(s().ripples[0].center, (Point2{view->min.x + 320.0f, view->min.y + 110.0f}));
    EXPECT_EQ(s().ripples[0].color, (Rgba{100, 190, 255, 255}));
    // One frame has gone by in hold, so 59 more make sixty. The note is tied to the press and not
    // to the frame, and FluteOn appears once.
    for (int i = 1; i < 60; ++i) h.frame();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOn 60 105"});
    h.release();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOff 60"});  // no all-notes-off
    EXPECT_FALSE(s().trigger_note_on);

    hold("flute.trigger.G5", 3);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOn 79 110"});
    // Sliding onto another trigger keeps the first note.
    h.drag_to(centre("flute.trigger.C7"), 4);
    // The note belongs to the trigger where the press began. C7 gets no note, and G5 sounds on
    // until the button is let go.
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});
    h.release();
    ASSERT_TRUE(h.click("flute.trigger.all_off"));
    // The release sends the 79 off by itself; the button then adds its all-notes-off, even with no
    // note held.
    EXPECT_EQ(h.sink->take_notes(), (std::vector<std::string>{"FluteOff 79", "FluteAllNotesOff"}));

    hold("flute.trigger.C7", 2);
    EXPECT_EQ(s().ripples.back().color, (Rgba{255, 120, 210, 255}));
    h.release();
}

TEST_F(FluteDevice, BlowButtonBlowsEveryHeldFrameAndItsReleaseRestoresTheShownRest) {
    hold("flute.blow", 30);
    std::vector<std::string> log = h.sink->take_notes();
    EXPECT_EQ(count(log, "FluteAirStream 1 on"), 30u);
    EXPECT_TRUE(s().breath_on);
    // Only the shown pressure rises to 1. The stored breath_pressure stays at 0.75, and that is
    // the value sent back to the engine on release.
    EXPECT_FLOAT_EQ(flute_shown_pressure(s()), 1.0f);
    h.release();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteAir 0.75"});
    EXPECT_FALSE(s().breath_on);
    h.frame();
    // The rest value is sent once, at the release, and not on the idle frames after it.
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(s().breath_pressure, 0.75f);
}

TEST_F(FluteDevice, OverblowFlutterBlastAndTheMeter) {
    ASSERT_TRUE(h.click("flute.overblow"));
    EXPECT_TRUE(s().overblow_toggle);
    EXPECT_TRUE(s().overblow_on);
    // The pressure is still at its start value of 0.75, which is teal by itself; overblow alone
    // turns the meter amber.
    EXPECT_EQ(flute_meter_colour(s().breath_pressure, s().overblow_toggle), (Rgba{255, 180, 50, 255}));
    ASSERT_TRUE(h.click("flute.overblow"));
    EXPECT_FALSE(s().overblow_on);
    ASSERT_TRUE(h.click("flute.flutter"));
    // Puts another message in place first, so the check below shows that the blast replaces a
    // status that is still running.
    s().status = {{"Loaded Irish Celtic Flute Jig", 2.5f}};
    ASSERT_TRUE(h.click("flute.blast"));
    // Nothing has emptied the log since SetUp, so this covers the four clicks in order.
    EXPECT_EQ(h.sink->take_notes(),
              (std::vector<std::string>{"FluteOverblow on", "FluteOverblow off", "FluteFlutter on", "FluteWindBlast"}));
    EXPECT_EQ(s().status->first, "Shakuhachi Murasame wind blast triggered!");

    // Pins the edges of the bands: 0.88 is still teal and 0.89 is amber, while 0.35 has the dull
    // low colour. Overblow outranks the low band, as 0.2 shows.
    const struct {
        float p;
        bool overblow;
        Rgba colour;
    } meter[] = {{0.75f, false, {70, 215, 200, 255}}, {0.89f, false, {255, 180, 50, 255}},
                 {0.88f, false, {70, 215, 200, 255}}, {0.35f, false, {130, 160, 180, 255}},
                 {0.2f, true, {255, 180, 50, 255}}};
    for (const auto& m : meter) EXPECT_EQ(flute_meter_colour(m.p, m.overblow), m.colour) << m.p;
    const ShapeList bar = flute_meter_shapes({0, 0, 150, 16}, 1.4f, false);
    // A level of 1.4 is drawn as 1, filling the 150 wide bar without running past it. Below zero
    // there is no level shape at all, hence the null check on the next line.
    EXPECT_FLOAT_EQ(bar.find("meter.level")->rect.width(), 150.0f);
    EXPECT_EQ(flute_meter_shapes({0, 0, 150, 16}, -0.2f, false).find("meter.level"), nullptr);
}

TEST_F(FluteDevice, JetAngleSliderSendsTheGeometryAndStaysInRange) {
    auto r = h.probe("flute_jet_angle");
    ASSERT_TRUE(r);
    const ImVec2 mid = r->centre();
    h.move_to(mid);
    h.press_at(mid);
    // Goes 300 points past the slider's left edge, so the value has to stop at its minimum of 0.1
    // and not follow the mouse.
    h.drag_to(ImVec2(r->min.x - 300.0f, mid.y), 4);
    h.release();
    EXPECT_FLOAT_EQ(s().jet_angle, 0.1f);
    std::vector<std::string> log = h.sink->take_notes();
    ASSERT_FALSE(log.empty());
    // The drag may send several values on its way, so only the last is compared. The message
    // carries both parts of the geometry, with 0.007 unchanged from the start.
    EXPECT_EQ(log.back(), "FluteJet 0.007 0.1");
    h.move_to(mid);
    h.press_at(mid);
    h.drag_to(ImVec2(r->max.x + 300.0f, mid.y), 4);
    h.release();
    EXPECT_FLOAT_EQ(s().jet_angle, 0.7f);
}

TEST_F(FluteDevice, FaceplatePressSoundsTheOpenFingeringUntilLetGo) {
    s().show_faceplate = true;
    // The faceplate has to be shown for a frame before its probe can be found and pressed.
    h.frame();
    hold("flute.faceplate", 10);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOn 73 100"});
    EXPECT_TRUE(s().faceplate_note_on);
    // hold presses the middle of the picture, so the ring's x must be halfway between its edges.
    EXPECT_EQ(s().ripples.back().center.x, (h.probe("flute.faceplate")->min.x + h.probe("flute.faceplate")->max.x) * 0.5f);
    h.release();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOff 73"});
    // Without textures here the placeholder is drawn in its place.
    EXPECT_FALSE(s().faceplate_texture);
}

// Drives the step functions directly, one call for each frame, to check who may start and end the
// faceplate's note. BLOW blocks a new note but does not cut off one that is sounding, and the note
// ends only when the faceplate itself is let go.
TEST(FluteFaceplate, SlotRulesBlowBlocksAndTriggersLeaveItAlone) {
    FluteEditorState s = new_flute_editor_state(0.0);
    Recorder sink;
    s.breath_on = true;
    flute_faceplate_step(s, true, {10, 10}, sink, 1.0);  // pressed while BLOW is held: nothing starts
    EXPECT_FALSE(s.faceplate_note_on);
    s.breath_on = false;
    s.overblow_on = true;
    flute_faceplate_step(s, true, {10, 10}, sink, 1.0);
    s.keys_closed[kL2] = true;                           // a fingering change keeps the sounding note
    s.breath_on = true;                                  // as does BLOW going down meanwhile
    // Still pressed, now with other keys closed and BLOW down. The log at the end holds no second
    // FluteOn, so the running note was neither restarted nor changed.
    flute_faceplate_step(s, true, {10, 10}, sink, 1.0);
    // No trigger is pressed here. The call may only end a note that the triggers started, so it
    // must not send an off for 73.
    flute_trigger_step(s, std::nullopt, sink, 1.0);      // the triggers' release leaves the faceplate's note
    EXPECT_TRUE(s.faceplate_note_on);
    flute_faceplate_step(s, false, {10, 10}, sink, 1.0);
    // The overblown open fingering is named 85; the engine's overblow adds the octave to the 73 sent.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"FluteOn 73 100", "FluteOff 73"}));
}

TEST(FluteFaceplate, OurOwnPictureIsUploadedFromTheFirstFrameOfTheDeviceTab) {
    testkit::HeadlessImGui gui;
    FluteEditorState s = new_flute_editor_state(0.0);
    s.show_faceplate = true;
    s.engine_started = true;
    Recorder sink;
    Project project;
    TempDir dir;
    int uploads = 0, width = 0, height = 0;
    winds::WindEditorHost host;
    host.asset_root = dir.path;  // no picture files here
    // Stands in for the graphics side: it counts the uploads, keeps the size and returns 42, which
    // must then turn up as the editor's texture.
    host.upload_texture = [&](const platform::RgbaImage& img) {
        ++uploads;
        width = img.width;
        height = img.height;
        return 42u;
    };
    ImGui::SetNextWindowSize(ImVec2(1200, 800));
    gui.frame([&] {
        ImGui::Begin("editor");
        show_flute_editor(s, sink, project, host);
        ImGui::End();
    });
    EXPECT_EQ(s.faceplate_texture, 42u);
    // With no picture in the asset folder the editor draws its own, at 1920 by 1080.
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    // The second frame finds the texture already set; uploading again here would mean a new
    // texture on each frame.
    gui.frame([&] {
        ImGui::Begin("editor");
        show_flute_editor(s, sink, project, host);
        ImGui::End();
    });
    EXPECT_EQ(uploads, 1);  // loaded once, kept
}

TEST(FluteFaceplate, OurPictureIsOpaqueAndNotBlank) {
    const platform::RgbaImage img = make_flute_faceplate(480, 270);
    ASSERT_EQ(img.width, 480);
    // Four bytes to a pixel, with alpha as the fourth, which is why the loop below steps by 4 and
    // reads i + 3.
    ASSERT_EQ(img.pixels.size(), std::size_t(480 * 270 * 4));
    std::set<std::uint32_t> colours;
    bool opaque = true;
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        opaque = opaque && img.pixels[i + 3] == 255;
        colours.insert(std::uint32_t(img.pixels[i]) << 16 | std::uint32_t(img.pixels[i + 1]) << 8 | img.pixels[i + 2]);
    }
    EXPECT_TRUE(opaque);
    // A flat or nearly flat picture would have only a few distinct colours, so the count shows
    // that something was drawn.
    EXPECT_GT(colours.size(), 500u);
}

TEST(FluteFlash, PlayingShowsForItsTimeAndWhileAControlHoldsTheNote) {
    FluteEditorState s = new_flute_editor_state(0.0);
    s.flash(69, {1, 2}, 10.0);
    // 1.4 after the flash at 10.0 it still shows by its own time, with no control holding a note.
    s.update_flash(11.4);
    EXPECT_TRUE(s.flash_on);
    s.trigger_note_on = true;
    s.update_flash(20.0);
    EXPECT_TRUE(s.flash_on);  // still held
    s.trigger_note_on = false;
    // The same time as before, so only letting go of the note makes the difference: the flash's
    // own time ran out long before 20.0.
    s.update_flash(20.0);
    EXPECT_FALSE(s.flash_on);
}

}  // namespace
