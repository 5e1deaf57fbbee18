// The Solar 42 workspace as a user plays it through the headless application: the plate and
// unit keys beside the computer-keyboard piano, recording, the octave and filter modes reaching
// the engine, knobs under the pointer and the wheel, the factory presets against the engine's
// own table, the sequencer panel and "Save Pattern".
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/solar42_model.h"
#include "project/project_json.h"
#include "sequencer/playlist_builders.h"
#include "ui/app_harness.h"
#include "ui/solar42/faceplate.h"
#include "ui/solar42/faceplate_picture.h"
#include "ui/solar42/live_keys.h"
#include "ui/solar42/parameter_panels.h"
#include "ui/solar42/toolbar.h"

using namespace uitest;
using seqtest::note;

namespace {

struct Solar42View {
    AppHarness h;
    StudioApp& a = *h.app;
    Solar42EditorState& ed = a.solar42_editor;

    explicit Solar42View(std::uint8_t page = 0) {
        h.io().DisplaySize = ImVec2(1280.0f, 1800.0f);  // the whole page in view
        a.workspace = Workspace::Solar42;
        ed.view = page;
        WidgetProbe::instance().enable(true);
        h.frame();
        h.frame();
        h.sink->log.clear();
    }
    ~Solar42View() { WidgetProbe::instance().enable(false); }

