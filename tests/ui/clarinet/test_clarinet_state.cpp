// The clarinet editor's state and Note Editor page: the opening arpeggio, undo and redo, the phrase
// library and the sequencer row, the note grid as a user clicks it, and "Save Pattern".
#include <gtest/gtest.h>

#include "project/project_reader.h"
#include "ui/app_harness.h"
#include "ui/clarinet/clarinet_live_keys.h"
#include "ui/clarinet/clarinet_note_grid.h"
#include "ui/clarinet/clarinet_pattern_save.h"
#include "ui/clarinet/clarinet_phrases.h"

namespace {

using namespace uitest;
using namespace lyrabox::ui::clarinet;

// Builds a note with a fixed velocity of 105. A test that needs another velocity has to set it, or
// compare field by field.
Note note(std::uint64_t id, std::uint8_t pitch, std::uint32_t start, std::uint32_t length) {
    Note n;
    n.id = id;
    n.pitch = pitch;
    n.start_tick = start;
    n.duration_tick = length;
    n.velocity = 105;
    return n;
}

// The phrase fills the loop exactly: the sixth note starts at 2880 and lasts 960, so it ends at
// 3840.
TEST(ClarinetState, StartsWithTheArpeggioAndTheEditorsValues) {
    AppHarness h;
    const ClarinetEditorState& s = h.app->clarinet_editor;
    const std::vector<Note> arpeggio = {note(1, 58, 0, 480),    note(2, 62, 480, 480),  note(3, 65, 960, 480),
                                        note(4, 69, 1440, 480), note(5, 74, 1920, 960), note(6, 77, 2880, 960)};
    ASSERT_EQ(s.notes.size(), arpeggio.size());
    // Whole notes can't be compared here, because note() gives 105 to each one while the sixth
    // note carries 115.
    for (std::size_t i = 0; i < arpeggio.size(); ++i) {
        EXPECT_EQ(s.notes[i].pitch, arpeggio[i].pitch);
        EXPECT_EQ(s.notes[i].start_tick, arpeggio[i].start_tick);
        EXPECT_EQ(s.notes[i].duration_tick, arpeggio[i].duration_tick);
        EXPECT_EQ(s.notes[i].id, arpeggio[i].id);
    }
    EXPECT_EQ(s.notes[5].velocity, 115);
    // The counter starts above the arpeggio's ids 1 to 6. Later tests rely on it: the first note
    // added or loaded gets id 10.
    EXPECT_EQ(s.next_note_id, 10u);
    EXPECT_EQ(s.last_frame, 1000.0);  // the harness clock at construction
    EXPECT_EQ(s.family, 4);
    EXPECT_FLOAT_EQ(s.nasal_formant, 8.5f);
    EXPECT_FLOAT_EQ(s.camera_yaw, 0.55f);
    EXPECT_EQ(s.fingering_note(), 67);
}

// The 51 snapshots hold 0 to 50 notes. The cap of 50 drops the one with 0, so the oldest left
// holds one note and undo can't get back to the empty phrase.
TEST(ClarinetState, HistoryHoldsFiftyStepsAndAnEditClearsRedo) {
    ClarinetEditorState s = default_clarinet_editor_state();
    s.notes.clear();
    for (int i = 1; i <= 51; ++i) {  // 51 edits: the snapshot of the empty phrase is dropped
        s.push_undo();
        s.notes.push_back(note(std::uint64_t(i), 60, 0, 120));
    }
    EXPECT_EQ(s.undo_stack.size(), 50u);
    // 50 of these calls take a step and the last ten find an empty stack. Those ten must not push
    // onto redo either, which is why it holds 50 below and not 60.
    for (int i = 0; i < 60; ++i) s.undo();  // past the oldest: nothing more happens
    EXPECT_EQ(s.notes.size(), 1u);          // the state after the first edit
    EXPECT_EQ(s.redo_stack.size(), 50u);
    s.redo();
    EXPECT_EQ(s.notes.size(), 2u);
    // Taking the snapshot is itself what clears redo. No note has changed yet at this point.
    s.push_undo();
    EXPECT_TRUE(s.redo_stack.empty());
    EXPECT_FALSE(s.status);  // undo shows nothing
    EXPECT_EQ(s.next_note_id, 10u);
}

// Clearing through the menu marks the project modified, while undo through the menu restores the
// six notes and leaves the mark as it was. The mark is reset in between so that the second check
// sees only what undo does.
TEST(ClarinetState, ShellUndoLeavesModifiedAloneAndClearActivePatternMarksIt) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.workspace = Workspace::Clarinet;
    h.frame();
    a.dispatch_menu_action(MenuAction::ClearActivePattern, h.last);
    EXPECT_TRUE(a.clarinet_editor.notes.empty());
    EXPECT_TRUE(a.project.modified);
    a.project.modified = false;
    a.dispatch_menu_action(MenuAction::Undo, h.last);
    EXPECT_EQ(a.clarinet_editor.notes.size(), 6u);
    EXPECT_FALSE(a.project.modified);
}

