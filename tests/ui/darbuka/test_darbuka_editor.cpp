// The darbuka workspace as a user plays it: presses on the drum, stroke keys, the step grid,
// the pads, the menus, the save button and the sound panels, through the headless application.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ui/app_harness.h"
#include "project/darbuka_rhythms.h"

using namespace uitest;

namespace {

struct DarbukaView {
    AppHarness h;
    StudioApp& a = *h.app;
    DarbukaEditorState& ed = a.darbuka_editor;

    DarbukaView() {
        h.io().DisplaySize = ImVec2(1280.0f, 1800.0f);  // the whole editor in view
        a.workspace = Workspace::Darbuka;
        WidgetProbe::instance().enable(true);
        h.frame();
        h.frame();
        h.sink->log.clear();
    }
    ~DarbukaView() { WidgetProbe::instance().enable(false); }

    Point2 head() const { return *ed.drum_head; }
    ImVec2 on_head(float dx, float dy) const { return ImVec2(head().x + dx, head().y + dy); }
    ImVec2 centre(const std::string& probe) {
        auto r = h.probe(probe);
        EXPECT_TRUE(r) << probe;
        return r ? r->centre() : ImVec2(-100.0f, -100.0f);
    }
    std::vector<std::string> hits() {
        std::vector<std::string> out;
        for (const std::string& s : h.sink->take_notes())
            if (s.rfind("Hit ", 0) == 0) out.push_back(s);
        return out;
    }
    long settings_sent() {
        const auto log = h.sink->take_notes();
        return std::count(log.begin(), log.end(), "SetDarbukaSettings");
    }
};

// Pressing the head plays the stroke of the place pressed, at once, and once: the stroke whose
// zone lit under the pointer before the press.
TEST(DarbukaEditor, PressingTheDrumHeadPlaysItsZonesStroke) {
    DarbukaView v;
    struct Case {
        float dx, dy;
        std::string hit;
        std::uint8_t lit;
    };
    const Case cases[] = {
        {0, 0, "Hit 26 127 0 0", 0},       {0, 10, "Hit 26 120 3 0", 3},   {99.36f, 0, "Hit 26 106 1 0", 1},
        {-99.36f, 0, "Hit 26 106 2 0", 2}, {0, -33, "Hit 26 106 4 0", 4},  {70, 20, "Hit 26 108 1 0", 1},
    };
    for (const Case& c : cases) {
        v.h.frame({}, 0.5);  // the head at rest again
        const ImVec2 p = v.on_head(c.dx, c.dy);
        v.h.move_to(p);
        EXPECT_EQ(v.ed.hover_stroke, c.lit) << c.dx << "," << c.dy;
        v.h.press_at(p);
        EXPECT_EQ(v.hits(), std::vector<std::string>{c.hit}) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(v.ed.ripples.back().x, std::floor(p.x));  // where the pointer was (whole points)
        v.h.release();
        EXPECT_TRUE(v.hits().empty());
    }
    // Off the head: nothing.
    v.h.click_at(v.on_head(0, 90));
    EXPECT_TRUE(v.hits().empty());
    EXPECT_TRUE(v.a.project.darbuka_patterns.size() == 1 && !v.a.project.modified);
}

TEST(DarbukaEditor, DrumStrokesAreRecordedOnTheNearestStepWhileRecording) {
    DarbukaView v;
    v.ed.pattern.hits.clear();
    v.h.click_at(v.on_head(99.36f, 0));  // not recording: nothing written
    EXPECT_TRUE(v.ed.pattern.hits.empty());
    EXPECT_FALSE(v.a.project.modified);
    v.a.sequencer.recording = true;
    v.a.sequencer.position = 725.0f;
    v.h.frame({}, 0.5);
    v.h.click_at(v.on_head(99.36f, 0));
    ASSERT_EQ(v.ed.pattern.hits.size(), 1u);
    EXPECT_EQ(v.ed.pattern.hits[0].stroke, DarbukaStroke::Tek);
    EXPECT_EQ(v.ed.pattern.hits[0].tick, 720u);
    EXPECT_EQ(v.ed.pattern.hits[0].velocity, 106);
    EXPECT_TRUE(v.a.project.modified);
}

// A stroke key that is also a computer-keyboard piano key plays one stroke and records one hit.
TEST(DarbukaEditor, AStrokeKeyPlaysAndRecordsOnce) {
    struct Case {
        std::int32_t key;
        std::string hit;
        DarbukaStroke stroke;
    };
    const Case cases[] = {
        {SDLK_d, "Hit 26 112 0 0", DarbukaStroke::Doum}, {SDLK_t, "Hit 26 112 1 0", DarbukaStroke::Tek},
        {SDLK_k, "Hit 26 112 2 0", DarbukaStroke::Ka},   {SDLK_s, "Hit 26 112 3 0", DarbukaStroke::Slap},
        {SDLK_r, "Hit 26 112 4 0", DarbukaStroke::Roll}, {SDLK_3, "Hit 26 112 2 0", DarbukaStroke::Ka},
        // A piano key the editor leaves alone plays the piano's stroke: note 60 mod 5.
        {SDLK_a, "Hit 26 105 0 0", DarbukaStroke::Doum},
    };
    for (const Case& c : cases) {
        DarbukaView v;
        v.ed.pattern.hits.clear();
        v.a.sequencer.recording = true;
        v.a.sequencer.position = 480.0f;
        v.h.frame({key_down(c.key)});
        EXPECT_EQ(v.hits(), std::vector<std::string>{c.hit}) << c.key;
        v.h.frame({key_up(c.key)});
        EXPECT_TRUE(v.hits().empty());
        ASSERT_EQ(v.ed.pattern.hits.size(), 1u) << c.key;
        EXPECT_EQ(v.ed.pattern.hits[0].stroke, c.stroke);
        EXPECT_EQ(v.ed.pattern.hits[0].tick, 480u);
        EXPECT_EQ(v.ed.undo_stack.size(), 1u);
    }
}

TEST(DarbukaEditor, StrokeKeysRestWhileCtrlIsHeld) {
    DarbukaView v;
    v.h.frame({key_down(SDLK_d, false, KMOD_LCTRL)});
    EXPECT_TRUE(v.hits().empty());
    v.h.frame({key_down(SDLK_t, true), key_down(SDLK_t, true)});  // auto-repeat: one stroke a frame
    EXPECT_EQ(v.hits(), std::vector<std::string>{"Hit 26 112 1 0"});
}

TEST(DarbukaEditor, GridCellsToggleHitsAndSoundOnlyWhenAdding) {
    DarbukaView v;
    v.ed.pattern.hits.clear();
    const ImVec2 cell = v.centre("darbuka.cell.3.6");
    v.h.press_at(cell);  // the pad answers the press
    EXPECT_EQ(v.hits(), std::vector<std::string>{"Hit 26 110 3 0"});
    v.h.release();
    ASSERT_EQ(v.ed.pattern.hits.size(), 1u);
    EXPECT_EQ(v.ed.pattern.hits[0].tick, 720u);
    EXPECT_TRUE(v.a.project.modified);
    v.h.click_at(cell);
    EXPECT_TRUE(v.ed.pattern.hits.empty());
    EXPECT_TRUE(v.hits().empty());
    // The header's undo brings the hit back.
    v.h.click_at(v.centre("darbuka.header.undo"));
    EXPECT_EQ(v.ed.pattern.hits.size(), 1u);
    EXPECT_FALSE(v.ed.redo_stack.empty());
}

TEST(DarbukaEditor, RowLabelsAndPadsPlayAsTheyArePressed) {
    DarbukaView v;
    v.ed.pattern.hits.clear();
    v.ed.hit_velocity = 90;
    v.h.press_at(v.centre("darbuka.pad.K"));
    EXPECT_EQ(v.hits(), std::vector<std::string>{"Hit 26 90 2 0"});
    v.h.release();
    EXPECT_TRUE(v.hits().empty());
    EXPECT_TRUE(v.ed.pattern.hits.empty());  // a pad only plays
    // A label plays, and records at the playhead while recording.
    v.a.sequencer.recording = true;
    v.a.sequencer.position = 130.0f;
    v.h.press_at(v.centre("darbuka.label.4"));
    EXPECT_EQ(v.hits(), std::vector<std::string>{"Hit 26 90 4 0"});
    v.h.release();
    ASSERT_EQ(v.ed.pattern.hits.size(), 1u);
    EXPECT_EQ(v.ed.pattern.hits[0].tick, 120u);
    EXPECT_EQ(v.ed.pattern.hits[0].stroke, DarbukaStroke::Roll);
}

TEST(DarbukaEditor, StepChoiceRewritesTheLengthAsAnEdit) {
    DarbukaView v;
    EXPECT_TRUE(v.h.click("darbuka.steps32"));
    EXPECT_EQ(v.ed.step_count, 32u);
    EXPECT_EQ(v.ed.pattern.length_ticks, 3840u);
    EXPECT_TRUE(v.a.project.modified);
    EXPECT_TRUE(v.h.probe("darbuka.cell.0.31"));
}

// The rhythm menu loads a new pattern; undo afterwards finds nothing of the old one.
TEST(DarbukaEditor, ARhythmFromTheMenuLeavesNoHistory) {
    DarbukaView v;
    v.h.click_at(v.centre("darbuka.cell.3.6"));
    ASSERT_EQ(v.ed.undo_stack.size(), 1u);
    ASSERT_TRUE(v.h.click("darbuka.rhythm"));
    ASSERT_TRUE(v.h.click("darbuka.rhythm.2"));
    EXPECT_EQ(v.ed.pattern, malfuf_pattern());
    EXPECT_EQ(v.ed.darbuka_type, DarbukaType::TurkishHammered);
    EXPECT_TRUE(v.ed.undo_stack.empty());
    v.h.frame({key_down(SDLK_z, false, KMOD_LCTRL)});
    v.h.click_at(v.centre("darbuka.header.undo"));
    EXPECT_EQ(v.ed.pattern, malfuf_pattern());
}

TEST(DarbukaEditor, SavePatternWritesANewPatternThatTheSongCanPlay) {
    DarbukaView v;
    v.h.click_at(v.centre("darbuka.cell.3.6"));
    ASSERT_TRUE(v.h.click("darbuka.save"));
    EXPECT_FALSE(v.a.project.modified);
    EXPECT_EQ(v.a.project.active_pattern_id, "pat_darbuka_2");
    EXPECT_EQ(v.a.project.darbuka_patterns.at("pat_darbuka_2"), v.ed.pattern);
    EXPECT_EQ(v.ed.status, "Pattern successfully saved to Project & auto-saved!");
    const std::string file = read_file(v.h.folder() / "project_autosave.json");
    EXPECT_NE(file.find("\"pat_darbuka_2\""), std::string::npos);
    ASSERT_TRUE(v.h.click("darbuka.save"));  // saved again: the same pattern
    EXPECT_EQ(v.a.project.darbuka_patterns.size(), 2u);
}

TEST(DarbukaEditor, AFailedSaveSaysSoAndKeepsTheEditUnsaved) {
    DarbukaView v;
    const fs::path file = v.h.folder() / "project_autosave.json";
    fs::remove(file);
    fs::create_directories(file / "in_the_way");
    v.h.click_at(v.centre("darbuka.cell.3.6"));
    ASSERT_TRUE(v.h.click("darbuka.save"));
    EXPECT_TRUE(v.a.project.modified);
    ASSERT_TRUE(v.ed.status);
    EXPECT_EQ(v.ed.status->rfind("Autosave failed: ", 0), 0u) << *v.ed.status;
    EXPECT_TRUE(v.ed.status_is_error);
}

TEST(DarbukaEditor, OpeningAPatternFromThePlaylistAndSavingUpdatesIt) {
    DarbukaView v;
    v.a.workspace = Workspace::Playlist;
    v.h.frame();
    v.ed.load_pattern(v.a.project.darbuka_patterns.at("pat_darbuka_1"), "pat_darbuka_1");
    v.a.workspace = Workspace::Darbuka;
    v.h.frame();
    v.h.click_at(v.centre("darbuka.cell.4.15"));
    ASSERT_TRUE(v.h.click("darbuka.save"));
    EXPECT_EQ(v.a.project.darbuka_patterns.size(), 1u);
    EXPECT_EQ(v.a.project.darbuka_patterns.at("pat_darbuka_1").hits.size(), 9u);
}

// A sound panel's change goes to the engine and into the project in its frame, without a write.
TEST(DarbukaEditor, SoundPanelChangesReachTheEngineAndTheProject) {
    DarbukaView v;
    const fs::path file = v.h.folder() / "project_autosave.json";
    const std::string before = read_file(file);
    auto slider = v.h.probe("darbuka.master_gain");
    ASSERT_TRUE(slider);
    v.h.press_at(slider->centre());
    v.settings_sent();
    v.h.drag_to(ImVec2(slider->max.x - 2.0f, slider->centre().y), 4);
    const long sent = v.settings_sent();
    v.h.release();
    EXPECT_GE(sent, 3);
    EXPECT_LE(sent, 4);
    EXPECT_GT(v.ed.audio_settings.master_gain, 1.8f);
    ASSERT_TRUE(v.a.project.darbuka_settings);
    EXPECT_EQ(*v.a.project.darbuka_settings, v.ed.audio_settings);
    EXPECT_TRUE(v.a.project.modified);
    EXPECT_EQ(read_file(file), before);
    v.h.frame();
    EXPECT_EQ(v.settings_sent(), 0);  // in step: nothing sent twice

    // Buttons that set a value send even when it does not change.
    for (const char* probe : {"darbuka.master_reset", "darbuka.snap_preset", "darbuka.amg_toggle"}) {
        v.h.click(probe);
        EXPECT_EQ(v.settings_sent(), 1) << probe;
    }
    EXPECT_FALSE(v.ed.audio_settings.anti_machine_gun.enabled);
    // Choosing an envelope's stroke and testing it changes no setting.
    v.h.click("darbuka.env_stroke.K");
    EXPECT_EQ(v.ed.envelope_stroke, DarbukaStroke::Ka);
    v.h.click("darbuka.env_test");
    const auto log = v.h.sink->take_notes();
    EXPECT_EQ(log, std::vector<std::string>{"Hit 26 110 2 0"});
}

TEST(DarbukaEditor, TheGridShowsThePlayheadWhileThePreviewRuns) {
    DarbukaView v;
    v.a.song_mode = false;
    v.a.sequencer.start_preview(14);
    v.h.frame();
    EXPECT_TRUE(v.a.sequencer.running);
    // The preview plays the editor's own pattern, Doum first.
    v.h.frame();
    const auto fired = v.h.sink->take_notes();
    EXPECT_NE(std::find(fired.begin(), fired.end(), "Hit 26 115 0 0"), fired.end());
}

}  // namespace
