// The Solar 42 editor state on its own: recording released keys into the loop, the history,
// the frame bookkeeping, and the pattern grid's cells and clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sequencer/playlist_builders.h"
#include "sequencer/recording_sink.h"
#include "ui/solar42/pattern_grid.h"
#include "ui/solar42/solar42_editor_state.h"

using namespace lyrabox;
using namespace lyrabox::ui;
using seqtest::note;

namespace {

TEST(Solar42State, StartsWithTheFiveNotePatternAndThePanelValues) {
    const Solar42EditorState s = default_solar42_editor_state(7.5);
    const std::vector<Note> start = {note(1, 57, 0, 960, 100), note(2, 60, 480, 960, 95), note(3, 64, 960, 960, 105),
                                     note(4, 67, 1440, 960, 90), note(5, 69, 1920, 960, 110)};
    EXPECT_EQ(s.notes, start);
    EXPECT_DOUBLE_EQ(s.last_frame, 7.5);
    EXPECT_EQ(s.osc_offsets_cents[5], 0.0f);
    EXPECT_EQ(s.osc_offsets_cents[18], -14.0f);
    EXPECT_EQ(s.cartridge, 1);
    EXPECT_EQ(s.octave, 0);
    EXPECT_TRUE(s.show_photo && s.joystick_return && s.link_cutoffs);
    EXPECT_EQ(s.faceplate_texture, nullptr);
}

// A released key becomes a note at the press's place in the loop, as long as it was held in
// transport ticks, within 120..3840.
TEST(Solar42State, AReleasedKeyBecomesANoteOfTheLoop) {
    struct Case {
        const char* what;
        std::uint32_t press, release;
        std::uint8_t key, velocity;
        Note expected;
    };
    const Case cases[] = {
        {"held across the loop's end", 3700, 3940, 60, 105, note(6, 60, 3700, 240, 105)},
        {"a later pass folds into the loop", 4000 + 3840, 4000 + 3840 + 600, 62, 90, note(6, 62, 160, 600, 90)},
        {"released at once", 500, 500, 64, 100, note(6, 64, 500, 120, 100)},
        {"shorter than 120", 500, 560, 64, 100, note(6, 64, 500, 120, 100)},
        {"longer than the loop", 0, 9000, 64, 100, note(6, 64, 0, 3840, 100)},
        {"the transport jumped back", 3700, 100, 60, 100, note(6, 60, 3700, 240, 100)},
        {"key below the range, velocity 0", 480, 960, 15, 0, note(6, 21, 480, 480, 1)},
        {"key above the range", 480, 960, 120, 127, note(6, 108, 480, 480, 127)},
    };
    for (const Case& c : cases) {
        Solar42EditorState s = default_solar42_editor_state();
        Project project;
        hold_note(s.held_notes, c.key, c.press, c.velocity);
        s.record_note_off(c.key, c.release, project);
        ASSERT_EQ(s.notes.size(), 6u) << c.what;
        EXPECT_EQ(s.notes.back(), c.expected) << c.what;
        EXPECT_TRUE(project.modified) << c.what;
        EXPECT_EQ(s.undo_stack.size(), 1u) << c.what;
        EXPECT_TRUE(s.held_notes.keys.empty()) << c.what;
    }
    // A release nobody pressed while recording: nothing at all.
    Solar42EditorState s = default_solar42_editor_state();
    Project project;
    s.record_note_off(60, 900, project);
    EXPECT_EQ(s.notes.size(), 5u);
    EXPECT_TRUE(s.undo_stack.empty());
    EXPECT_FALSE(project.modified);
}

TEST(Solar42State, RecordedIdsFollowTheLargestIdIncludingGridIds) {
    Solar42EditorState s = default_solar42_editor_state();
    Project project;
    s.notes.clear();
    hold_note(s.held_notes, 60, 0, 100);
    s.record_note_off(60, 480, project);
    EXPECT_EQ(s.notes.back().id, 1u);
    s.notes.push_back(note(1920070, 70, 1920, 480));  // a grid note: start x 1000 + key
    hold_note(s.held_notes, 61, 0, 100);
    s.record_note_off(61, 480, project);
    EXPECT_EQ(s.notes.back().id, 1920071u);
}

TEST(Solar42State, HistoryKeepsFiftySnapshotsAndRedoIsClearedByANewEdit) {
    Solar42EditorState s = default_solar42_editor_state();
    s.notes.clear();
    std::vector<std::vector<Note>> after;  // the notes after edit k
    for (std::uint64_t k = 1; k <= 51; ++k) {
        s.push_undo();
        s.notes.push_back(note(k, 60, 0, 120));
        after.push_back(s.notes);
    }
    EXPECT_EQ(s.undo_stack.size(), 50u);
    for (int i = 0; i < 50; ++i) s.undo();
    EXPECT_EQ(s.notes, after[0]);  // the state before the first edit is gone
    s.undo();
    EXPECT_EQ(s.notes, after[0]);
    EXPECT_EQ(s.redo_stack.size(), 50u);

    s.redo();
    EXPECT_EQ(s.notes, after[1]);
    const std::size_t depth = s.undo_stack.size();
    s.undo();
    s.redo();
    EXPECT_EQ(s.notes, after[1]);
    EXPECT_EQ(s.undo_stack.size(), depth);
    s.undo();
    s.push_undo();
    EXPECT_TRUE(s.redo_stack.empty());
}

TEST(Solar42State, OpeningAPatternReplacesTheNotesAndForgetsTheirHistory) {
    Solar42EditorState s = default_solar42_editor_state();
    s.push_undo();
    s.notes.clear();
    s.undo();
    s.open_pattern({note(9, 50, 240, 480)});
    EXPECT_EQ(s.notes, (std::vector<Note>{note(9, 50, 240, 480)}));
    EXPECT_TRUE(s.undo_stack.empty() && s.redo_stack.empty());
}

TEST(Solar42State, EachFrameGrowsRipplesStepsThePulserAndCountsDownTheStatus) {
    Solar42EditorState s = default_solar42_editor_state(10.0);
    s.ripples = {{0, 0, {255, 185, 50, 255}, 5.0f, 50.0f, 1.0f}, {0, 0, {255, 220, 75, 255}, 50.0f, 55.0f, 1.0f}};
    s.status = {{"Saved", 0.3f}};
    s.pulser_rate = 3.5f;
    EXPECT_FLOAT_EQ(s.begin_frame(10.25), 0.25f);
    ASSERT_EQ(s.ripples.size(), 1u);  // the second grew past its size
    EXPECT_FLOAT_EQ(s.ripples[0].radius, 25.0f);
    EXPECT_FLOAT_EQ(s.ripples[0].alpha, 0.5f);
    EXPECT_EQ(s.pulser_step, 0u);
    EXPECT_FLOAT_EQ(s.pulser_phase, 0.875f);
    ASSERT_TRUE(s.status);
    EXPECT_FLOAT_EQ(s.status->second, 0.05f);

    // A long absence: one step, however far the phase ran; the status ends.
    s.begin_frame(20.25);
    EXPECT_EQ(s.pulser_step, 1u);
    EXPECT_FALSE(s.status);
    EXPECT_TRUE(s.ripples.empty());
    // A clock that runs backwards counts as no time; with no steps the pulser stays at 0.
    s.pulser_steps = 0;
    s.pulser_step = 0;
    EXPECT_EQ(s.begin_frame(5.0), 0.0f);
    s.pulser_phase = 2.0f;
    s.begin_frame(6.0);
    EXPECT_EQ(s.pulser_step, 0u);
}

TEST(Solar42Grid, CellsOfTheGrid) {
    struct Case {
        float fx, fy;
        GridCell cell;
    };
    const Case cases[] = {
        {0.0f, 0.0f, {0, 84}},       {0.5f, 0.5f, {1920, 66}},   {0.995f, 0.2f, {3600, 77}},
        {0.99f, 0.995f, {3600, 49}}, {-0.3f, -1.0f, {0, 84}},    {0.0626f, 0.03f, {240, 83}},
    };
    for (const Case& c : cases) EXPECT_EQ(solar42_grid_cell(c.fx, c.fy), c.cell) << c.fx << "," << c.fy;
}

TEST(Solar42Grid, AClickRemovesTheNoteUnderItOrAddsAndSoundsANewOne) {
    Solar42EditorState s = default_solar42_editor_state();
    Project project;
    seqtest::RecordingSink sink;
    // Inside the start note of key 60 (480..1440): it goes, nothing sounds.
    click_solar42_grid(s, {960, 60}, sink, project);
    EXPECT_EQ(s.notes.size(), 4u);
    EXPECT_TRUE(sink.log.empty());
    EXPECT_TRUE(project.modified);
    EXPECT_EQ(s.undo_stack.size(), 1u);
    // The same cell again: a new 480-tick note, auditioned.
    click_solar42_grid(s, {960, 60}, sink, project);
    EXPECT_EQ(s.notes.back(), note(960060, 60, 960, 480));
    EXPECT_EQ(sink.take(), std::vector<std::string>{"Solar42On 60 100"});
    // A cell whose id a recorded note already took gets the next free one.
    s.notes.push_back(note(2400062, 40, 0, 120));
    click_solar42_grid(s, {2400, 62}, sink, project);
    EXPECT_EQ(s.notes.back().id, 2400063u);
}

TEST(Solar42Grid, NotesOutsideTheRowsStayButAreNotDrawn) {
    const std::vector<Note> notes = {note(1, 85, 0, 480), note(2, 48, 0, 480), note(3, 84, 1920, 960), note(4, 49, 0, 480)};
    ShapeList out;
    paint_solar42_grid(notes, 960, {100, 50, 484, 410}, out);
    EXPECT_FALSE(out.find("grid.note.1"));
    EXPECT_FALSE(out.find("grid.note.2"));
    const Shape* top = out.find("grid.note.3");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->rect, (Rect2{292, 51, 388, 59}));
    const Shape* bottom = out.find("grid.note.4");
    ASSERT_TRUE(bottom);
    EXPECT_FLOAT_EQ(bottom->rect.y0, 50.0f + 35.0f * 10.0f + 1.0f);
    EXPECT_EQ(out.find("grid.playhead")->points[0], (Point2{196, 50}));
    EXPECT_EQ(out.all("grid.bar").size(), 3u);
    EXPECT_EQ(out.all("grid.beat").size(), 6u);
    EXPECT_EQ(out.find("grid.row.61")->colour, (Rgba{28, 30, 36, 255}));
    EXPECT_EQ(out.find("grid.row.60")->colour, (Rgba{24, 26, 30, 255}));
}

