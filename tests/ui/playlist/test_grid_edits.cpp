/*
 * Runs edit requests against a small in-memory project and checks the result in the project, the
 * view state and the autosave file. Most tests fill a GridEdits, pass it through Edits::apply to
 * apply_grid_edits, and then compare the project with what reads back from disk. The checks
 * separate edits that save at once and leave modified false, such as deleting a track or a clip,
 * from lane moves, which only set modified. The last two tests call settle_fx_edit and
 * new_fx_pattern directly, without a GridEdits.
 */
#include <gtest/gtest.h>

#include "ui/app_harness.h"
#include "project/project_json.h"
#include "project/project_reader.h"
#include "ui/playlist/grid_edits.h"
#include "ui/playlist/playlist_screen.h"
#include "ui/playlist/playlist_toolbar.h"

using namespace uitest;

namespace {

// Three tracks: track 1 holds one muted clip, track 2 holds two clips end to end, and track 3
// holds none. The failure callback captures this, so an Edits must stay where it was built and not
// be copied or moved.
struct Edits {
    TempDir dir;
    Project p;
    PlaylistViewState view;
    std::optional<PickerDragPayload> payload;
    std::vector<std::string> failures;
    PlaylistSaver saver;

    Edits() {
        saver.file = dir.path / "project_autosave.json";
        saver.failed = [this](const std::string& e) { failures.push_back(e); };
        for (std::uint64_t id : {1, 2, 3}) {
            PlaylistTrack t;
            t.id = id;
            t.name = "T" + std::to_string(id);
            p.tracks.push_back(t);
        }
        p.clips = {{10, 1, 0, 3840, "pat_a", true}, {11, 2, 0, 1920, "pat_b", false}, {12, 2, 1920, 1920, "pat_b", false}};
        p.piano_patterns["pat_a"] = {};
        // Well above the highest clip id in use, so clips made by a cut are easy to tell apart:
        // they are 20, 21 and so on.
        p.next_clip_id = 20;
        p.next_track_id = 4;
    }
    void apply(GridEdits e, bool released = false) { apply_grid_edits(e, p, view, payload, released, saver); }
    bool saved() const { return fs::exists(saver.file); }
    // Parses the file anew on each call, so comparing the result with p covers both writing and
    // reading.
    Project on_disk() const { return read_project_from_str(read_file(saver.file)).take(); }
};

}  // namespace

TEST(GridEdits, TrackEditsRemoveTheirClipsSaveAndKeepThePatterns) {
    {
        Edits e;
        GridEdits g;
        g.delete_track = 2;
        e.apply(g);
        EXPECT_EQ(e.p.tracks.size(), 2u);
        ASSERT_EQ(e.p.clips.size(), 1u);
        EXPECT_EQ(e.p.clips[0].id, 10u);
        EXPECT_TRUE(e.p.piano_patterns.contains("pat_a"));
        // The counter does not step back after a deletion, so a later track cannot take the id of
        // an earlier one.
        EXPECT_EQ(e.p.next_track_id, 4u);
        EXPECT_FALSE(e.p.modified);
        EXPECT_EQ(e.on_disk(), e.p);
    }
    {
        // Clearing a track without clips still saves.
        Edits e;
        GridEdits g;
        g.clear_track_clips = 3;
        e.apply(g);
        EXPECT_EQ(e.p.clips.size(), 3u);
        EXPECT_TRUE(e.saved());
    }
    {
        // Moving the first lane up changes nothing and marks nothing; a real move only marks.
        Edits e;
        GridEdits g;
        g.move_track_up = 1;
        e.apply(g);
        EXPECT_EQ(e.p.tracks[0].id, 1u);
        EXPECT_FALSE(e.p.modified);
        // Clears the earlier move up, so the next pass carries the move down alone.
        g = {};
        g.move_track_down = 1;
        e.apply(g);
        EXPECT_EQ(e.p.tracks[1].id, 1u);
        EXPECT_TRUE(e.p.modified);
        EXPECT_FALSE(e.saved());
    }
}