// The Note Editor page in the application.
class ClarinetNotes : public ::testing::Test {
protected:
    // The page is chosen before the frame, since the grid's probe exists only after the page was
    // drawn. The log and the modified mark are reset last: the first showing sends the start
    // values, and a mark seen later must come from the test's own action.
    void SetUp() override {
        h.app->workspace = Workspace::Clarinet;
        h.app->clarinet_editor.view = ClarinetEditorTab::NoteEditor;
        h.frame();
        grid = *h.probe("clarinet_grid");
        h.sink->log.clear();
        h.app->project.modified = false;
    }
    // Adds the prefix of the sequencer row, so buttons outside it, such as "clarinet.save", need
    // h.click() directly. A failed ASSERT here leaves only this helper, and the calling test runs
    // on.
    void click(const std::string& probe) { ASSERT_TRUE(h.click("clarinet.row." + probe)) << probe; }
    // A point inside the cell of `key` at `tick`.
    ImVec2 at(std::uint32_t tick, std::uint8_t key) const {
        // Inverts the grid's layout: 3840 ticks across and 40 rows down from key 90. Tick 960 with
        // key 74 gives a quarter of the width and the middle of row 16. The 2 extra points keep
        // the position inside the cell, so that rounding can't snap it to the sixteenth before.
        const float w = grid.max.x - grid.min.x, rh = (grid.max.y - grid.min.y) / 40.0f;
        return ImVec2(grid.min.x + w * float(tick) / 3840.0f + 2.0f, grid.min.y + rh * float(90 - key) + rh * 0.5f);
    }
    ClarinetEditorState& s() { return h.app->clarinet_editor; }
    AppHarness h;
    // Read once in SetUp, so at() is right only while the page keeps its layout. A test that moves
    // or resizes the grid must probe again.
    ProbeRect grid;
};

