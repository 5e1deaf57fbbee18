// The grid's geometry, gesture arithmetic, the editor's history and what the grid paints.
#include <gtest/gtest.h>

#include "ui/piano_roll/piano_roll_fixture.h"
#include "sequencer/recording_sink.h"
#include "ui/piano_roll/note_grid.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;
using uitest::make_note;

constexpr Rect2 kFrame{100.0f, 50.0f, 1100.0f, 550.0f};  // note area from (154, 74)

TEST(GridGeometry, KeysAndTicksUnderThePointer) {
    NoteEditorState s;  // scroll_y 460, 16 px rows, 0.12 px per tick
    const GridGeometry g = grid_geometry(kFrame, s);
    EXPECT_FLOAT_EQ(g.x0, 154.0f);
    EXPECT_FLOAT_EQ(g.y0, 74.0f);
    // 88 rows of 16 px in a 476 px tall area.
    EXPECT_FLOAT_EQ(g.max_scroll_y(), 88 * 16.0f - 476.0f);
    struct { float y; int key; } rows[] = {
        {74.0f, 108 - 28},          // 460 / 16 = 28.75: the 29th row from the top
        {74.0f - 460.0f, 108},      // the very top row
        {-10000.0f, 108},           // clamped to the highest key
        {74.0f - 460.0f + 88 * 16.0f + 5.0f, 21},  // below the last row: the lowest key
    };
    for (const auto& r : rows) EXPECT_EQ(g.key_at(r.y), r.key) << r.y;
    struct { float x; std::uint32_t tick; } cols[] = {
        {154.0f, 0}, {154.0f + 12.0f, 100}, {100.0f, 0}, {1.0e12f, 0xFFFFFFFFu},
    };
    for (const auto& c : cols) EXPECT_EQ(g.tick_at(c.x), c.tick) << c.x;
    // A short note is still 6 px wide and inset one pixel in its row.
    const Rect2 body = g.note_body(make_note(1, 108, 0, 10));
    EXPECT_FLOAT_EQ(body.width(), 6.0f);
    EXPECT_FLOAT_EQ(body.y0, 74.0f - 460.0f + 1.0f);
    EXPECT_FLOAT_EQ(body.y1, 74.0f - 460.0f + 15.0f);
}

TEST(GridHelpers, NamesColoursAndRuler) {
    EXPECT_EQ(key_label(60), "C4");
    EXPECT_EQ(key_label(21), "A0");
    EXPECT_EQ(key_label(108), "C8");
    EXPECT_STREQ(pitch_class_name(61), "C#");
    for (int k : {1, 3, 6, 8, 10}) EXPECT_TRUE(is_black_key(std::uint8_t(60 + k)));
    for (int k : {0, 2, 4, 5, 7, 9, 11}) EXPECT_FALSE(is_black_key(std::uint8_t(60 + k)));

    // Quiet notes cool blue-green, loud warm orange, selected pale yellow; velocity floors at 0.1.
    struct { std::uint8_t vel; bool sel; Rgba fill; } fills[] = {
        {127, false, {240, 140, 100, 255}}, {0, false, {60, 194, 208, 255}}, {1, false, {60, 194, 208, 255}},
        {64, false, {140, 169, 159, 255}},  {127, true, {255, 240, 120, 255}},
    };
    for (const auto& f : fills) EXPECT_EQ(note_fill(make_note(1, 60, 0, 1, f.vel, f.sel)), f.fill) << int(f.vel);

    EXPECT_EQ(round_nearest(2.5), 3);
    EXPECT_EQ(round_nearest(-2.5), -3);
    EXPECT_EQ(round_nearest(-0.4), 0);
    // An empty clip shows 20 bars; a long one four past its end.
    EXPECT_EQ(ruler_bar_count({}), 20u);
    EXPECT_EQ(ruler_bar_count({make_note(1, 60, 40 * 1920, 1920)}), 45u);
    // Labels thin out when bars come closer than a label is wide.
    EXPECT_EQ(ruler_label_step(230.0f, 40.0f), 1u);
    EXPECT_EQ(ruler_label_step(28.8f, 40.0f), 2u);
    EXPECT_EQ(ruler_label_step(10.0f, 40.0f), 8u);
}

