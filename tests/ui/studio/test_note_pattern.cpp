// The studio's pattern grid: its geometry, the cell under the pointer, the edits a press, a drag
// and the secondary button make, "Clear" and the octave row.
#include <gtest/gtest.h>

#include "studio_fixture.h"
#include "ui/studio/keyboard_strip.h"
#include "ui/studio/note_pattern.h"
#include "ui/winds/wind_note_grid.h"

namespace {

using namespace studiotest;

Note note(std::uint64_t id, std::uint8_t pitch, std::uint32_t start, std::uint32_t length) {
    Note n;
    n.id = id;
    n.pitch = pitch;
    n.start_tick = start;
    n.duration_tick = length;
    return n;
}

TEST(NoteGrid, GeometryAndTheCellUnderThePointer) {
    EXPECT_FLOAT_EQ(grid_width_for(300.0f), 320.0f);
    EXPECT_FLOAT_EQ(grid_width_for(1000.0f), 896.0f);
    const GridGeometry g = grid_geometry({100.0f, 50.0f}, 1000.0f);
    EXPECT_FLOAT_EQ(g.step_width, 28.0f);
    EXPECT_FLOAT_EQ(g.area.height(), 949.0f);
    EXPECT_FLOAT_EQ(g.grid_left, 192.0f);

    struct Case { Point2 p; std::optional<GridCell> cell; };
    const Case cases[] = {
        {{192.0f, 50.0f}, GridCell{96, 0}},              // top-left corner of the grid
        {{192.0f + 28.0f * 5 + 3, 50.0f + 13.0f * 36 + 6}, GridCell{60, 600}},
        {{g.grid_right, 60.0f}, GridCell{96, 31 * 120}},  // exactly on the right edge: step 31
        {{150.0f, 60.0f}, std::nullopt},                  // over the key column
        {{300.0f, 50.0f + 949.0f}, std::nullopt},         // below the row of key 24
        {{300.0f, 50.0f + 949.0f - 0.5f}, GridCell{24, 3 * 120}},
        {{300.0f, 49.0f}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(grid_cell_at(g, c.p), c.cell) << c.p.x << "," << c.p.y;

    EXPECT_EQ(grid_key_label(69), "A4 \xC2\xB7 440.0 Hz");
    EXPECT_EQ(grid_key_label(60), "C4 \xC2\xB7 261.6 Hz");
    EXPECT_EQ(grid_key_label(61), "C#4 \xC2\xB7 277.2 Hz");
}

TEST(NoteGrid, EditsOfAPressADragAndTheSecondaryButton) {
    TypedSink sink;
    std::vector<Note> notes = {note(1, 60, 0, 480)};
    std::uint64_t next = 2;
    const StudioKind k = StudioKind::Fluxa;
    // A drag over a covered cell adds nothing; the secondary button erases only from a note's
    // first cell; a press on any covered cell removes the note.
    EXPECT_FALSE(edit_pattern(notes, next, {60, 360}, GridEdit::Add, sink, k));
    EXPECT_FALSE(edit_pattern(notes, next, {60, 360}, GridEdit::Erase, sink, k));
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(edit_pattern(notes, next, {60, 360}, GridEdit::Toggle, sink, k));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(sink.sent, std::vector<AudioCommand>{AudioCommand(cmd::StudioNoteOff{k, 60})});

    notes = {note(1, 60, 0, 480)};
    EXPECT_TRUE(edit_pattern(notes, next, {60, 0}, GridEdit::Erase, sink, k));
    EXPECT_TRUE(notes.empty());

    // Adding: 120 ticks, velocity 100, the next id.
    EXPECT_TRUE(edit_pattern(notes, next, {72, 3720}, GridEdit::Toggle, sink, k));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], note(2, 72, 3720, 120));
    EXPECT_EQ(next, 3u);
    EXPECT_FALSE(notes[0].selected);

    // Clear: one note-off per note, duplicates included; ids carry on.
    notes = {note(3, 50, 0, 120), note(4, 50, 0, 120), note(5, 52, 120, 120)};
    sink.sent.clear();
    clear_pattern(notes, sink, k);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(sink.of<cmd::StudioNoteOff>().size(), 3u);
    sink.sent.clear();
    clear_pattern(notes, sink, k);
    EXPECT_TRUE(sink.sent.empty());
}

TEST(NoteGrid, ShapesSkipNotesOutsideTheGridAndDrawThePlayhead) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    gui.frame([] {});
    const GridGeometry g = grid_geometry({0.0f, 0.0f}, 1000.0f);
    const std::vector<Note> notes = {note(1, 96, 0, 120), note(2, 100, 0, 120), note(3, 24, 3720, 30)};
    ShapeList out;
    grid_shapes(g, notes, rgb(1, 2, 3), 1920, 0.0f, 949.0f, out);
    ASSERT_TRUE(out.find("note:1"));
    EXPECT_FALSE(out.find("note:2"));  // pitch 100: kept in the pattern, never drawn
    const Shape* short_note = out.find("note:3");
    ASSERT_TRUE(short_note);
    EXPECT_NEAR(short_note->rect.width(), 0.6f * 28.0f - 2.0f, 1e-4);  // at least 0.6 of a step
    EXPECT_EQ(short_note->colour, rgb(1, 2, 3));
    const Shape* head = out.find("grid.playhead");
    ASSERT_TRUE(head);
    EXPECT_FLOAT_EQ(head->points[0].x, g.grid_left + 0.5f * 896.0f);
    out.clear();
    grid_shapes(g, notes, rgb(1, 2, 3), 0, 0.0f, 949.0f, out);
    EXPECT_FALSE(out.find("grid.playhead"));
}

