// The flute note grid (clicks as a user makes them) and "Save Pattern".
#include <gtest/gtest.h>

#include "project/project_reader.h"
#include "ui/app_harness.h"
#include "ui/flute/flute_note_grid.h"
#include "ui/flute/flute_pattern_save.h"

namespace {

using namespace uitest;
using lyrabox::ui::flute::flute_grid_placement;
using lyrabox::ui::flute::flute_grid_style;
using lyrabox::ui::flute::GridPlacement;

// Tests how a click becomes a note in the flute grid, how notes are drawn, and how a phrase is
// saved as a project pattern. Placement is checked as plain arithmetic on a made-up grid. The
// other tests run the app in a harness, where the fixture opens the note editor, keeps the grid's
// rectangle on screen and turns a tick and key into a pointer position. Results are read from the
// editor state, the messages caught by the sink, or the autosaved project file.
Note note(std::uint64_t id, std::uint8_t pitch, std::uint32_t start, std::uint32_t length) {
    Note n;
    n.id = id;
    n.pitch = pitch;
    n.start_tick = start;
    n.duration_tick = length;
    n.velocity = 105;
    return n;
}

TEST(FluteGrid, ClickPlacementSnapsToSixteenthsAndNeverOntoANote) {
    // Note 1 covers x 0 to 120 in row 28. Note 2 would be only 0.25 points wide from x = 480, so
    // the click at 481.5 hits it only through the 6-point minimum.
    const std::vector<Note> notes = {note(1, 70, 0, 480), note(2, 90, 1920, 1)};
    // The width stands for 3840 ticks, and the key is 98 minus the row. At x = 50 the tick is 200,
    // or 1.67 sixteenths of 120, which rounds to 2 and gives 240; y = 262 falls in row 29, so the
    // key is 69.
    const float W = 960.0f, H = 360.0f;  // 0.25 points per tick, rows 9 high
    struct Case {
        Point2 at;
        std::optional<GridPlacement> place;
    } cases[] = {
        {{W, 0}, GridPlacement{98, 3720}},            // the right edge: the last sixteenth that fits
        {{59 * 0.25f, 0}, GridPlacement{98, 0}},      // within 60 ticks of the left edge
        {{61 * 0.25f, 0}, GridPlacement{98, 120}},
        {{60 * 0.25f, 0}, GridPlacement{98, 120}},    // halves round away from zero
        {{300, H}, GridPlacement{58, 1200}},          // the bottom edge: row 40, key 58
        {{50, 9 * 28 + 4}, std::nullopt},             // on note 1's row and bar
        {{50, 9 * 29 + 1}, GridPlacement{69, 240}},   // the row below it
        {{481.5f, 9 * 8 + 4}, std::nullopt},          // a 1-tick note is still 6 points wide
    };
    for (const Case& c : cases) EXPECT_EQ(flute_grid_placement(notes, c.at, W, H), c.place) << c.at.x << "," << c.at.y;
}

class FluteGridGestures : public ::testing::Test {
protected:
    void SetUp() override {
        h.app->workspace = Workspace::Flute;
        h.app->flute_editor.view = FluteEditorTab::NoteEditor;
        // Clearing the notes does not rewind next_note_id, so the first note a test adds gets id
        // 110, after the opening phrase's 100 to 109.
        h.app->flute_editor.notes.clear();
        h.frame();
        // The grid has a rectangle to look up only once a frame has drawn it, so the frame must
        // come before this dereference.
        grid = *h.probe("flute_grid");
        h.sink->log.clear();
        h.app->project.modified = false;
    }
    // Turns a tick and key into a pointer position. The two points to the right and the half row
    // down keep the pointer off the edges, where rounding could pick a neighbour. Key 74 is row
    // 24, so the aim is 24.5 row heights below the top.
    ImVec2 at(std::uint32_t tick, std::uint8_t key) const {
        const float w = grid.max.x - grid.min.x, rh = (grid.max.y - grid.min.y) / 40.0f;
        return ImVec2(grid.min.x + w * float(tick) / 3840.0f + 2.0f, grid.min.y + rh * float(98 - key) + rh * 0.5f);
    }
    AppHarness h;
    ProbeRect grid;
};

TEST_F(FluteGridGestures, PressAddsAndSoundsANoteRightClickRemovesIt) {
    FluteEditorState& s = h.app->flute_editor;
    h.move_to(at(960, 74));
    h.press_at(at(960, 74));  // the note is there on the press
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_EQ(s.notes[0].pitch, 74);
    EXPECT_EQ(s.notes[0].start_tick, 960u);
    EXPECT_EQ(s.notes[0].duration_tick, 240u);
    EXPECT_EQ(s.notes[0].velocity, 105);
    EXPECT_EQ(s.notes[0].id, 110u);
    EXPECT_TRUE(h.app->project.modified);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOn 74 105"});
    EXPECT_TRUE(s.flash_on);
    EXPECT_EQ(s.flash_key, 74);
    h.release();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});  // it sounds on after the release

    // Tick 1000 would snap back to 960, right where the note starts, so a missing hit test would
    // show up as a second note.
    h.click_at(at(1000, 74));  // on the note: nothing
    EXPECT_EQ(s.notes.size(), 1u);
    h.click_at(at(1000, 74), 1);  // right click: removed; the audition of the note removed ends
    EXPECT_TRUE(s.notes.empty());
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"FluteOff 74"});
    // The removal must have pushed its own history step: without one, this undo would go back to
    // the empty phrase before the press.
    s.undo();
    EXPECT_EQ(s.notes.size(), 1u);
}