// Each load takes new ids from the counter: 17 notes use 10 to 26, so the second load starts at
// 27. Undo and redo bring back the ids a snapshot was stored with and hand out no new ones.
TEST_F(ClarinetNotes, PhrasesLoadAsOneUndoStepWithFreshIdsAndTheirVelocity) {
    const std::vector<Note> before = s().notes;
    click("phrase1");
    ASSERT_EQ(s().notes.size(), 17u);
    EXPECT_EQ(s().notes.front().id, 10u);
    // The phrase steps by 180 ticks with notes of 160, leaving gaps of 20. The last note runs from
    // 2880 to 3040, the end that the table loop below expects for the first phrase.
    EXPECT_EQ(s().notes[16].start_tick, 16u * 180u);
    EXPECT_EQ(s().notes[16].duration_tick, 160u);
    EXPECT_EQ(s().notes[16].pitch, 84);
    EXPECT_TRUE(std::all_of(s().notes.begin(), s().notes.end(), [](const Note& n) { return n.velocity == 105; }));
    EXPECT_TRUE(h.app->project.modified);
    click("phrase1");  // the same phrase again: ids go on
    EXPECT_EQ(s().notes.front().id, 27u);
    click("undo");
    EXPECT_EQ(s().notes.front().id, 10u);
    click("undo");
    // Compares whole notes, so ids and velocities must come back as well as pitch and timing.
    EXPECT_EQ(s().notes, before);
    click("redo");
    EXPECT_EQ(s().notes.front().id, 10u);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});  // loading sounds nothing

    const struct {
        std::size_t count;
        std::uint8_t velocity, last_key;
    } phrases[] = {{17, 105, 84}, {8, 100, 73}, {9, 110, 74}, {12, 108, 70}};
    // The loop is bounded by kClarinetPhraseCount and indexes the table, so a new phrase needs a
    // row here too.
    for (std::size_t i = 0; i < kClarinetPhraseCount; ++i) {
        click("phrase" + std::to_string(i + 1));
        ASSERT_EQ(s().notes.size(), phrases[i].count) << i;
        EXPECT_EQ(s().notes.back().velocity, phrases[i].velocity) << i;
        EXPECT_EQ(s().notes.back().pitch, phrases[i].last_key) << i;
        // The first phrase stops short at 3040, and the others end exactly at the loop's 3840
        // ticks.
        EXPECT_EQ(s().notes.back().start_tick + s().notes.back().duration_tick, i == 0 ? 3040u : 3840u) << i;
    }
    EXPECT_FALSE(s().status);  // no status text
}

TEST_F(ClarinetNotes, ClearUndoRedoAndThePreviewSwitch) {
    click("clear");
    EXPECT_TRUE(s().notes.empty());
    const std::size_t depth = s().undo_stack.size();
    click("clear");  // an empty phrase still pushes a step and clears redo
    EXPECT_EQ(s().undo_stack.size(), depth + 1);

    // With both stacks emptied the redo click has nothing to restore, and with the mark reset only
    // that click can set it.
    s().undo_stack.clear();
    s().redo_stack.clear();
    h.app->project.modified = false;
    click("redo");  // nothing to redo: unchanged, but marked
    EXPECT_TRUE(h.app->project.modified);

    h.sink->log.clear();
    click("preview");
    EXPECT_TRUE(s().preview_playing);
    // A position other than zero makes the reset at the stop visible. The phrase is empty by now,
    // so the preview sounds no notes and the stop's all-notes-off is the only entry.
    s().loop_position = 1234;
    click("preview");
    EXPECT_FALSE(s().preview_playing);
    EXPECT_EQ(s().loop_position, 0u);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetAllNotesOff"});
}

TEST(ClarinetGrid, ClicksSnapDownAndANoteOfTheKeyUnderThePointerIsRemoved) {
    const std::vector<Note> notes = {note(1, 70, 480, 480), note(2, 70, 600, 480), note(3, 62, 1920, 1)};
    const float W = 960.0f, H = 360.0f;  // 0.25 points a tick, rows 9 high
    // The expected click holds the index of the note to remove, or nullopt where a note would be
    // added, then the key and the snapped tick. For y = 9 * 20 + 4 = 184 the row is 184 / 9 = 20
    // and the key 90 - 20 = 70. A note covers its start but not its end: the second one, 600 +
    // 480, is gone at 1080.
    const struct {
        Point2 at;
        GridClick click;
    } cases[] = {
        {{W, 0}, {std::nullopt, 90, 3720}},             // the right edge: the last sixteenth inside the loop
        {{119.9f * 0.25f, 0}, {std::nullopt, 90, 0}},   // snaps down
        {{120 * 0.25f, 4}, {std::nullopt, 90, 120}},
        {{300, H}, {std::nullopt, 50, 1200}},           // the bottom edge: row 40, key 50
        {{700 * 0.25f, 9 * 20 + 4}, {0, 70, 600}},      // both notes hold tick 600: the first one goes
        {{1000 * 0.25f, 9 * 20 + 4}, {1, 70, 960}},     // past the first note's end: the second
        {{1080 * 0.25f, 9 * 20 + 4}, {std::nullopt, 70, 1080}},  // a note's end is free again
        {{700 * 0.25f, 9 * 21 + 4}, {std::nullopt, 69, 600}},  // the row below: another key
        {{1920 * 0.25f, 9 * 28 + 4}, {2, 62, 1920}},    // a one-tick note holds its own tick
    };
    for (const auto& c : cases) EXPECT_EQ(clarinet_grid_click(notes, c.at, W, H), c.click) << c.at.x << "," << c.at.y;
}

