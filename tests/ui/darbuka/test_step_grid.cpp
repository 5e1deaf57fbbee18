/*
 * Checks the darbuka step grid from its arithmetic up to its painted cells. A step is 120 ticks
 * wide, and this links the playhead, the cell clicks and the pattern's length. The editing tests
 * change a DarbukaEditorState and watch three things together: the hits, the project's modified
 * flag and the undo stack. The layout tests go the other way round, asking for a cell's rectangle
 * and then checking that a point inside it is resolved to the same cell.
 */
#include <gtest/gtest.h>

#include "common/imgui_headless.h"
#include "project/darbuka_rhythms.h"
#include "ui/darbuka/step_grid.h"

using namespace lyrabox;
using namespace lyrabox::ui;

namespace {

using S = DarbukaStroke;

TEST(StepGrid, ThePlayheadStepOnlyWhileRunning) {
    struct Case {
        bool running;
        float position;
        std::uint32_t length;
        std::optional<std::uint32_t> step;
    };
    // The position wraps at the pattern's length before it is divided by 120: 1920 + 250 wraps to
    // 250, which lies in step 2. A length of 0 gives no step, and a negative position counts as
    // step 0.
    const Case cases[] = {
        {false, 500.0f, 1920, std::nullopt}, {true, 0.0f, 1920, 0u},     {true, 119.9f, 1920, 0u},
        {true, 120.0f, 1920, 1u},            {true, 1920.0f + 250.0f, 1920, 2u},
        {true, 3000.0f, 3840, 25u},          {true, 500.0f, 0, std::nullopt}, {true, -40.0f, 1920, 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(playhead_step(c.running, c.position, c.length), c.step) << c.position;
}

TEST(StepGrid, VelocitySliderNumbersBecomeABytes) {
    struct Case {
        float in;
        std::uint8_t out;
    };
    // Fractions are cut off, not rounded, and the ends are clamped to what a byte holds: 127.5
    // gives 127 and 300 gives 255.
    for (const Case c : {Case{110.0f, 110}, Case{1.9f, 1}, Case{-3.0f, 0}, Case{300.0f, 255}, Case{127.5f, 127}})
        EXPECT_EQ(velocity_slider_value(c.in), c.out) << c.in;
}

TEST(StepGrid, StepCountSetsOneOrTwoBarsAndKeepsTheHits) {
    DarbukaEditorState e = default_darbuka_editor_state();
    Project p;
    choose_step_count(e, p, 16);  // already one bar: nothing to save
    EXPECT_FALSE(p.modified);
    e.set_step_hit(0, 100, 0, p);
    // The flag is cleared before each choice so that a true value afterwards can only come from
    // choose_step_count.
    p.modified = false;
    DarbukaHitEvent late{99, S::Ka, 3000, 90};
    // Pushed straight into the list, past the editor's undo. Tick 3000 lies in the second bar, so
    // going back to 16 steps puts it beyond the end at 1920.
    e.pattern.hits.push_back(late);
    choose_step_count(e, p, 32);
    EXPECT_EQ(e.step_count, 32u);
    EXPECT_EQ(e.pattern.length_ticks, 3840u);
    EXPECT_TRUE(p.modified);
    p.modified = false;
    choose_step_count(e, p, 16);
    EXPECT_EQ(e.pattern.length_ticks, 1920u);
    EXPECT_TRUE(p.modified);
    EXPECT_EQ(e.pattern.hits.back(), late);  // hidden, not gone
    // The one snapshot comes from set_step_hit above; neither the change to 32 steps nor the one
    // back to 16 added to it.
    EXPECT_EQ(e.undo_stack.size(), 1u);      // no snapshot of its own

    e.load_pattern(malfuf_pattern());
    p.modified = false;
    choose_step_count(e, p, 16);  // the same choice again still makes the two-beat rhythm a bar
    EXPECT_EQ(e.pattern.length_ticks, 1920u);
    EXPECT_TRUE(p.modified);
}

TEST(StepGrid, ACellClickAddsThenRemovesItsHit) {
    DarbukaEditorState e = default_darbuka_editor_state();
    e.pattern.hits.clear();
    e.hit_velocity = 200;
    Project p;
    const std::uint64_t next = e.pattern.next_id;
    EXPECT_TRUE(toggle_step_cell(e, p, 1, 3));
    ASSERT_EQ(e.pattern.hits.size(), 1u);
    // Row 1 is Tek and step 3 starts at 3 * 120 = 360. The editor's velocity of 200 is limited to
    // 127 on the way into the hit.
    EXPECT_EQ(e.pattern.hits[0], (DarbukaHitEvent{next, S::Tek, 360, 127}));
    EXPECT_TRUE(p.modified);
    EXPECT_TRUE(cell_has_hit(e.pattern, 1, 3));
    EXPECT_FALSE(cell_has_hit(e.pattern, 2, 3));
    EXPECT_FALSE(toggle_step_cell(e, p, 1, 3));
    EXPECT_TRUE(e.pattern.hits.empty());
    // Adding and removing each take a snapshot, but only adding uses up an id, so next_id has
    // moved on by one and the removed hit's id is not given out again.
    EXPECT_EQ(e.undo_stack.size(), 2u);
    EXPECT_EQ(e.pattern.next_id, next + 1);

    // A hit off the step grid does not show; its cell adds a second hit on the step.
    e.pattern.hits.push_back({50, S::Doum, 130, 100});
    EXPECT_FALSE(cell_has_hit(e.pattern, 0, 1));
    EXPECT_TRUE(toggle_step_cell(e, p, 0, 1));
    EXPECT_EQ(e.pattern.hits.size(), 2u);
    // The new hit was added last yet stands first, because the hits are kept in tick order: 120
    // comes before 130.
    EXPECT_EQ(e.pattern.hits[0].tick, 120u);
}

TEST(StepGrid, CellsPastThePatternsEndTakeNothing) {
    DarbukaEditorState e = default_darbuka_editor_state();
    e.load_pattern(malfuf_pattern());  // 960 ticks: steps 9 to 16 lie past the end
    Project p;
    EXPECT_TRUE(step_inside_pattern(e.pattern, 7));
    // The end is exclusive: step 7 starts at 840, inside the 960 ticks, while step 8 starts at
    // exactly 960.
    EXPECT_FALSE(step_inside_pattern(e.pattern, 8));
    // A refused click must leave no trace, so the hits, the undo stack and the modified flag are
    // checked as well as the result.
    EXPECT_FALSE(toggle_step_cell(e, p, 0, 12));
    EXPECT_EQ(e.pattern.hits.size(), 4u);
    EXPECT_TRUE(e.undo_stack.empty());
    EXPECT_FALSE(p.modified);
    e.step_count = 32;
    e.pattern.length_ticks = 1920;  // 32 steps on a one-bar pattern
    // Step 16 is shown on the grid, but it starts at 16 * 120 = 1920, just where the pattern ends.
    EXPECT_FALSE(toggle_step_cell(e, p, 0, 16));
}

TEST(StepGrid, CellsAndNumbersShowHitsBeatsAndThePlayhead) {
    const Rgba white{255, 255, 255, 255}, grey{50, 50, 50, 255};
    struct Case {
        bool hit;
        std::uint8_t stroke;
        std::uint32_t step;
        std::optional<std::uint32_t> playhead;
        CellLook look;
    };
    // Each look is a fill and then an outline. An empty cell is brighter under the playhead and
    // slightly lighter where a beat starts, on multiples of four such as step 4. A hit has a white
    // outline, and its stroke's colour gives way to white while the playhead is on it.
    const Case cases[] = {
        {false, 0, 5, 5u, {{80, 95, 115, 255}, grey}},
        {false, 0, 4, std::nullopt, {{38, 42, 48, 255}, grey}},
        {false, 0, 5, std::nullopt, {{26, 28, 34, 255}, grey}},
        {true, 2, 5, 5u, {white, white}},
        {true, 2, 8, 5u, {{140, 110, 230, 255}, white}},
    };
    for (const Case& c : cases) EXPECT_EQ(step_cell_look(c.hit, c.stroke, c.step, c.playhead), c.look) << c.step;
    // The playhead's colour comes first, then the beat colour for step 8, then plain grey for step
    // 9.
    EXPECT_EQ(step_number_colour(3, 3u), (Rgba{255, 230, 80, 255}));
    EXPECT_EQ(step_number_colour(8, 3u), (Rgba{220, 200, 120, 255}));
    EXPECT_EQ(step_number_colour(9, std::nullopt), (Rgba{120, 120, 120, 255}));
}

TEST(StepGrid, LayoutFindsLabelsAndCells) {
    const StepGridLayout l = step_grid_layout({10.0f, 100.0f}, 1000.0f, 32);
    EXPECT_GE(l.cell_width, 20.0f);
    EXPECT_LE(l.width(), 1000.0f);
    const StepGridLayout narrow = step_grid_layout({0, 0}, 300.0f, 32);
    EXPECT_GE(narrow.cell_width, 20.0f);  // never smaller than a finger's pad
    auto centre = [](Rect2 r) { return Point2{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f}; };
    // A target with a step is a cell, and one without a step is a row's label, which stands for
    // the stroke alone. The header numbers belong to neither.
    EXPECT_EQ(grid_target_at(l, centre(l.cell(3, 17))), (GridTarget{3, 17u}));
    EXPECT_EQ(grid_target_at(l, centre(l.label(4))), (GridTarget{4, std::nullopt}));
    EXPECT_EQ(grid_target_at(l, centre(l.header_cell(2))), std::nullopt);
    const Rect2 a = l.cell(0, 0), b = l.cell(0, 1);
    EXPECT_FLOAT_EQ(b.x0 - a.x1, 3.0f);  // 3 points apart
    // 1.5 is the middle of the 3 point gap, so a click between two cells hits neither instead of
    // going to the nearer one.
    EXPECT_EQ(grid_target_at(l, {a.x1 + 1.5f, (a.y0 + a.y1) * 0.5f}), std::nullopt);
}

// Where a line of all the steps would not fit with cells at least 20 wide, the steps wrap into
// lines of whole bars, halves or quarters of a bar: every cell inside the width, none overlapping.
TEST(StepGrid, StepsWrapIntoLinesThatFit) {
    struct Case {
        float width;
        std::uint32_t steps, per_line;
    };
    const Case cases[] = {{1000.0f, 32, 32}, {930.0f, 32, 32}, {900.0f, 32, 16}, {690.0f, 32, 16},
                          {545.0f, 32, 16}, {530.0f, 32, 8},   {530.0f, 16, 8},   {690.0f, 16, 16},
                          {300.0f, 32, 4},  {100.0f, 16, 1}};
    for (const Case& c : cases) {
        const StepGridLayout l = step_grid_layout({10.0f, 50.0f}, c.width, c.steps);
        EXPECT_EQ(l.per_line, c.per_line) << c.width << " " << c.steps;
        // Rounded up so that a part-filled last line would still count: 32 steps at 8 to a line
        // give (32 + 7) / 8 = 4.
        EXPECT_EQ(l.lines(), (c.steps + c.per_line - 1) / c.per_line);
        EXPECT_GE(l.cell_width, 20.0f);
        // With one step to a line nothing is left to wrap, so the minimum cell width wins and the
        // grid may be wider than the space given.
        if (c.per_line > 1) {
            EXPECT_LE(l.width(), c.width + 0.01f) << c.width;
        }
        for (std::uint32_t s = 0; s < c.steps; ++s) {
            const Rect2 cell = l.cell(4, s);
            if (c.per_line > 1) {
                EXPECT_LE(cell.x1, 10.0f + c.width + 0.01f) << c.width << " step " << s;
            }
            // Each cell is where a click finds it, and its header above it.
            EXPECT_EQ(grid_target_at(l, {(cell.x0 + cell.x1) * 0.5f, (cell.y0 + cell.y1) * 0.5f}), (GridTarget{4, s}));
            const Rect2 head = l.header_cell(s);
            EXPECT_FLOAT_EQ(head.x0, cell.x0);
            // Row 0 is the top row of the step's own line, so this also holds for wrapped lines,
            // each of which has its own header.
            EXPECT_LT(head.y1, l.cell(0, s).y0);
        }
        // A label on every line plays its stroke.
        for (std::uint32_t line = 0; line < l.lines(); ++line) {
            const Rect2 lab = l.label(2, line);
            EXPECT_EQ(grid_target_at(l, {(lab.x0 + lab.x1) * 0.5f, (lab.y0 + lab.y1) * 0.5f}),
                      (GridTarget{2, std::nullopt}));
        }
        // The gaps lie only between lines: four lines have three gaps, and a single line has none.
        EXPECT_FLOAT_EQ(l.height(), float(l.lines()) * l.line_height() + float(l.lines() - 1) * l.line_gap);
    }
}

TEST(StepGrid, PaintedCellsShowThePattern) {
    testkit::HeadlessImGui gui;
    ImGui::NewFrame();
    DarbukaEditorState e = default_darbuka_editor_state();  // Maqsum
    const StepGridLayout l = step_grid_layout({0, 0}, 900.0f, 16);
    ShapeList shapes, numbers;
    // The playhead is given as step 2, where Maqsum has a Tek in row 1 and nothing in row 2, so
    // both kinds of playhead cell can be checked. Step numbers go to their own list, apart from
    // the cells and labels.
    paint_step_grid(l, e, 2u, std::nullopt, std::nullopt, shapes, numbers);
    ImGui::EndFrame();
    EXPECT_EQ(shapes.find("cell.0.0")->colour, (Rgba{240, 80, 60, 255}));   // Doum on 1
    EXPECT_EQ(shapes.find("cell.1.2")->colour, (Rgba{255, 255, 255, 255}));  // Tek under the playhead
    EXPECT_EQ(shapes.find("cell.2.2")->colour, (Rgba{80, 95, 115, 255}));
    EXPECT_EQ(shapes.find("cell.2.3")->colour, (Rgba{140, 110, 230, 255}));  // Ka at 360
    EXPECT_EQ(shapes.find("cell.3.5")->colour, (Rgba{26, 28, 34, 255}));
    EXPECT_TRUE(shapes.has_text("D Doum (Center Bass)"));
    EXPECT_TRUE(shapes.has_text("Stroke"));
    EXPECT_TRUE(numbers.has_text("01"));
    EXPECT_TRUE(numbers.has_text("16"));
    EXPECT_FALSE(numbers.has_text("17"));
    // Shape names count steps from 0 while the texts count from 01, so this is the third number.
    EXPECT_EQ(numbers.find("grid.step.2")->colour, (Rgba{255, 230, 80, 255}));
}

}  // namespace
