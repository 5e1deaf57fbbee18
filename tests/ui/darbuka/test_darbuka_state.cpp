#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "project/darbuka_rhythms.h"
#include "ui/darbuka/darbuka_editor_state.h"

using namespace lyrabox;
using namespace lyrabox::ui;

namespace {

using S = DarbukaStroke;

DarbukaEditorState empty_editor(std::uint32_t length = 1920, std::uint32_t steps = 16) {
    DarbukaEditorState e = default_darbuka_editor_state();
    e.pattern.hits.clear();
    e.pattern.length_ticks = length;
    e.step_count = steps;
    return e;
}

TEST(DarbukaEditorState, StartsOnALibraryMaqsumWithTheDefaults) {
    const DarbukaEditorState e = default_darbuka_editor_state(12.5);
    EXPECT_EQ(e.pattern, maqsum_pattern());
    EXPECT_TRUE(e.pattern_key.empty());
    EXPECT_EQ(e.darbuka_type, DarbukaType::EgyptianCastAluminum);
    EXPECT_EQ(e.step_count, 16u);
    EXPECT_EQ(e.hit_velocity, 110);
    EXPECT_FLOAT_EQ(e.heat_lamp, 26.0f);
    EXPECT_TRUE(e.pbr_enabled);
    EXPECT_EQ(e.last_stroke, kNoStroke);
    EXPECT_EQ(e.hover_stroke, kNoStroke);
    EXPECT_DOUBLE_EQ(e.last_hit_at, 12.5);
    EXPECT_EQ(e.audio_settings, DarbukaAudioSettings{});
    EXPECT_EQ(e.audio_settings.doum_env, (StrokeEnvelope{0.0f, 320.0f, 0.15f, 220.0f}));
    EXPECT_TRUE(e.undo_stack.empty() && e.redo_stack.empty());
    for (void* t : e.textures) EXPECT_EQ(t, nullptr);
}

// Where a placed hit lands: the nearest step, wrapping at the last step inside the pattern, so
// no hit ever sits at or past the pattern's end.
TEST(DarbukaEditorState, StepHitsSnapToTheNearestStepInsideThePattern) {
    struct Case {
        std::uint32_t length, steps, tick, expected;
    };
    const Case cases[] = {
        {1920, 16, 0, 0},      {1920, 16, 59, 0},     {1920, 16, 60, 120},   {1920, 16, 130, 120},
        {1920, 16, 1859, 1800}, {1920, 16, 1860, 0},  {1920, 16, 1920 + 240, 240},
        {1920, 32, 1860, 0},   {1920, 32, 1800, 1800},  // 32 steps shown on a one-bar pattern
        {3840, 32, 1860, 1920}, {3840, 32, 3779, 3720}, {3840, 32, 3780, 0},
        {960, 16, 840, 840},   {960, 16, 900, 0},      // a two-beat rhythm wraps at its own end
        {1000, 16, 950, 960},  {1000, 16, 999, 960},
        {0, 16, 5000, 0},      {1920, 16, 0xFFFFFFFFu, 240},  // the largest tick is 255 into a bar
    };
    for (const Case& c : cases) {
        DarbukaEditorState e = empty_editor(c.length, c.steps);
        Project p;
        e.set_step_hit(1, 100, c.tick, p);
        ASSERT_EQ(e.pattern.hits.size(), 1u);
        EXPECT_EQ(e.pattern.hits[0].tick, c.expected) << c.length << "/" << c.steps << " at " << c.tick;
        EXPECT_LT(e.pattern.hits[0].tick, std::max<std::uint32_t>(c.length, 1));
        EXPECT_TRUE(p.modified);
    }
}

TEST(DarbukaEditorState, AStepHitReplacesItsStrokeOnTheStepAndClampsItsVelocity) {
    DarbukaEditorState e = empty_editor();
    Project p;
    const std::uint64_t first = e.pattern.next_id;
    e.set_step_hit(1, 0, 240, p);
    EXPECT_EQ(e.pattern.hits[0].velocity, 1);
    e.set_step_hit(1, 200, 250, p);  // same stroke, same step: replaced
    ASSERT_EQ(e.pattern.hits.size(), 1u);
    EXPECT_EQ(e.pattern.hits[0].velocity, 127);
    EXPECT_EQ(e.pattern.hits[0].id, first + 1);
    e.set_step_hit(0, 90, 240, p);  // another stroke on the step sits beside it, first by stroke
    ASSERT_EQ(e.pattern.hits.size(), 2u);
    EXPECT_EQ(e.pattern.hits[0].stroke, S::Doum);
    EXPECT_EQ(e.pattern.hits[1].stroke, S::Tek);
    EXPECT_EQ(e.pattern.next_id, first + 3);
    EXPECT_EQ(e.undo_stack.size(), 1u);  // placements while recording: one step for the pass
    e.take_open = false;                 // the pass ends: the next placement is a step of its own
    e.set_step_hit(2, 90, 480, p);
    EXPECT_EQ(e.undo_stack.size(), 2u);
}

TEST(InsertionSortHits, OrdersByTickThenStrokeKeepingEqualOnesInPlace) {
    for (std::size_t n : {3u, 25u}) {
        std::vector<DarbukaHitEvent> hits;
        for (std::size_t i = 0; i < n; ++i)
            hits.push_back({i, S(4 - i % 5), std::uint32_t((n - i) / 2 * 120), std::uint8_t(i)});
        hits.push_back({100, S::Tek, 0, 1});
        hits.push_back({101, S::Tek, 0, 2});
        insertion_sort_hits(hits);
        for (std::size_t i = 1; i < hits.size(); ++i) {
            const auto& a = hits[i - 1];
            const auto& b = hits[i];
            ASSERT_TRUE(a.tick < b.tick || (a.tick == b.tick && a.stroke <= b.stroke)) << n << " at " << i;
        }
        // The two equal keys keep their order.
        std::vector<std::uint64_t> equal;
        for (const auto& h : hits)
            if (h.tick == 0 && h.stroke == S::Tek) equal.push_back(h.id);
        EXPECT_EQ(equal.back(), 101u);
        EXPECT_EQ(*(equal.end() - 2), 100u);
    }
}

TEST(DarbukaEditorState, HistoryKeepsFiftySnapshotsAndUndoMarksTheProject) {
    DarbukaEditorState e = empty_editor();
    Project p;
    e.undo(p);  // nothing to undo: the flag stays as it was
    EXPECT_FALSE(p.modified);
    for (int i = 0; i < 51; ++i) {
        e.take_open = false;  // each placement a recording pass of its own
        e.set_step_hit(0, 100, std::uint32_t(i % 16) * 120, p);
    }
    EXPECT_EQ(e.undo_stack.size(), 50u);
    int undos = 0;
    while (!e.undo_stack.empty()) {
        e.undo(p);
        ++undos;
    }
    EXPECT_EQ(undos, 50);
    EXPECT_EQ(e.pattern.hits.size(), 1u);  // the first placement's snapshot was dropped
    EXPECT_EQ(e.redo_stack.size(), 50u);

    p.modified = false;
    e.redo(p);
    EXPECT_TRUE(p.modified);
    EXPECT_EQ(e.pattern.hits.size(), 2u);
    const std::uint64_t next = e.pattern.next_id;
    e.take_open = false;
    e.set_step_hit(3, 100, 0, p);  // a new edit drops the redo history; ids never go back
    EXPECT_TRUE(e.redo_stack.empty());
    const auto slap = std::find_if(e.pattern.hits.begin(), e.pattern.hits.end(),
                                   [](const DarbukaHitEvent& h) { return h.stroke == S::Slap; });
    ASSERT_NE(slap, e.pattern.hits.end());
    EXPECT_EQ(slap->id, next);
}

// A load replaces the pattern wholesale: an undo afterwards brings nothing of the old one back.
TEST(DarbukaEditorState, LoadingAPatternClearsTheHistory) {
    DarbukaEditorState e = default_darbuka_editor_state();
    Project p;
    e.set_step_hit(3, 100, 0, p);
    e.undo(p);
    ASSERT_FALSE(e.redo_stack.empty());
    DarbukaPattern mine = malfuf_pattern();
    mine.id = "pat_darbuka_4";
    e.load_pattern(mine, "pat_darbuka_4");
    EXPECT_TRUE(e.undo_stack.empty());
    EXPECT_TRUE(e.redo_stack.empty());
    EXPECT_EQ(e.pattern_key, "pat_darbuka_4");
    EXPECT_EQ(e.darbuka_type, DarbukaType::TurkishHammered);
    p.modified = false;
    e.undo(p);
    EXPECT_EQ(e.pattern, mine);
    EXPECT_FALSE(p.modified);
}

TEST(DarbukaEditorState, HitFeedbackFollowsTheStrokeTable) {
    struct Case {
        std::uint8_t stroke;
        Rgba colour;
        float max_radius, shake;
    };
    const Case cases[] = {
        {0, {240, 80, 60, 255}, 95.0f, 8.0f},  {1, {60, 190, 240, 255}, 55.0f, 3.5f},
        {2, {140, 110, 230, 255}, 55.0f, 3.5f}, {3, {240, 180, 50, 255}, 75.0f, 6.0f},
        {4, {80, 220, 140, 255}, 55.0f, 3.5f},
    };
    DarbukaEditorState e;
    for (const Case& c : cases) {
        e.record_hit_feedback(c.stroke, 10.0f + c.stroke, 20.0f, 3.0 + c.stroke);
        const HitRipple& r = e.ripples.back();
        EXPECT_EQ(r, (HitRipple{10.0f + c.stroke, 20.0f, c.colour, 4.0f, c.max_radius, 1.0f, c.stroke}));
        EXPECT_EQ(e.last_stroke, c.stroke);
        EXPECT_FLOAT_EQ(e.shake_amount, c.shake);
        EXPECT_FLOAT_EQ(e.last_hit_x, 10.0f + c.stroke);
        EXPECT_DOUBLE_EQ(e.last_hit_at, 3.0 + c.stroke);
    }
    // Rings pile up only so far while the drum is out of view.
    for (int i = 0; i < 500; ++i) e.record_hit_feedback(0, 0, 0, 0);
    EXPECT_EQ(e.ripples.size(), DarbukaEditorState::kRippleLimit);
}

TEST(DarbukaEditorState, ShellStrokesShowOnTheDrumOnceItWasPainted) {
    DarbukaEditorState e;
    EXPECT_EQ(e.shell_feedback_point({99.36f, 0.0f}, {640.0f, 115.0f}), (Point2{640.0f, 115.0f}));
    e.drum_head = Point2{500.0f, 300.0f};
    EXPECT_EQ(e.shell_feedback_point({99.36f, 0.0f}, {640.0f, 115.0f}), (Point2{599.36f, 300.0f}));
}

}  // namespace