TEST_F(ClarinetNotes, PressAddsAndSoundsANoteASecondPressRemovesItAndBothUndo) {
    // Emptying the vector directly pushes no undo step and leaves the id counter alone, so the
    // note added below still gets id 10.
    s().notes.clear();
    h.move_to(at(960, 74));
    h.press_at(at(960, 74));  // the note is there on the press
    ASSERT_EQ(s().notes.size(), 1u);
    EXPECT_EQ(s().notes[0].pitch, 74);
    EXPECT_EQ(s().notes[0].start_tick, 960u);
    EXPECT_EQ(s().notes[0].duration_tick, 240u);
    EXPECT_EQ(s().notes[0].velocity, 105);
    EXPECT_EQ(s().notes[0].id, 10u);
    EXPECT_TRUE(h.app->project.modified);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOn 74 105"});
    ASSERT_FALSE(s().ripples.empty());
    EXPECT_EQ(s().ripples.back().color, (Rgba{80, 160, 255, 255}));
    h.release();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});  // it sounds on after the release
    // The same point now lies inside the new note, which covers 960 to 1200, so this press removes
    // it.
    h.press_at(at(960, 74));
    h.release();
    EXPECT_TRUE(s().notes.empty());
    // Removing sounds nothing new and ends the audition of the note removed.
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOff 74"});
    // The press that added and the press that removed are separate steps: the first undo brings
    // the note back, the second takes it out again.
    s().undo();
    EXPECT_EQ(s().notes.size(), 1u);
    s().undo();
    EXPECT_TRUE(s().notes.empty());
}

TEST_F(ClarinetNotes, RightClickRemovesTheLaterOfOverlappingNotes) {
    s().notes = {note(20, 70, 480, 960), note(21, 70, 960, 480), note(22, 40, 0, 480)};
    h.frame();
    // Tick 1000 lies in note 20 (480 to 1440) and in note 21 (960 to 1440). The right button,
    // index 1, takes the later one, whereas a left press takes the first match. Note 22 has a key
    // below the grid and must survive.
    h.click_at(at(1000, 70), 1);
    ASSERT_EQ(s().notes.size(), 2u);
    EXPECT_EQ(s().notes[0].id, 20u);
    EXPECT_TRUE(h.app->project.modified);
    h.app->project.modified = false;
    h.click_at(at(3000, 80), 1);  // nothing there
    EXPECT_EQ(s().notes.size(), 2u);
    EXPECT_FALSE(h.app->project.modified);
}

