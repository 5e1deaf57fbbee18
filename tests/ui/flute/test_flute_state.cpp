// The flute editor's state: the opening phrase, undo and redo, the phrase library, live recording
// into the loop, and the shell's preview loop playing it back.
#include <gtest/gtest.h>

#include "ui/app_harness.h"
#include "ui/flute/flute_live_keys.h"
#include "ui/flute/flute_phrases.h"
#include "ui/winds/wind_sequencer_row.h"

namespace {

using namespace uitest;
using lyrabox::ui::flute::flute_live_note_off;
using lyrabox::ui::flute::flute_live_note_on;

std::vector<std::uint64_t> ids(const std::vector<Note>& notes) {
    std::vector<std::uint64_t> out;
    for (const Note& n : notes) out.push_back(n.id);
    return out;
}

TEST(FluteState, StartsWithTheOpeningPhrase) {
    AppHarness h;
    const FluteEditorState& s = h.app->flute_editor;
    ASSERT_EQ(s.notes.size(), 10u);
    EXPECT_EQ(ids(s.notes), (std::vector<std::uint64_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
    EXPECT_EQ(s.next_note_id, 110u);
    EXPECT_EQ(s.notes[5].pitch, 65);
    EXPECT_EQ(s.notes[5].duration_tick, 720u);
    EXPECT_EQ(s.notes.back().start_tick + s.notes.back().duration_tick, 3840u);
    EXPECT_EQ(s.status, (std::pair<std::string, float>{"Loaded Mirevaux - Syrinx opening", 2.5f}));
    EXPECT_TRUE(s.undo_stack.empty());
    EXPECT_EQ(s.flash_time, 1000.0);  // the harness clock at construction
    EXPECT_EQ(s.flute_type, 2);
    EXPECT_FLOAT_EQ(s.jet_angle, 0.35f);
    EXPECT_FLOAT_EQ(s.camera_pitch, -0.14f);
}

TEST(FluteState, HistoryHoldsSixtyFourStepsAndAnEditClearsRedo) {
    FluteEditorState s = new_flute_editor_state(0.0);
    s.notes.clear();
    for (int i = 1; i <= 65; ++i) {  // 65 edits: the snapshot of the empty phrase is dropped
        s.push_undo();
        Note n;
        n.id = std::uint64_t(i);
        s.notes.push_back(n);
    }
    EXPECT_EQ(s.undo_stack.size(), 64u);
    for (int i = 0; i < 64; ++i) s.undo();
    EXPECT_EQ(s.notes.size(), 1u);  // the state after the first edit, not the one before it
    EXPECT_EQ(s.status->first, "Undo applied");
    s.redo();
    EXPECT_EQ(s.notes.size(), 2u);
    EXPECT_EQ(s.status->first, "Redo applied");
    s.push_undo();
    EXPECT_TRUE(s.redo_stack.empty());

    FluteEditorState empty = new_flute_editor_state(0.0);
    empty.undo();
    empty.redo();
    EXPECT_FALSE(empty.status);  // nothing to undo: no "Undo applied"
}

// The phrase buttons, clicked in the Note Editor tab.
class FlutePhraseRow : public ::testing::Test {
protected:
    void SetUp() override {
        h.app->workspace = Workspace::Flute;
        h.app->flute_editor.view = FluteEditorTab::NoteEditor;
        h.frame();
        h.sink->log.clear();  // the workspace change and the editor's start values
    }
    void click(const std::string& probe) { ASSERT_TRUE(h.click("flute.row." + probe)) << probe; }
    AppHarness h;
};

TEST_F(FlutePhraseRow, PhrasesLoadAsOneUndoStepWithFreshIds) {
    FluteEditorState& s = h.app->flute_editor;
    const std::vector<Note> before = s.notes;
    click("phrase2");
    ASSERT_EQ(s.notes.size(), 14u);
    EXPECT_EQ(s.notes.front().id, 110u);
    EXPECT_EQ(s.notes[3].pitch, 81);
    EXPECT_EQ(s.status->first, "Loaded Halvorn - Partita in A Minor");
    EXPECT_TRUE(h.app->project.modified);
    click("phrase5");  // replaces the status at once
    EXPECT_EQ(s.notes.size(), 14u);
    EXPECT_EQ(s.notes.front().id, 124u);
    EXPECT_EQ(s.status->first, "Loaded Irish Celtic Flute Jig");
    click("phrase5");  // the same phrase again: ids go on
    EXPECT_EQ(s.notes.front().id, 138u);
    click("undo");
    EXPECT_EQ(s.notes.front().id, 124u);
    click("undo");
    click("undo");
    EXPECT_EQ(s.notes, before);
    click("redo");
    EXPECT_EQ(s.notes.front().id, 110u);
    click("phrase1");
    EXPECT_EQ(s.notes.size(), 10u);
    EXPECT_EQ(s.notes.front().pitch, 70);
    EXPECT_EQ(s.status->first, "Loaded Mirevaux - Syrinx opening");
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});  // loading sounds nothing
}

TEST_F(FlutePhraseRow, ClearUndoRedoAndThePreviewSwitch) {
    FluteEditorState& s = h.app->flute_editor;
    click("clear");
    EXPECT_TRUE(s.notes.empty());
    const std::size_t depth = s.undo_stack.size();
    click("clear");  // an empty phrase still pushes a step
    EXPECT_EQ(s.undo_stack.size(), depth + 1);

    s.undo_stack.clear();
    s.redo_stack.clear();
    h.app->project.modified = false;
    click("undo");  // nothing to undo: unchanged, but marked
    EXPECT_TRUE(h.app->project.modified);

    h.sink->log.clear();
    click("preview");
    EXPECT_TRUE(s.preview_playing);
    s.loop_position = 1234;
    click("preview");
    EXPECT_FALSE(s.preview_playing);
    EXPECT_EQ(s.loop_position, 0u);
    const auto log = h.sink->take_notes();
    EXPECT_EQ(std::count(log.begin(), log.end(), "FluteAllNotesOff"), 1);
}

TEST(FluteRecording, LiveNotesLandInTheLoopWhereTheyWerePlayed) {
    FluteEditorState s = new_flute_editor_state(0.0);
    s.notes.clear();
    Recorder sink;
    bool modified = false;
    struct Case {
        std::uint32_t press, release, start, length;
    } cases[] = {
        {480, 960, 480, 480},    // in the first pass
        {4320, 4800, 480, 480},  // the second pass plays it at the same place
        {3800, 3950, 3800, 150},  // held over the loop's end: release minus press
        {1000, 1030, 1000, 60},  // 30 ticks: at least 60
        {2000, 2000, 2000, 240},  // let go before the transport moved: stays 240
    };
    for (const Case& c : cases) {
        s.notes.clear();
        flute_live_note_on(s, sink, 70, 0, true, c.press, 5.0, modified);
        flute_live_note_off(s, sink, 70, true, c.release, modified);
        ASSERT_EQ(s.notes.size(), 1u);
        EXPECT_EQ(s.notes[0].start_tick, c.start) << c.press;
        EXPECT_EQ(s.notes[0].duration_tick, c.length) << c.press;
        EXPECT_EQ(s.notes[0].velocity, 1);  // velocity 0 becomes 1
    }
    EXPECT_TRUE(modified);
    EXPECT_EQ(s.flash_key, 70);
    // At the live keys' point of the 3D view, so the ring shows on the instrument.
    EXPECT_EQ(s.ripples.back().center, (Point2{s.view_corner.x + 320.0f, s.view_corner.y + 110.0f}));
}

TEST(FluteRecording, ShellRecordsAndThePreviewPlaysItBackAtTheSamePlace) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.workspace = Workspace::Flute;
    a.flute_editor.notes.clear();
    h.frame();
    a.sequencer.recording = true;
    a.sequencer.position = 3840.0f + 960.0f;  // the second pass of the loop, beat 3
    h.frame({key_down('a')});
    a.sequencer.position = 3840.0f + 1440.0f;
    h.frame({key_up('a')});
    ASSERT_EQ(a.flute_editor.notes.size(), 1u);
    EXPECT_EQ(a.flute_editor.notes[0].start_tick, 960u);
    EXPECT_EQ(a.flute_editor.notes[0].duration_tick, 480u);
    EXPECT_EQ(a.flute_editor.notes[0].pitch, 60);

    // The editor's preview loop sounds it at tick 960 of its own loop.
    a.sequencer.recording = false;
    a.flute_editor.preview_playing = true;
    a.flute_editor.loop_position = 900;
    h.sink->log.clear();
    std::uint32_t on_at = 0;
    for (int i = 0; i < 10 && on_at == 0; ++i) {
        const std::uint32_t before = a.flute_editor.loop_position;
        h.frame();
        for (const auto& e : h.sink->take_notes())
            if (e == "FluteOn 60 100") on_at = before;
    }
    EXPECT_GT(on_at, 900u);
    EXPECT_LE(on_at, 960u);
    EXPECT_GT(a.flute_editor.loop_position, 960u);
    EXPECT_TRUE(a.flute_editor.flash_on);
}

}  // namespace