TEST(NoteGestures, LengthsAndPlacesFollowTheSnap) {
    // Drawing: the nearest whole number of snaps after the start, at least one; a pointer at or
    // before the start keeps the length.
    struct { std::uint32_t start, tick, grid, min; std::uint32_t length; } draws[] = {
        {480, 500, 120, 1, 120},   // less than one snap: one snap
        {480, 660, 120, 1, 240},   // 1.5 snaps round away from zero
        {480, 1000, 120, 1, 480},  // 4.33 snaps
        {480, 480, 120, 1, 999},   // on the start: unchanged
        {480, 100, 120, 1, 999},   // left of the start: unchanged
        {480, 487, 1, 30, 30},     // off the grid: at least 30 ticks
    };
    for (const auto& d : draws) {
        Note n = make_note(1, 60, d.start, 999);
        draw_note_length(n, d.start, d.tick, d.grid, d.min);
        EXPECT_EQ(n.duration_tick, d.length) << d.tick;
    }
    // Resizing: press length plus the pointer's travel, floored to the snap, never below one.
    struct { std::uint32_t len; float dx; std::uint32_t grid, min, out; } sizes[] = {
        {240, 0.0f, 120, 120, 240},    {250, 0.0f, 120, 120, 240},   // an off-grid length is cut down
        {240, 20.0f, 120, 120, 360},   {240, -100.0f, 120, 120, 120},  // never shorter than one snap
        {240, -1.0e6f, 120, 120, 120}, {240, 1.2f, 1, 30, 250},      // Alt: every tick counts
        {240, -100.0f, 1, 30, 30},
    };
    for (const auto& r : sizes)
        EXPECT_EQ(resized_length(r.len, r.dx, 0.12f, r.grid, r.min), r.out) << r.len << " " << r.dx;
    // Moving: the nearest grid line to the start at the press plus the travel, not before 0; less
    // than half a step moves nothing.
    struct { std::uint32_t start; float dx; std::uint32_t grid, out; } moves[] = {
        {480, 0.0f, 120, 480},    {500, 0.0f, 120, 500},   {500, 3.0f, 120, 500},  // an off-grid note stays put
        {480, 30.0f, 120, 720},   {480, -1000.0f, 120, 0},
        {480, 230.0f, 120, 2400},  // one bar as whole pixels show it (1916.7 ticks): the bar
        {500, 7.2f, 120, 600},     // half a step on from 500: the line after 560
        {480, -7.2f, 120, 360},    // half a step back: the line before 420
        {500, 0.0f, 1, 500},      {480, 6.0f, 1, 530},
    };
    for (const auto& m : moves) EXPECT_EQ(moved_start(m.start, m.dx, 0.12f, m.grid), m.out) << m.start << " " << m.dx;
    EXPECT_EQ(moved_key(60, -32.0f, 16.0f, 21, 108), 62);
    EXPECT_EQ(moved_key(60, 7.9f, 16.0f, 21, 108), 60);
    EXPECT_EQ(moved_key(100, -1000.0f, 16.0f, 21, 108), 108);  // pinned to the edge rows
    EXPECT_EQ(moved_key(30, 1000.0f, 16.0f, 21, 108), 21);
}

TEST(NoteGestures, ASelectionMovesTogetherAndStopsAtTheEdges) {
    const std::vector<Note> before = {make_note(1, 60, 480, 120, 100, true), make_note(2, 100, 960, 120, 100, true),
                                      make_note(3, 50, 0, 120)};
    struct { std::int64_t dt; int dk; std::uint32_t s1, s2; int k1, k2; } cases[] = {
        {240, 2, 720, 1200, 62, 102},
        {-960, 0, 0, 480, 60, 100},   // the earliest selected note stops at 0; both keep their distance
        {0, 20, 480, 960, 68, 108},   // the highest stops at the top row
        {0, -100, 480, 960, 21, 61},
    };
    for (const auto& c : cases) {
        std::vector<Note> notes = before;
        move_selection(notes, before, c.dt, c.dk, 21, 108);
        EXPECT_EQ(notes[0].start_tick, c.s1);
        EXPECT_EQ(notes[1].start_tick, c.s2);
        EXPECT_EQ(notes[0].pitch, c.k1);
        EXPECT_EQ(notes[1].pitch, c.k2);
        EXPECT_EQ(notes[2], before[2]);  // not selected: untouched
    }
}

TEST(NoteEditorHistory, LimitRedoAndIds) {
    Sequencer seq;
    Project project;
    NoteEditorState s;
    seq.pattern.notes = {make_note(1, 60, 0, 120)};
    seq.pattern.next_id = 2;

    // Undo with nothing to undo changes nothing, not even `modified`.
    s.undo(seq, project);
    EXPECT_FALSE(project.modified);
    EXPECT_EQ(seq.pattern.notes.size(), 1u);

    // The 51st snapshot drops the oldest.
    for (int i = 0; i < 51; ++i) s.push_undo(std::vector<Note>(std::size_t(i), make_note(1, 60, 0, 120)));
    ASSERT_EQ(s.undo_stack.size(), 50u);
    EXPECT_EQ(s.undo_stack.front().size(), 1u);
    s.undo(seq, project);
    EXPECT_TRUE(project.modified);
    EXPECT_EQ(seq.pattern.notes.size(), 50u);
    EXPECT_EQ(s.redo_stack.size(), 1u);
    EXPECT_EQ(s.undo_stack.size() + s.redo_stack.size(), 50u);
    s.push_undo(seq.pattern.notes);  // a new edit empties the redo stack
    EXPECT_TRUE(s.redo_stack.empty());

    // After an undo brings back notes whose ids the clip handed out again, new ids lie above them.
    NoteEditorState t;
    seq.pattern.notes = {make_note(7, 60, 0, 120), make_note(9, 62, 0, 120)};
    seq.pattern.next_id = 10;
    t.push_undo(seq.pattern.notes);
    seq.pattern.notes = {};
    seq.pattern.next_id = 3;  // a clip whose counter fell behind
    t.undo(seq, project);
    EXPECT_EQ(seq.pattern.next_id, 10u);
    t.redo(seq, project);
    EXPECT_EQ(seq.pattern.next_id, 10u);  // never lowered
}