TEST(ClarinetGrid, NotesPaintInTheirRegisterColoursAndOutOfRangeOnesStayUndrawn) {
    testkit::HeadlessImGui gui;
    const winds::WindGridStyle& style = clarinet_grid_style();
    ShapeList list;
    // Ids 1 to 4 give one key for each register colour. Keys 49 and 91 fall just outside what is
    // drawn, and key 50 is the lowest still painted.
    const std::vector<Note> notes = {note(1, 58, 0, 480), note(2, 68, 0, 480), note(3, 80, 0, 480),
                                     note(4, 88, 0, 480), note(5, 49, 0, 480), note(6, 91, 0, 480), note(7, 50, 0, 1)};
    gui.frame([&] { list = winds::wind_grid_shapes(style, {0, 0, 960, 360}, notes, 1920); });
    const struct {
        int id;
        Rgba fill;
    } drawn[] = {{1, {240, 160, 60, 255}}, {2, {100, 210, 255, 255}}, {3, {80, 160, 255, 255}}, {4, {255, 90, 210, 255}}};
    for (const auto& d : drawn) {
        const Shape* bar = list.find("note:" + std::to_string(d.id));
        ASSERT_TRUE(bar) << d.id;
        EXPECT_EQ(bar->colour, d.fill);
        EXPECT_FLOAT_EQ(bar->rounding, 2.5f);
        EXPECT_EQ(list.find("note_outline:" + std::to_string(d.id))->colour, (Rgba{255, 255, 255, 255}));
    }
    EXPECT_FALSE(list.find("note:5"));
    EXPECT_FALSE(list.find("note:6"));
    const Shape* low = list.find("note:7");  // key 50 lies below the last row, 6 points wide
    ASSERT_TRUE(low);
    // 40 rows of 9 points end at 360, and the bar sits one point inside its row. One tick would be
    // only 0.25 points wide, so the bar is widened to a minimum of 6.
    EXPECT_FLOAT_EQ(low->rect.y0, 361.0f);
    EXPECT_FLOAT_EQ(low->rect.width(), 6.0f);
    EXPECT_EQ(list.find("playhead")->colour, (Rgba{255, 230, 80, 255}));
    // The playhead tick 1920 at 0.25 points a tick gives x = 480.
    EXPECT_FLOAT_EQ(list.find("playhead")->points[0].x, 480.0f);
    EXPECT_EQ(list.find("grid.row:88")->colour, (Rgba{28, 18, 26, 255}));
    EXPECT_EQ(list.find("grid.row:70")->colour, (Rgba{22, 28, 34, 255}));  // A#4 is a black key
    EXPECT_EQ(list.find("grid.row:52")->colour, (Rgba{26, 24, 20, 255}));
}

// Reads the autosave back from disk with the project reader, so the caller checks what was written
// and not the project in memory. If reading fails it returns an empty project, and the caller's
// size check then stops the test.
Project read_saved(const fs::path& folder) {
    auto r = read_project_from_str(read_file(folder / "project_autosave.json"));
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.take() : Project{};
}

TEST_F(ClarinetNotes, SavePatternWritesNewPatternsWithTheNotes) {
    StudioApp& a = *h.app;
    // Numbering depends on the patterns already in the project, so they are removed to make the
    // first save "pat_clarinet_1".
    a.project.clarinet_patterns.clear();
    ASSERT_TRUE(h.click("clarinet.save"));
    ASSERT_TRUE(h.click("clarinet.save"));
    EXPECT_EQ(a.project.active_pattern_id, "pat_clarinet_2");
    EXPECT_FALSE(a.project.modified);
    EXPECT_EQ(s().status->first, "Clarinet solo pattern successfully saved to Project & autosaved!");
    const Project saved = read_saved(h.folder());
    ASSERT_EQ(saved.clarinet_patterns.size(), 2u);
    for (const char* id : {"pat_clarinet_1", "pat_clarinet_2"}) {
        const NoteClip& clip = saved.clarinet_patterns.at(id);
        EXPECT_EQ(clip.name, "B\u266D Soprano (Benchmark) Solo");
        EXPECT_EQ(clip.notes, s().notes);
        // The arpeggio's ids end at 6, which gives 7. The clip's counter comes from its notes and
        // not from the editor's own counter, which stands at 10.
        EXPECT_EQ(clip.next_id, 7u);  // one above the largest note id
    }
    // An empty phrase saves an empty pattern; a taken id is passed over.
    a.project.clarinet_patterns.erase("pat_clarinet_1");
    // Only pattern 2 is left in the project now. The new one becomes 3: the freed number 1 is not
    // used again, and pattern 2 is not overwritten.
    s().notes.clear();
    s().family = 9;
    ASSERT_TRUE(h.click("clarinet.save"));
    EXPECT_EQ(a.project.active_pattern_id, "pat_clarinet_3");
    EXPECT_EQ(a.project.clarinet_patterns.at("pat_clarinet_3").name, "B\u266D Bass Solo");
    EXPECT_TRUE(a.project.clarinet_patterns.at("pat_clarinet_3").notes.empty());
    EXPECT_EQ(a.project.clarinet_patterns.size(), 2u);  // pat_clarinet_2 kept

    // The MIDI import's call: an empty pattern, written.
    Project p;
    int writes = 0;
    // The writer is passed in, so this call touches no disk, and the counter shows it runs exactly
    // once. With no notes the largest id counts as 0, which makes next_id 1.
    const std::string id = save_clarinet_pattern(p, "Import", [&](Project& pr) {
        ++writes;
        pr.modified = false;
        return SaveResult{};
    });
    EXPECT_EQ(id, "pat_clarinet_1");
    EXPECT_EQ(p.active_pattern_id, id);
    EXPECT_EQ(p.clarinet_patterns.at(id).next_id, 1u);
    EXPECT_EQ(writes, 1);
}