    FaceplateLayout faceplate() {
        auto r = h.probe("solar42.faceplate");
        EXPECT_TRUE(r);
        return r ? FaceplateLayout{{r->min.x, r->min.y, r->max.x, r->max.y}} : FaceplateLayout{};
    }
    static ImVec2 im(Point2 p) { return ImVec2(p.x, p.y); }
    // This frame's Solar 42 commands (the section switch the shell sends every frame left out).
    std::vector<std::string> sent() { return h.sink->take_notes(); }
    void page(std::uint8_t v) {
        ed.view = v;
        h.frame();
        h.frame();
        h.sink->log.clear();
    }
};

// The plate and unit keys while recording: a press plays once (the computer-keyboard piano
// leaves the keys the editor claims), an auto-repeat neither restarts nor restamps, a release
// ends and records; a release never undoes a latch.
TEST(Solar42Editor, PlateAndUnitKeysPlayAndRecordOnce) {
    struct Step {
        const char* what;
        std::vector<platform::KeyEvent> keys;
        float position;
        std::vector<std::string> sent;
    };
    const Step steps[] = {
        {"A down", {key_down('a')}, 3700.0f, {"PlateOn 0 0.95"}},
        {"A repeats", {key_down('a', true)}, 3800.0f, {}},
        {"A up, past the loop's end", {key_up('a')}, 3940.0f, {"PlateOff 0"}},
        {"3 down", {key_down('3')}, 480.0f, {"GateOn 2"}},
        {"3 repeats", {key_down('3', true), key_down('3', true)}, 700.0f, {}},
        {"3 up", {key_up('3')}, 960.0f, {"GateOff 2"}},
        {"J down and up in one frame", {key_down('j'), key_up('j')}, 1920.0f, {"PlateOn 11 0.95"}},
        {"its release comes a frame later", {}, 1921.0f, {"PlateOff 11"}},
        {"Ctrl+S is not a plate", {key_down('s', false, KMOD_CTRL)}, 100.0f, {}},
        {"the piano keeps K", {key_down('k')}, 2000.0f, {"Solar42On 72 100"}},
        {"and its release", {key_up('k')}, 2480.0f, {"Solar42Off 72"}},
    };
    Solar42View v;
    v.ed.notes.clear();
    v.a.sequencer.recording = true;
    for (const Step& s : steps) {
        v.a.sequencer.position = s.position;
        v.h.frame(s.keys);
        EXPECT_EQ(v.sent(), s.sent) << s.what;
    }
    const std::vector<Note> recorded = {note(1, 60, 3700, 240, 105), note(2, 48, 480, 480, 100),
                                        note(3, 71, 1920, 120, 105), note(4, 72, 2000, 480, 100)};
    EXPECT_EQ(v.ed.notes, recorded);
    EXPECT_TRUE(v.a.project.modified);

    // Latched with the hold button, unit 3's key still gates it; letting go closes the gate only.
    const FaceplateLayout lay = v.faceplate();
    v.h.click_at(Solar42View::im({(lay.hold(3).x0 + lay.hold(3).x1) / 2, (lay.hold(3).y0 + lay.hold(3).y1) / 2}));
    EXPECT_EQ(v.sent(), std::vector<std::string>{"Latch 3"});
    v.a.sequencer.recording = false;
    v.h.frame({key_down('4')});
    v.h.frame({key_up('4')});
    v.h.frame();
    EXPECT_EQ(v.sent(), (std::vector<std::string>{"GateOn 3", "GateOff 3"}));
    EXPECT_TRUE(v.ed.unit_latched[3]);
    EXPECT_TRUE(v.ed.unit_lit(3));
    EXPECT_EQ(v.ed.notes.size(), 4u);  // not recording: nothing new
}

TEST(Solar42Editor, TheKeysPlayOnEveryPageAndEndWhenTheWorkspaceIsLeft) {
    for (std::uint8_t page : {1, 2}) {
        Solar42View v(page);
        v.h.frame({key_down('e'), key_down('6')});
        EXPECT_EQ(v.sent(), (std::vector<std::string>{"PlateOn 3 0.95", "GateOn 5"})) << int(page);
        v.a.workspace = Workspace::Playlist;
        v.h.frame();
        const auto log = v.sent();
        EXPECT_NE(std::find(log.begin(), log.end(), "PlateOff 3"), log.end()) << int(page);
        EXPECT_NE(std::find(log.begin(), log.end(), "GateOff 5"), log.end()) << int(page);
        EXPECT_NE(std::find(log.begin(), log.end(), "Solar42AllNotesOff"), log.end()) << int(page);
        EXPECT_FALSE(v.ed.plates_down[3] || v.ed.unit_keyed[5]);
    }
}

// What the editor shows at its first show, the engine is told once: the preset named in the
// toolbar, the faceplate's level, pitch, mix and switches, the filter modes and the octave.
TEST(Solar42Editor, TheFirstShowTellsTheEngineWhatTheEditorShows) {
    AppHarness h;
    h.frame();
    h.sink->log.clear();
    h.app->workspace = Workspace::Solar42;
    h.frame();
    EXPECT_EQ(h.sink->take_notes(),
              (std::vector<std::string>{"Solar42Preset 0", "Solar42Level 1", "Solar42PitchMix 0 0.7", "Solar42Switches 000",
                                        "Solar42Filters 0 0", "Solar42Octave 0"}));
    h.app->workspace = Workspace::Playlist;
    h.frame();
    h.app->workspace = Workspace::Solar42;
    h.frame();
    h.frame();
    const auto again = h.sink->take_notes();
    EXPECT_EQ(std::count(again.begin(), again.end(), "Solar42Preset 0"), 0);
}

TEST(Solar42Editor, AnIdleFrameSendsNothing) {
    for (std::uint8_t page : {0, 1, 2}) {
        Solar42View v(page);
        v.h.move_to(ImVec2(640.0f, 900.0f));
        for (int i = 0; i < 5; ++i) v.h.frame();
        EXPECT_TRUE(v.sent().empty()) << int(page);
    }
}

// The octave the rows show is the octave the engine plays the plates in, and the one recorded.
TEST(Solar42Editor, TheOctaveReachesTheEngineAndTheRecordedNotes) {
    Solar42View v;
    ASSERT_TRUE(v.h.click("solar42.quick.oct_up"));
    EXPECT_EQ(v.sent(), std::vector<std::string>{"Solar42Octave 1"});
    EXPECT_EQ(v.ed.octave, 1);
    v.a.sequencer.recording = true;
    v.a.sequencer.position = 0.0f;
    v.h.frame({key_down('w')});
    v.a.sequencer.position = 960.0f;
    v.h.frame({key_up('w')});
    EXPECT_EQ(v.ed.notes.back().pitch, 73);
    // Down at the bottom of the range: nothing more is sent at -3.
    v.ed.octave = -2;
    v.h.frame();
    v.sent();
    ASSERT_TRUE(v.h.click("solar42.quick.oct_down"));
    ASSERT_TRUE(v.h.click("solar42.quick.oct_down"));
    EXPECT_EQ(v.ed.octave, -3);
    EXPECT_EQ(v.sent(), std::vector<std::string>{"Solar42Octave -3"});
    EXPECT_EQ(octave_label(-3), "-3 OCT");
    EXPECT_EQ(octave_label(0), "+0 OCT");
    EXPECT_EQ(solar42_plate_note(0, -4), 21);
}

// A filter mode chosen on the parameter page is sent at once, as one command for both filters.
TEST(Solar42Editor, AFilterModeChosenInThePanelsReachesTheEngine) {
    Solar42View v(2);
    ASSERT_TRUE(v.h.click("solar42.mode.left.HP"));
    EXPECT_EQ(v.sent(), std::vector<std::string>{"Solar42Filters 2 0"});
    ASSERT_TRUE(v.h.click("solar42.mode.right.BP"));
    EXPECT_EQ(v.sent(), std::vector<std::string>{"Solar42Filters 2 1"});
    ASSERT_TRUE(v.h.click("solar42.mode.right.BP"));  // no change, no command
    EXPECT_TRUE(v.sent().empty());
}

// The panels' own controls change the editor and send nothing.
TEST(Solar42Editor, TheParameterPanelsSendNothing) {
    Solar42View v(2);
    for (const char* probe : {"solar42.tuning.1", "solar42.mute.4", "solar42.send.4", "solar42.link",
                              "solar42.panel_cartridge.3", "solar42.oct_up", "solar42.joy_return"}) {
        ASSERT_TRUE(v.h.click(probe)) << probe;
        const auto log = v.sent();
        EXPECT_TRUE(log.empty() || log == std::vector<std::string>{"Solar42Octave 1"}) << probe;
    }
    EXPECT_FLOAT_EQ(v.ed.osc_offsets_cents[16], 3.9f);
    EXPECT_TRUE(v.ed.channel_mutes[4] && v.ed.channel_fx[4]);
    EXPECT_FALSE(v.ed.link_cutoffs || v.ed.joystick_return);
    EXPECT_EQ(v.ed.cartridge, 3);
    // Master LVL edits the level the faceplate knob shows, without a command.
    auto slider = v.h.probe("Master LVL");
    ASSERT_TRUE(slider);
    v.h.click_at(ImVec2(slider->min.x + 4.0f, slider->centre().y));
    EXPECT_LT(v.ed.level, 0.1f);
    EXPECT_TRUE(v.sent().empty());
}

// A tuning preset rewrites the twenty offsets and leaves the notes' history as it was.
TEST(Solar42Editor, ATuningPresetLeavesTheNotesHistoryAlone) {
    Solar42View v(2);
    v.ed.push_undo();
    v.ed.notes.clear();
    v.ed.undo();
    ASSERT_EQ(v.ed.redo_stack.size(), 1u);
    for (std::size_t i = 0; i < kSolar42TuningPresets.size(); ++i) {
        ASSERT_TRUE(v.h.click("solar42.tuning." + std::to_string(i)));
        for (int b = 0; b < 4; ++b)
            for (int k = 0; k < 5; ++k) EXPECT_EQ(v.ed.osc_offsets_cents[std::size_t(5 * b + k)], kSolar42TuningPresets[i].cents[std::size_t(k)]);
    }
    EXPECT_TRUE(v.ed.undo_stack.empty());
    EXPECT_EQ(v.ed.redo_stack.size(), 1u);
    ASSERT_TRUE(v.h.click("solar42.tuning.0"));
    EXPECT_TRUE(std::all_of(v.ed.osc_offsets_cents.begin(), v.ed.osc_offsets_cents.end(), [](float c) { return c == 0.0f; }));
}

// The wheel over a knob turns the knob and does not scroll the page; a drag turns it too.
TEST(Solar42Editor, TheWheelAndADragTurnAKnob) {
    Solar42View v;
    v.h.io().DisplaySize = ImVec2(1280.0f, 700.0f);  // the page scrolls
    v.h.frame();
    const FaceplateLayout lay = v.faceplate();
    const ImVec2 lvl = Solar42View::im(lay.knob(Knob::Level));
    v.h.move_to(lvl);
    v.h.wheel_at(lvl, 1.0f);
    v.h.frame();
    EXPECT_FLOAT_EQ(v.ed.level, 1.075f);
    EXPECT_EQ(v.faceplate().rect, lay.rect);  // the page did not move
    EXPECT_EQ(v.sent(), std::vector<std::string>{"Solar42Level 1.075"});
    // Elsewhere on the page the wheel scrolls as usual.
    v.h.move_to(ImVec2(40.0f, 600.0f));
    v.h.wheel_at(ImVec2(40.0f, 600.0f), -1.0f);
    v.h.frame();
    EXPECT_LT(v.faceplate().rect.y0, lay.rect.y0);

    Solar42View d;
    const FaceplateLayout l2 = d.faceplate();
    const ImVec2 mix = Solar42View::im(l2.knob(Knob::Mix));
    d.h.move_to(mix);
    d.h.press_at(mix);
    d.h.drag_to(ImVec2(mix.x, mix.y - 14.0f), 7);
    d.h.release();
    EXPECT_NEAR(d.ed.mix, 0.8f, 1e-4f);
    const auto log = d.sent();
    EXPECT_EQ(log.size(), 7u);
    EXPECT_EQ(log.back(), "Solar42PitchMix 0 0.8");
}

TEST(Solar42Editor, TheDisplayStartsTheTransportPreviewThenChangesTheCartridge) {
    Solar42View v;
    v.a.song_mode = false;
    const FaceplateLayout lay = v.faceplate();
    const Rect2 d = lay.display();
    const ImVec2 c((d.x0 + d.x1) / 2, (d.y0 + d.y1) / 2);
    v.h.click_at(c);
    EXPECT_TRUE(v.a.sequencer.is_previewing(15));
    EXPECT_TRUE(v.a.sequencer.running);
    v.h.click_at(c);
    EXPECT_EQ(v.ed.cartridge, 2);
    EXPECT_EQ(std::string(kSolar42CartridgeNames[v.ed.cartridge]), "Tape Delay");
}

// A factory preset sets the engine to its values, and the editor's knobs and panels show them:
// the editor and the engine's own preset table end up alike, field by field.
TEST(Solar42Editor, FactoryPresetsLoadTheEnginesValuesIntoTheEditor) {
    Solar42View v;
    Solar42Model model(44100.0f);
    auto sync_model = [&] {
        model.effects.cartridge = v.ed.cartridge;
        model.effects.time = v.ed.fx_param_x;
        model.effects.feedback = v.ed.fx_param_y;
        model.effects.modulation = v.ed.fx_param_z;
        model.effects.amount = v.ed.fx_mix;
        model.filter_left.cutoff = v.ed.filter_cutoff[0];
        model.filter_left.resonance = v.ed.filter_resonance[0];
        model.filter_right.cutoff = v.ed.filter_cutoff[1];
        model.filter_right.resonance = v.ed.filter_resonance[1];
    };
    for (std::uint8_t i : {3, 0, 4, 1, 2, 2}) {
        sync_model();
        ASSERT_TRUE(v.h.click("solar42.preset." + std::to_string(i)));
        EXPECT_EQ(v.sent(), std::vector<std::string>{"Solar42Preset " + std::to_string(i)});
        model.load_preset(i);
        EXPECT_EQ(v.ed.factory_preset, i);
        EXPECT_EQ(v.ed.cartridge, model.effects.cartridge) << int(i);
        EXPECT_FLOAT_EQ(v.ed.fx_param_x, model.effects.time) << int(i);
        EXPECT_FLOAT_EQ(v.ed.fx_param_y, model.effects.feedback) << int(i);
        EXPECT_FLOAT_EQ(v.ed.fx_param_z, model.effects.modulation) << int(i);
        EXPECT_FLOAT_EQ(v.ed.fx_mix, model.effects.amount) << int(i);
        EXPECT_FLOAT_EQ(v.ed.filter_cutoff[0], model.filter_left.cutoff) << int(i);
        EXPECT_FLOAT_EQ(v.ed.filter_resonance[0], model.filter_left.resonance) << int(i);
        EXPECT_FLOAT_EQ(v.ed.filter_cutoff[1], model.filter_right.cutoff) << int(i);
        EXPECT_FLOAT_EQ(v.ed.filter_resonance[1], model.filter_right.resonance) << int(i);
        EXPECT_EQ(std::string(kSolar42Presets[i].name), kSolar42PresetNames[i]);
    }
    auto name = v.h.probe("solar42.preset_name");
    ASSERT_TRUE(name);
    // The drop-down picks a cartridge without a command.
    ASSERT_TRUE(v.h.click("solar42.cartridge"));
    ASSERT_TRUE(v.h.click("solar42.cartridge.4"));
    EXPECT_EQ(v.ed.cartridge, 4);
    EXPECT_TRUE(v.sent().empty());
}

TEST(Solar42Editor, SequencerPanelPreviewClearAndGenerativePatterns) {
    Solar42View v(1);
    v.ed.loop_position = 900;
    ASSERT_TRUE(v.h.click("solar42.preview"));
    EXPECT_TRUE(v.ed.preview_playing);
    EXPECT_GE(v.ed.loop_position, 900u);  // playing on from where it was
    ASSERT_TRUE(v.h.click("solar42.preview"));
    EXPECT_FALSE(v.ed.preview_playing);
    EXPECT_EQ(v.ed.loop_position, 0u);

    const std::vector<Note> before = v.ed.notes;
    ASSERT_TRUE(v.h.click("solar42.clear"));
    EXPECT_TRUE(v.ed.notes.empty());
    ASSERT_TRUE(v.h.click("solar42.generative.2"));
    const std::vector<Note> cluster = {note(30, 50, 0, 3840, 110), note(31, 57, 0, 3840, 100), note(32, 62, 480, 3360, 105),
                                       note(33, 66, 960, 2880, 90)};
    EXPECT_EQ(v.ed.notes, cluster);
    v.ed.undo();
    EXPECT_TRUE(v.ed.notes.empty());
    v.ed.undo();
    EXPECT_EQ(v.ed.notes, before);
    EXPECT_TRUE(v.a.project.modified);

    ASSERT_TRUE(v.h.click("solar42.generative.0"));
    ASSERT_EQ(v.ed.notes.size(), 8u);
    EXPECT_EQ(v.ed.notes[7], note(17, 74, 3360, 480, 116));
    ASSERT_TRUE(v.h.click("solar42.generative.1"));
    EXPECT_EQ(v.ed.notes[6], note(26, 74, 2880, 400, 110));
}

// A click on the grid plays the new note; a second click there takes it away again.
TEST(Solar42Editor, TheGridTogglesNotesUnderTheClick) {
    Solar42View v(1);
    v.ed.notes.clear();
    auto grid = v.h.probe("solar42.grid");
    ASSERT_TRUE(grid);
    const float w = grid->max.x - grid->min.x;
    const ImVec2 cell(grid->min.x + w * (3130.0f / 3840.0f), grid->min.y + 360.0f * (10.5f / 36.0f));
    v.h.click_at(cell);
    ASSERT_EQ(v.ed.notes.size(), 1u);
    EXPECT_EQ(v.ed.notes[0], note(3120074, 74, 3120, 480, 100));
    EXPECT_EQ(v.sent(), std::vector<std::string>{"Solar42On 74 100"});
    v.h.click_at(cell);
    EXPECT_TRUE(v.ed.notes.empty());
    EXPECT_TRUE(v.sent().empty());
    // The right edge: the last step that fits.
    v.h.click_at(ImVec2(grid->max.x - 1.0f, grid->max.y - 1.0f));
    ASSERT_EQ(v.ed.notes.size(), 1u);
    EXPECT_EQ(v.ed.notes[0].start_tick, 3600u);
    EXPECT_EQ(v.ed.notes[0].pitch, 49);
}

TEST(Solar42Editor, ThePreviewLoopPlaysTheNotesInTime) {
    Solar42View v(1);
    v.a.song_mode = false;
    v.a.project.bpm = 120.0f;
    v.ed.notes = {note(1, 60, 0, 480, 90), note(2, 62, 480, 480, 91)};
    v.ed.preview_playing = true;
    v.ed.loop_position = 0;
    v.sent();
    v.h.frame({}, 0.01);  // 9.6 ticks
    EXPECT_EQ(v.sent(), (std::vector<std::string>{"Solar42On 60 90"}));
    for (int i = 0; i < 48; ++i) v.h.frame({}, 0.01);  // 470.4 ticks, the fraction carried
    EXPECT_EQ(v.ed.loop_position, 470u);
    EXPECT_EQ(v.sent(), std::vector<std::string>{});
    v.h.frame({}, 0.01);  // up to 480: the legato step lets go first
    v.h.frame({}, 0.01);
    EXPECT_EQ(v.sent(), (std::vector<std::string>{"Solar42Off 60", "Solar42On 62 91"}));
}

TEST(Solar42Editor, SavePatternStoresANewNumberedPatternAndWritesTheFile) {
    struct Case {
        std::vector<std::string> stored;
        std::string id;
    };
    const Case cases[] = {
        {{}, "pat_solar42_1"},
        {{"pat_solar42_1", "pat_solar42_2", "pat_solar42_3"}, "pat_solar42_4"},
        {{"pat_solar42_2"}, "pat_solar42_3"},  // the counted id is taken: the next free one
    };
    for (const Case& c : cases) {
        Solar42View v(1);
        v.a.project.solar42_patterns.clear();
        for (const std::string& id : c.stored) v.a.project.solar42_patterns[id] = NoteClip{"old", {}, 1};
        v.ed.notes.push_back(note(70, 70, 240, 480, 99));
        v.a.project.modified = true;
        ASSERT_TRUE(v.h.click("solar42.save"));
        ASSERT_TRUE(v.a.project.solar42_patterns.count(c.id)) << c.id;
        const NoteClip& clip = v.a.project.solar42_patterns.at(c.id);
        EXPECT_EQ(clip.name, "Solar 42 Ambient Pattern");
        EXPECT_EQ(clip.notes, v.ed.notes);
        EXPECT_EQ(clip.next_id, 71u);
        EXPECT_EQ(v.a.project.active_pattern_id, c.id);
        EXPECT_FALSE(v.a.project.modified);
        EXPECT_EQ(v.a.project.solar42_patterns.size(), c.stored.size() + 1);
        ASSERT_TRUE(v.ed.status);
        EXPECT_EQ(v.ed.status->first, kSolar42SavedText);
        EXPECT_FALSE(v.ed.status_is_error);
        const std::string file = read_file(v.h.folder() / "project_autosave.json");
        EXPECT_NE(file.find("\"" + c.id + "\""), std::string::npos);
        EXPECT_NE(file.find("\"Solar 42 Ambient Pattern\""), std::string::npos);
        EXPECT_TRUE(v.sent().empty());
    }
}

TEST(Solar42Editor, AnEmptyPatternSavesAndAFailedSaveSaysSo) {
    Solar42View v(1);
    v.ed.notes.clear();
    ASSERT_TRUE(v.h.click("solar42.save"));
    const NoteClip& clip = v.a.project.solar42_patterns.at(v.a.project.active_pattern_id);
    EXPECT_TRUE(clip.notes.empty());
    EXPECT_EQ(clip.next_id, 1u);
    EXPECT_EQ(v.ed.status->first, kSolar42SavedText);

    const fs::path file = v.h.folder() / "project_autosave.json";
    fs::remove(file);
    fs::create_directories(file / "in_the_way");
    ASSERT_TRUE(v.h.click("solar42.save"));
    EXPECT_TRUE(v.a.project.modified);
    ASSERT_TRUE(v.ed.status);
    EXPECT_EQ(v.ed.status->first.rfind("Autosave failed: ", 0), 0u) << v.ed.status->first;
    EXPECT_TRUE(v.ed.status_is_error);
}

// "Save Pattern" belongs to the note editor page; the status line shows on every page and goes
// after its seconds.
TEST(Solar42Editor, SaveIsOnTheNoteEditorPageAndTheStatusOnEveryPage) {
    Solar42View v(1);
    ASSERT_TRUE(v.h.click("solar42.save"));
    for (std::uint8_t page : {0, 2, 1}) {
        WidgetProbe::instance().clear();
        v.page(page);
        EXPECT_EQ(bool(v.h.probe("solar42.save")), page == 1) << int(page);
        EXPECT_TRUE(v.h.probe("solar42.status")) << int(page);
    }
    v.h.frame({}, 4.0);
    v.h.frame();
    EXPECT_FALSE(v.ed.status);
}

// Headless there is no GPU: the painted panel stands in and no picture is made.
TEST(Solar42Editor, WithoutAGpuThePaintedPanelIsDrawn) {
    Solar42View v;
    for (int i = 0; i < 3; ++i) v.h.frame();
    EXPECT_EQ(v.ed.faceplate_texture, nullptr);
    EXPECT_FALSE(v.ed.picture_job);
}

}  // namespace