// A pattern opened from the project may hold notes past the loop's end or running over it: they
// play folded into the loop, so they are drawn there and a click there takes them away.
TEST(Solar42Grid, NotesAreDrawnAndRemovedWhereTheLoopPlaysThem) {
    struct Case {
        Note n;
        std::vector<LoopSpan> spans;
        std::uint32_t inside, outside;  // a cell start that holds the note, and one that does not
    };
    const Case cases[] = {
        {note(1, 60, 480, 960), {{480, 1440}}, 960, 1680},
        {note(2, 60, 3840 + 960, 480), {{960, 1440}}, 1200, 0},          // one loop further on
        {note(3, 60, 3 * 3840 + 240, 240), {{240, 480}}, 480, 720},      // three loops on, end included
        {note(4, 60, 3600, 480), {{3600, 3840}, {0, 240}}, 0, 480},      // runs over the end
        {note(5, 60, 7680 + 3700, 240), {{3700, 3840}, {0, 100}}, 0, 240},
        {note(6, 60, 5000, 3840), {{0, 3840}}, 2400, 2400 + 1},         // the whole loop
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solar42_note_spans(c.n), c.spans) << c.n.id;
        EXPECT_TRUE(solar42_note_holds(c.n, c.inside)) << c.n.id;
        if (c.n.duration_tick < 3840) {
            EXPECT_FALSE(solar42_note_holds(c.n, c.outside)) << c.n.id;
        }
    }

    // Drawn where it sounds: x = left + tick / 3840 x width over a 384-point grid.
    ShapeList out;
    paint_solar42_grid({note(7, 60, 3840 + 960, 480), note(8, 62, 3600, 480)}, 0, {100, 50, 484, 410}, out);
    ASSERT_TRUE(out.find("grid.note.7"));
    EXPECT_FLOAT_EQ(out.find("grid.note.7")->rect.x0, 196.0f);
    EXPECT_FLOAT_EQ(out.find("grid.note.7")->rect.x1, 244.0f);
    ASSERT_TRUE(out.find("grid.note.8.tail"));
    EXPECT_FLOAT_EQ(out.find("grid.note.8")->rect.x1, 484.0f);
    EXPECT_FLOAT_EQ(out.find("grid.note.8.tail")->rect.x0, 100.0f);
    EXPECT_FLOAT_EQ(out.find("grid.note.8.tail")->rect.x1, 124.0f);

    // A click on the cell where the folded note shows removes it and sounds nothing.
    Solar42EditorState s = default_solar42_editor_state();
    s.notes = {note(9, 70, 2 * 3840 + 1920, 480)};
    Project project;
    seqtest::RecordingSink sink;
    click_solar42_grid(s, {1920, 70}, sink, project);
    EXPECT_TRUE(s.notes.empty());
    EXPECT_TRUE(sink.log.empty());
    // The tail of a note over the loop's end is the note too.
    s.notes = {note(10, 70, 3600, 480)};
    click_solar42_grid(s, {0, 70}, sink, project);
    EXPECT_TRUE(s.notes.empty());
}

}  // namespace