// The grid as a user works it in the application.
TEST(NoteGridGestures, DrawingAlongARowThenBackAddsEightNotesOnce) {
    StudioHarness h(StudioKind::Sygnus);
    h.state().notes.clear();
    h.show_section(3);
    const ProbeRect grid = h.rect("studio.grid");
    const GridGeometry g = grid_geometry({grid.min.x, grid.min.y}, grid.max.x - grid.min.x + 12.0f);
    // A row in view: the grid opens scrolled to C4 for an empty pattern.
    const float y = grid.min.y + 13.0f * 36.0f + 6.0f;  // key 60
    auto x_of = [&](int step) { return g.grid_left + g.step_width * (float(step) + 0.5f); };
    const std::uint64_t first_id = h.state().next_note_id;
    h.move_to(ImVec2(x_of(2), y));
    h.press_at(ImVec2(x_of(2), y));
    for (int s = 3; s <= 9; ++s) h.drag_to(ImVec2(x_of(s), y), 2);
    h.drag_to(ImVec2(x_of(2), y), 14);  // and back again
    h.release();
    const auto& notes = h.state().notes;
    ASSERT_EQ(notes.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(notes[i].pitch, 60);
        EXPECT_EQ(notes[i].start_tick, (2 + i) * 120);
        EXPECT_EQ(notes[i].duration_tick, 120u);
        EXPECT_EQ(notes[i].velocity, 100);
        EXPECT_EQ(notes[i].id, first_id + i);
    }
    // No sound while drawing.
    for (const auto& s : h.studio_log()) EXPECT_EQ(s.rfind("StudioOn", 0), std::string::npos) << s;

    // A press on a covered cell removes the note and the held press adds nothing back.
    h.press_at(ImVec2(x_of(5), y));
    h.frame();
    h.release();
    EXPECT_EQ(notes.size(), 7u);
    EXPECT_EQ(h.studio_log(), std::vector<std::string>{"StudioOff Sygnus 60"});
    // The secondary button erases what starts under it.
    h.press_at(ImVec2(x_of(6), y), 1);
    h.release(1);
    EXPECT_EQ(notes.size(), 6u);
    EXPECT_EQ(h.studio_log(), std::vector<std::string>{"StudioOff Sygnus 60"});

    // Clear empties the pattern with one note-off per note.
    ASSERT_TRUE(h.click("studio.clear"));
    EXPECT_TRUE(h.state().notes.empty());
    EXPECT_EQ(h.studio_log().size(), 6u);
}

// The label names the key the strip starts on.
TEST(OctaveRow, TheLabelNamesTheStripsFirstKey) {
    struct Case {
        std::int8_t octave;
        const char* label;
        std::uint8_t first_key;
    };
    for (const Case& c : {Case{-2, "Keyboard: C1", 24}, Case{-1, "Keyboard: C2", 36}, Case{0, "Keyboard: C3", 48},
                          Case{1, "Keyboard: C4", 60}, Case{2, "Keyboard: C5", 72}}) {
        EXPECT_EQ(strip_base_key(c.octave), c.first_key);
        EXPECT_EQ(keyboard_octave_label(c.octave), c.label);
        EXPECT_EQ(keyboard_octave_label(c.octave), "Keyboard: " + winds::key_name(c.first_key));
    }
}

TEST(OctaveRow, StopsAtTwoOctavesEachWay) {
    StudioHarness h(StudioKind::Riffer);
    h.studio_log();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(h.click("studio.oct.up"));
    EXPECT_EQ(h.state().keyboard_octave, 2);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(h.click("studio.oct.down"));
    EXPECT_EQ(h.state().keyboard_octave, -2);
    EXPECT_TRUE(h.studio_log().empty());  // the octave buttons send nothing
}

}  // namespace