TEST(GridEdits, AllRequestsOfOnePassApplyInTheirOrder) {
    Edits e;
    GridEdits g;
    g.delete_clip = 11;
    g.slice = {{10, 1920}};
    g.splits = {{10, 960}, {10, 1500}, {12, 1920}};  // the second cuts the left part again; the third is at the clip's start
    g.move_track_up = 3;
    g.delete_track = 1;  // the track of clip 10 goes before the clip edits run
    e.apply(g);
    EXPECT_EQ(e.p.tracks.size(), 2u);
    EXPECT_EQ(e.p.tracks[0].id, 3u);
    ASSERT_EQ(e.p.clips.size(), 1u);
    EXPECT_EQ(e.p.clips[0].id, 12u);
    // No id was used up: the slice and the first two splits found clip 10 already gone, and a cut
    // at the start of clip 12 makes no new part.
    EXPECT_EQ(e.p.next_clip_id, 20u);
}

// Clip 10 covers 0 to 3840. The slice at 1920 leaves it 0 to 1920 and adds clip 20; the split at
// 960 leaves it 0 to 960 and adds clip 21 for 960 to 1920. The second 960 is now the end of clip
// 10 and 0 is its start, so neither cuts. New parts go to the end of the list, keeping the id and
// the place of the left part.
TEST(GridEdits, SplitsOfAMutedClipLeaveBothPartsMutedAndCutTheLeftPartAgain) {
    Edits e;
    GridEdits g;
    g.slice = {{10, 1920}};
    g.splits = {{10, 960}, {10, 960}, {10, 0}};
    e.apply(g);
    ASSERT_EQ(e.p.clips.size(), 5u);
    EXPECT_EQ(e.p.clips[0], (PlaylistClip{10, 1, 0, 960, "pat_a", true}));
    EXPECT_EQ(e.p.clips[3], (PlaylistClip{20, 1, 1920, 1920, "pat_a", true}));
    EXPECT_EQ(e.p.clips[4], (PlaylistClip{21, 1, 960, 960, "pat_a", true}));
    EXPECT_EQ(e.p.next_clip_id, 22u);
    EXPECT_EQ(e.on_disk(), e.p);
}

TEST(GridEdits, DeletingAClipSavesEvenWhenNoClipHasTheId) {
    Edits e;
    GridEdits g;
    g.delete_clip = 99;
    e.apply(g);
    EXPECT_EQ(e.p.clips.size(), 3u);
    EXPECT_TRUE(e.saved());
}

TEST(GridEdits, AddedTrackTakesTheLaneHeightInTheSavedFile) {
    Edits e;
    e.view.lane_height = LaneHeight::Tall;
    GridEdits g;
    g.add_track = TrackInstrument::flute();
    e.apply(g);
    ASSERT_EQ(e.p.tracks.size(), 4u);
    EXPECT_EQ(e.p.tracks.back().name, "Flute Studio 1");
    EXPECT_FLOAT_EQ(e.p.tracks.back().height_scale, 1.4f);
    EXPECT_FALSE(e.p.modified);
    // The height has to be set before the save, or the file would hold the new track at another
    // scale than the project.
    EXPECT_FLOAT_EQ(e.on_disk().tracks.back().height_scale, 1.4f);
}

TEST(GridEdits, AFailedSaveKeepsTheEditAndModifiedAndSaysWhy) {
    Edits e;
    e.saver.file = e.dir.path / "missing_folder" / "project_autosave.json";
    GridEdits g;
    g.delete_track = 3;
    g.splits = {{11, 960}};
    e.apply(g);
    EXPECT_EQ(e.p.tracks.size(), 2u);
    EXPECT_EQ(e.p.clips.size(), 4u);
    EXPECT_TRUE(e.p.modified);
    // One failure for the track deletion and one for the split: each saves by itself, and the
    // first failure does not stop the second edit.
    EXPECT_EQ(e.failures.size(), 2u);
}

TEST(GridEdits, ThePickerDragEndsOnAnyReleaseAndTheEffectTargetOpensTheWindow) {
    Edits e;
    e.payload = PickerPatternDrag{"pat_a", "A", 13};
    e.apply({});
    EXPECT_TRUE(e.payload.has_value());
    e.apply({}, true);
    EXPECT_FALSE(e.payload.has_value());

    GridEdits g;
    g.fx_target = FxOverrideEdit{2, "T2", {}, "pat_fx_1", true, false};
    // A window is already open here, so the check below shows that the new target replaces it.
    e.view.fx_edit = FxOverrideEdit{};
    e.apply(g);
    ASSERT_TRUE(e.view.fx_edit.has_value());
    EXPECT_EQ(e.view.fx_edit->pattern_id, "pat_fx_1");
}