TEST_F(ClarinetNotes, AFailedSaveSaysSoAndKeepsTheEditMarked) {
    // The file has to go first, because a directory can't be created over it. The inner directory
    // keeps the outer one from being empty, so a plain remove can't clear it away either.
    fs::remove(h.folder() / "project_autosave.json");
    fs::create_directories(h.folder() / "project_autosave.json" / "in_the_way");  // the file can't be replaced
    ASSERT_TRUE(h.click("clarinet.save"));
    EXPECT_TRUE(h.app->project.modified);
    ASSERT_TRUE(s().status);
    // Only the start of the message is checked, as the rest depends on the error reported.
    EXPECT_EQ(s().status->first.rfind("Autosave failed: ", 0), 0u) << s().status->first;

    // "Save Pattern" shows only on this page.
    auto& probe = WidgetProbe::instance();
    // The probes are cleared before the frame, or the save button recorded on the other page would
    // still be found. Finding the status probe shows that the Keywork page really was drawn.
    s().view = ClarinetEditorTab::Keywork;
    probe.clear();
    h.frame();
    EXPECT_FALSE(probe.find("clarinet.save"));
    EXPECT_TRUE(probe.find("clarinet.status"));
}

TEST(ClarinetRecording, ShellRecordsIntoTheLoopAndThePreviewPlaysItThere) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.workspace = Workspace::Clarinet;
    a.clarinet_editor.notes.clear();
    h.frame();
    a.sequencer.recording = true;
    // Recorded ticks wrap at the loop length: 4800 - 3840 = 960 for the press and 5280 - 3840 =
    // 1440 for the release, which gives a note of 480 ticks.
    a.sequencer.position = 3840.0f + 960.0f;  // the second pass of the loop, beat 3
    h.frame({key_down('a')});
    a.sequencer.position = 3840.0f + 1440.0f;
    h.frame({key_up('a')});
    ASSERT_EQ(a.clarinet_editor.notes.size(), 1u);
    EXPECT_EQ(a.clarinet_editor.notes[0].start_tick, 960u);
    EXPECT_EQ(a.clarinet_editor.notes[0].duration_tick, 480u);
    EXPECT_EQ(a.clarinet_editor.notes[0].id, 10u);
    EXPECT_EQ(a.clarinet_editor.next_note_id, 11u);
    EXPECT_TRUE(a.project.modified);

    a.sequencer.recording = false;
    a.clarinet_editor.preview_playing = true;
    // Starts 60 ticks ahead of the recorded note, so it has to come up within a few frames.
    a.clarinet_editor.loop_position = 900;
    h.sink->log.clear();
    // Zero means the note has not been heard yet. That works because the preview starts at 900,
    // and if ten frames pass without the note, zero fails the first check below.
    std::uint32_t on_at = 0;
    for (int i = 0; i < 10 && on_at == 0; ++i) {
        // Taken before the frame moves the loop on. The note at 960 sounds in the frame that
        // reaches it, so the position before that frame must be above 900, meaning not in the very
        // first frame, and at most 960.
        const std::uint32_t before = a.clarinet_editor.loop_position;
        h.frame();
        for (const auto& e : h.sink->take_notes())
            if (e == "ClarinetOn 60 100") on_at = before;
    }
    EXPECT_GT(on_at, 900u);
    EXPECT_LE(on_at, 960u);
}

}  // namespace