TEST_F(FluteGridGestures, NotesPaintInTheirRegisterColours) {
    FluteEditorState& s = h.app->flute_editor;
    s.notes = {note(1, 60, 0, 240), note(2, 78, 480, 240), note(3, 90, 960, 240), note(4, 40, 0, 240)};
    // 1920 is half of the 3840-tick loop, which puts the playhead at the middle of the rectangle.
    s.loop_position = 1920;
    const Rect2 r{grid.min.x, grid.min.y, grid.max.x, grid.max.y};
    const ShapeList shapes = lyrabox::ui::winds::wind_grid_shapes(flute_grid_style(), r, s.notes, s.loop_position);
    EXPECT_EQ(shapes.find("note:1")->colour, (Rgba{70, 170, 230, 255}));
    EXPECT_EQ(shapes.find("note_outline:2")->colour, (Rgba{120, 255, 210, 255}));
    EXPECT_EQ(shapes.find("note:3")->colour, (Rgba{220, 110, 190, 255}));
    EXPECT_EQ(shapes.find("note:4"), nullptr);  // outside 58..98: kept, not drawn
    EXPECT_EQ(shapes.find("playhead")->colour, (Rgba{130, 240, 255, 255}));
    EXPECT_FLOAT_EQ(shapes.find("playhead")->points[0].x, (r.x0 + r.x1) * 0.5f);
    EXPECT_EQ(shapes.find("grid.row:84")->colour, (Rgba{28, 20, 32, 255}));
    EXPECT_EQ(shapes.find("grid.row:61")->colour, (Rgba{22, 28, 36, 255}));
}

// Returns an empty project when reading fails, so the caller's own checks fail instead of taking a
// value from an error. EXPECT is used because gtest's ASSERT macros need a function that returns
// void.
Project read_saved(const fs::path& folder) {
    auto r = read_project_from_str(read_file(folder / "project_autosave.json"));
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.take() : Project{};
}

TEST_F(FluteGridGestures, SavePatternWritesNewPatternsWithTheNotes) {
    StudioApp& a = *h.app;
    a.project.flute_patterns.clear();
    // The ids have gaps so that next_id can't pass by counting notes: two notes would give 3,
    // while the largest id, 9, gives 10.
    a.flute_editor.notes = {note(3, 70, 0, 480), note(9, 72, 480, 240)};
    ASSERT_TRUE(h.click("flute.save"));
    // Saving the unchanged phrase again must add a second pattern rather than overwrite the first.
    ASSERT_TRUE(h.click("flute.save"));
    EXPECT_EQ(a.project.active_pattern_id, "pat_flute_2");
    EXPECT_FALSE(a.project.modified);
    EXPECT_EQ(a.flute_editor.status->first, "Flute solo pattern successfully saved to Project & autosaved!");
    const Project saved = read_saved(h.folder());
    ASSERT_EQ(saved.flute_patterns.size(), 2u);
    for (const char* id : {"pat_flute_1", "pat_flute_2"}) {
        const NoteClip& clip = saved.flute_patterns.at(id);
        EXPECT_EQ(clip.name, "Concert Flute (C Benchmark) Solo");
        EXPECT_EQ(clip.notes, a.flute_editor.notes);
        EXPECT_EQ(clip.next_id, 10u);  // one above the largest note id
    }
    // An empty phrase saves an empty pattern.
    a.flute_editor.notes.clear();
    // The pattern takes its name from the flute type selected when it is saved.
    a.flute_editor.flute_type = 11;
    ASSERT_TRUE(h.click("flute.save"));
    EXPECT_EQ(a.project.flute_patterns.at("pat_flute_3").name, "Military Fife (B\u266d/C) Solo");
    EXPECT_TRUE(a.project.flute_patterns.at("pat_flute_3").notes.empty());
}

TEST_F(FluteGridGestures, AFailedSaveSaysSoAndKeepsTheEditMarked) {
    StudioApp& a = *h.app;
    // The file has to go first, since a directory can't be created where a regular file stands.
    fs::remove(h.folder() / "project_autosave.json");
    fs::create_directories(h.folder() / "project_autosave.json" / "in_the_way");  // the file can't be replaced
    ASSERT_TRUE(h.click("flute.save"));
    // SetUp cleared this mark, so the click itself set it, and the failed write must not clear it
    // again.
    EXPECT_TRUE(a.project.modified);
    ASSERT_TRUE(a.flute_editor.status);
    // rfind with position 0 tests for a prefix; the text after it is the error's own and is left
    // open.
    EXPECT_EQ(a.flute_editor.status->first.rfind("Autosave failed: ", 0), 0u) << a.flute_editor.status->first;
    ASSERT_TRUE(a.save_status);
    EXPECT_EQ(a.save_status->first.rfind("Autosave failed: ", 0), 0u);
}

TEST_F(FluteGridGestures, SaveShowsOnlyOnTheNoteEditorTabAndTheStatusRunsOut) {
    auto& probe = WidgetProbe::instance();
    h.app->flute_editor.view = FluteEditorTab::Device;
    // Drops what the fixture's frame recorded on the Note Editor tab, so the button can't be found
    // from there.
    probe.clear();
    h.frame();
    EXPECT_FALSE(probe.find("flute.save"));
    EXPECT_TRUE(probe.find("flute.status"));  // the status follows the tabs on every tab
    h.app->flute_editor.view = FluteEditorTab::NoteEditor;
    h.frame();
    EXPECT_TRUE(probe.find("flute.save"));

    // 0.05 seconds must outlast two harness frames but not four.
    h.app->flute_editor.status = {{"Selected Piccolo (C)", 0.05f}};
    h.frame();
    h.frame();
    EXPECT_TRUE(h.app->flute_editor.status);
    h.frame();
    h.frame();
    EXPECT_FALSE(h.app->flute_editor.status);
}

}  // namespace