TEST(FxOverrideHosting, EditsReachTheProjectInTheFrameTheyAreMade) {
    Project p;
    TrackFxInstance fx;
    fx.name = "Delay";
    p.fx_patterns["pat_fx_1"] = fx;
    p.clips = {{1, 1, 0, 1920, "pat_fx_1", false}, {2, 2, 0, 1920, "pat_fx_1", false}, {3, 3, 0, 1920, "pat_fx_1", false},
               {4, 1, 0, 1920, "pat_piano_1", false}};
    FxOverrideEdit clip_edit{1, "Piano", fx, "pat_fx_1", true, false};
    std::optional<FxOverrideEdit> slot = clip_edit;

    // A changed value of an effect clip's window lands in fx_patterns at once and marks the project.
    FxOverrideEdit working = clip_edit;
    working.fx.depth = 0.9f;
    // The three flags are, in order: the window is still open, remove was pressed, done was
    // pressed.
    settle_fx_edit(slot, working, true, false, false, p);
    EXPECT_FLOAT_EQ(p.fx_patterns["pat_fx_1"].depth, 0.9f);
    EXPECT_TRUE(p.modified);
    ASSERT_TRUE(slot.has_value());
    // Closing with the title-bar button keeps the change.
    p.modified = false;
    settle_fx_edit(slot, working, false, false, false, p);
    EXPECT_FALSE(slot.has_value());
    EXPECT_FLOAT_EQ(p.fx_patterns["pat_fx_1"].depth, 0.9f);
    EXPECT_FALSE(p.modified);  // nothing changed that frame
    // A pattern that disappeared meanwhile is written back under its id.
    p.fx_patterns.clear();
    // The previous call emptied the slot, so it is filled again before the next one.
    slot = working;
    settle_fx_edit(slot, working, true, false, true, p);
    EXPECT_TRUE(p.fx_patterns.contains("pat_fx_1"));
    EXPECT_FALSE(slot.has_value());

    // Removing an effect that three clips use removes all three.
    slot = working;
    settle_fx_edit(slot, working, true, true, false, p);
    EXPECT_FALSE(p.fx_patterns.contains("pat_fx_1"));
    ASSERT_EQ(p.clips.size(), 1u);
    EXPECT_EQ(p.clips[0].id, 4u);

    // The master effect: edits set global_fx and mark the project; removal makes it none.
    Project q;
    q.global_fx = fx;
    FxOverrideEdit master{std::nullopt, "Global Master", fx, std::nullopt, true, true};
    master.fx.param = 0.1f;
    slot = master;
    // The slot and the working copy are equal here, so marking the project does not depend on a
    // difference between those two.
    settle_fx_edit(slot, master, true, false, false, q);
    EXPECT_FLOAT_EQ(q.global_fx->param, 0.1f);
    EXPECT_TRUE(q.modified);
    settle_fx_edit(slot, master, true, true, false, q);
    EXPECT_FALSE(q.global_fx.has_value());
    EXPECT_FALSE(slot.has_value());
}

TEST(Toolbar, NewEffectPatternsTakeAFreeIdAndSave) {
    Edits e;
    EXPECT_EQ(new_fx_pattern(e.p, "Echo", "Beat FX", "1/4", 0.5f, 0.5f, e.saver), "pat_fx_1");
    EXPECT_FALSE(e.p.modified);
    const Project disk = e.on_disk();
    const TrackFxInstance& echo = disk.fx_patterns.at("pat_fx_1");
    EXPECT_TRUE(echo.is_active);
    EXPECT_EQ(echo.category_name, "Beat FX");
    EXPECT_FLOAT_EQ(echo.feedback, 0.55f);  // the "echo" keyword
    EXPECT_EQ(new_fx_pattern(e.p, "Flanger", "Beat FX", "1/4", 0.5f, 0.5f, e.saver), "pat_fx_2");
    // After a deletion the counted id may be taken: the existing pattern is never overwritten.
    e.p.fx_patterns.erase("pat_fx_1");
    // One pattern is left, so counting gives pat_fx_2, which Flanger holds; the search moves on to
    // 3.
    EXPECT_EQ(new_fx_pattern(e.p, "Crush", "Sound Color FX", "1/2", 0.5f, 0.5f, e.saver), "pat_fx_3");
    EXPECT_EQ(e.p.fx_patterns["pat_fx_2"].name, "Flanger");
    EXPECT_EQ(e.p.active_pattern_id, "");
}