TEST(NoteEditorHistory, ClearedWhenTheWorkingClipIsReplaced) {
    Sequencer seq;
    Project project;
    seqtest::RecordingSink sink;
    NoteEditorState s;
    s.sync_history(seq);
    s.push_undo({make_note(1, 60, 0, 120)});
    s.redo_stack.push_back({});
    ImportedClip scale;
    scale.name = "Scale";
    scale.notes = {make_note(1, 72, 0, 480)};
    scale.next_id = 2;
    seq.load_clip(scale, sink);
    // The stale snapshot would put notes of the old clip into the new one: it is gone instead.
    s.undo(seq, project);
    EXPECT_EQ(seq.pattern.notes, scale.notes);
    EXPECT_TRUE(s.undo_stack.empty());
    EXPECT_TRUE(s.redo_stack.empty());
    // Edits after the load are undone as usual.
    s.push_undo(seq.pattern.notes);
    seq.pattern.notes.clear();
    s.undo(seq, project);
    EXPECT_EQ(seq.pattern.notes, scale.notes);
    // A pattern opened in its place counts as a replacement too.
    s.push_undo({});
    seq.replace_pattern(NoteClip{"Other", {}, 1});
    s.undo(seq, project);
    EXPECT_TRUE(seq.pattern.notes.empty());
    EXPECT_TRUE(s.undo_stack.empty());
}

TEST(GridPaint, RowsBarsNotesAndPlayhead) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    gui.frame([] {});
    Sequencer seq;
    NoteEditorState s;
    s.scroll_y = 0.0f;
    seq.pattern.notes = {make_note(1, 108, 0, 480, 127), make_note(2, 107, 1920, 240, 20, true),
                         make_note(3, 108, 100000, 480), make_note(4, 10, 0, 480)};
    seq.position = 960.0f;
    ShapeList out;
    paint_grid(out, s, seq, kFrame, {}, {});

    ASSERT_NE(out.find("grid.frame"), nullptr);
    EXPECT_EQ(out.find("grid.frame")->colour, rgb(18, 22, 28));
    // Key rows: white (55,65,80), black (32,38,48); the note-area rows alike at alpha 200.
    EXPECT_EQ(out.find("key:108")->colour, rgb(55, 65, 80));
    EXPECT_EQ(out.find("key:106")->colour, rgb(32, 38, 48));
    EXPECT_TRUE(out.has_text("C8"));
    EXPECT_EQ(out.all("row.black").front()->colour, rgb(22, 26, 34, 200));
    EXPECT_EQ(out.all("row.white").front()->colour, rgb(30, 36, 46, 200));
    // Only the rows that show: 476 px of 16 px rows.
    EXPECT_EQ(out.with_tag_prefix("key:").size(), 30u);
    // Bars of the shown columns: 946 px at 0.12 px per tick is 4.1 bars.
    EXPECT_EQ(out.all("bar.line").size(), 5u);
    EXPECT_EQ(out.all("beat.line").size(), 12u);
    EXPECT_TRUE(out.has_text("Bar 1"));
    EXPECT_TRUE(out.has_text("Bar 5"));
    EXPECT_FALSE(out.has_text("Bar 6"));
    // Notes with their velocity shading and the selected colour; off-screen and out-of-range
    // notes are not drawn.
    ASSERT_NE(out.find("note:1"), nullptr);
    EXPECT_EQ(out.find("note:1")->colour, rgb(240, 140, 100));
    EXPECT_FLOAT_EQ(out.find("note:1")->rect.x0, 154.0f);
    EXPECT_FLOAT_EQ(out.find("note:1")->rect.width(), 480 * 0.12f);
    EXPECT_FLOAT_EQ(out.find("note:1")->rounding, 3.0f);
    EXPECT_EQ(out.find("note:2")->colour, rgb(255, 240, 120));
    EXPECT_EQ(out.find("note:3"), nullptr);
    EXPECT_EQ(out.find("note:4"), nullptr);
    EXPECT_TRUE(out.has_text("C"));  // 57.6 px wide: named without its octave
    // The playhead at tick 960 with its head.
    ASSERT_NE(out.find("playhead"), nullptr);
    EXPECT_FLOAT_EQ(out.find("playhead")->points[0].x, 154.0f + 960 * 0.12f);
    EXPECT_FLOAT_EQ(out.find("playhead")->thickness, 2.2f);
    EXPECT_EQ(out.find("playhead.head")->points.size(), 3u);
    // Zoomed out, labels thin out and every note is still drawn, at least 6 px wide.
    s.px_per_tick = 0.015f;
    out.clear();
    paint_grid(out, s, seq, kFrame, {}, {});
    EXPECT_TRUE(out.has_text("Bar 1"));
    EXPECT_FALSE(out.has_text("Bar 2"));
    EXPECT_TRUE(out.has_text("Bar 3"));
    EXPECT_GE(out.find("note:2")->rect.width() + 2.0f, 6.0f);
}

}  // namespace
