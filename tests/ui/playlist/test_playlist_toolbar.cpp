/*
 * Checks the values a fresh application starts with, then the toolbar's work: its texts, the
 * status message, the lane height menu, the MIDI export and the letters that choose tools. Only
 * the first test builds the application. The others call the toolbar's functions directly on a
 * view state and project of their own and draw no frame. Times are handed in as plain numbers, so
 * the life of a message is tested without waiting. Within a test the steps build on each other, as
 * a later check often depends on a message or flag left by an earlier one.
 */
#include <gtest/gtest.h>
#include <SDL_keycode.h>

#include "ui/app_harness.h"
#include "ui/playlist/playlist_screen.h"
#include "ui/playlist/playlist_toolbar.h"

using namespace uitest;

TEST(PlaylistState, AFreshStartHasTheStartValues) {
    AppHarness h;
    const StudioApp& a = *h.app;
    const PlaylistViewState& v = a.playlist_view;
    EXPECT_EQ(v.tool, PlaylistTool::Draw);
    EXPECT_EQ(v.snap_ticks, 1920u);
    EXPECT_FLOAT_EQ(v.zoom, 0.08f);
    EXPECT_FLOAT_EQ(v.scroll_x, 0.0f);
    EXPECT_EQ(v.lane_height, LaneHeight::Normal);
    EXPECT_TRUE(v.auto_focus);
    // Everything that would mean something is open, pending or being edited, in one check: a
    // single one that is set at the start fails it.
    EXPECT_FALSE(v.fx_edit || v.import_window_open || v.import_as_open || v.seek_request || v.renaming_track_id);
    EXPECT_EQ(v.import_instrument, "Piano");
    const PlaylistScreenState& s = a.playlist_screen;
    EXPECT_FALSE(s.picker_collapsed);
    EXPECT_EQ(s.picker_tab, 0);
    EXPECT_EQ(s.fx_category, FxCategory::Beat);
    EXPECT_EQ(s.selected_fx, "Delay");
    EXPECT_FALSE(s.drag_payload.has_value());
    EXPECT_EQ(s.import_file_size_bytes, 846720u);
    EXPECT_FLOAT_EQ(s.editor_trim_end, 4.8f);
    EXPECT_EQ(SAMPLE_COLOR_PALETTE[7].name, "Studio Coral");
}

TEST(Toolbar, SnapAndLaneHeightTexts) {
    EXPECT_EQ(snap_closed_text(1920), "1 Bar (4 beats)");
    EXPECT_EQ(snap_closed_text(120), "1/4 Beat (1/16 note)");
    // 1 is the free snap. A value that is not in the list, such as 333, shows the same text
    // instead of an empty one. The closed box says "None", while the entry in the open list reads
    // "None (Free)".
    EXPECT_EQ(snap_closed_text(1), "None");
    EXPECT_EQ(snap_closed_text(333), "None");
    EXPECT_EQ(snap_choices().back().entry, "None (Free)");
    EXPECT_EQ(lane_height_entry(LaneHeight::Tall), "Tall (92px)");
    EXPECT_EQ(tool_label(PlaylistTool::Slice), "Slice (C)");
}

TEST(Toolbar, TheNewerStatusShowsForFourSeconds) {
    PlaylistViewState v;
    EXPECT_FALSE(toolbar_status(v, 10.0));
    v.import_status = TimedStatus{"Imported 3 tracks", 10.0};
    EXPECT_EQ(toolbar_status(v, 13.9), "Imported 3 tracks");
    EXPECT_FALSE(toolbar_status(v, 14.0));
    // A later export message replaces the import message, also while that one is still young.
    v.export_status = TimedStatus{"Exported to song_export.mid!", 12.0};
    // The import message from 10.0 would still show until 14.0, but the export message from 12.0
    // is newer and wins. Below it goes the other way round, so neither kind has a fixed priority.
    EXPECT_EQ(toolbar_status(v, 12.5), "Exported to song_export.mid!");
    v.import_status = TimedStatus{"Import error: bad file", 13.0};
    EXPECT_EQ(toolbar_status(v, 13.5), "Import error: bad file");
}

TEST(Toolbar, LaneHeightMenuResizesEveryTrackAndMarksTheProject) {
    PlaylistViewState v;
    Project p;
    p.tracks.resize(2);
    p.tracks[0].height_scale = 0.7f;
    p.tracks[1].height_scale = 2.5f;
    set_lane_height(v, p, LaneHeight::Tall);
    EXPECT_EQ(v.lane_height, LaneHeight::Tall);
    // The scale is set, not multiplied: 0.7 and 2.5 both end at 1.4, so heights changed on single
    // tracks are lost.
    for (const PlaylistTrack& t : p.tracks) EXPECT_FLOAT_EQ(t.height_scale, 1.4f);
    EXPECT_TRUE(p.modified);
    // Cleared by hand, so that the flag shows whether choosing the same entry again counts as a
    // change.
    p.modified = false;
    set_lane_height(v, p, LaneHeight::Tall);  // the current entry again: nothing changes
    EXPECT_FALSE(p.modified);
}

TEST(Toolbar, ExportWritesOnlyTheActivePianoPattern) {
    TempDir dir;
    const std::string file = (dir.path / "song_export.mid").string();
    PlaylistViewState v;
    Project p;
    p.piano_patterns["pat_piano_1"] = NoteClip{"Song", {{1, 60, 0, 480, 100, false}}, 2};
    // The darbuka pattern exists, so the export is refused for its kind and not because the id is
    // unknown. No file and no status may come of it.
    p.darbuka_patterns["pat_darbuka_1"] = {};
    p.active_pattern_id = "pat_darbuka_1";
    export_active_pattern(v, p, file, 5.0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(v.export_status.has_value());

    p.active_pattern_id = "pat_piano_1";
    export_active_pattern(v, p, file, 5.0);
    ASSERT_TRUE(v.export_status.has_value());
    EXPECT_EQ(v.export_status->first, "Exported to song_export.mid!");
    // The size of the first export, compared with the second. A file that was appended to would
    // have grown.
    const auto first = fs::file_size(file);
    export_active_pattern(v, p, file, 6.0);  // the second export overwrites the file
    EXPECT_EQ(fs::file_size(file), first);

    // The folder doesn't exist, so the file can't be created. The failure replaces the earlier
    // success message.
    export_active_pattern(v, p, (dir.path / "no_folder" / "x.mid").string(), 7.0);
    EXPECT_EQ(v.export_status->first.rfind("Export failed: ", 0), 0u);
}

TEST(ToolKeys, LettersChooseToolsUnlessTypingOrAModifierIsHeld) {
    using K = std::vector<platform::KeyEvent>;
    struct Case {
        K keys;
        bool text, ctrl, alt;
        std::optional<PlaylistTool> tool;
    };
    // With Z and P in the same frame the tool's rank decides, not the order of the events. In the
    // last case Ctrl is held only in the key event's own modifiers while the ctrl flag is false,
    // so both places have to be looked at.
    const Case cases[] = {
        {{key_down(SDLK_p)}, false, false, false, PlaylistTool::Draw},
        {{key_down(SDLK_b)}, false, false, false, PlaylistTool::Paint},
        {{key_down(SDLK_d)}, false, false, false, PlaylistTool::Delete},
        {{key_down(SDLK_t)}, false, false, false, PlaylistTool::Mute},
        {{key_down(SDLK_c)}, false, false, false, PlaylistTool::Slice},
        {{key_down(SDLK_z)}, false, false, false, PlaylistTool::Zoom},
        {{key_down(SDLK_z), key_down(SDLK_p)}, false, false, false, PlaylistTool::Draw},  // P before Z
        {{key_down(SDLK_d, true)}, false, false, false, PlaylistTool::Delete},           // auto-repeat counts
        {{key_up(SDLK_d)}, false, false, false, std::nullopt},
        {{key_down(SDLK_x)}, false, false, false, std::nullopt},
        {{key_down(SDLK_d)}, true, false, false, std::nullopt},   // typing a name
        {{key_down(SDLK_d)}, false, true, false, std::nullopt},   // Ctrl+D
        {{key_down(SDLK_d)}, false, false, true, std::nullopt},   // Alt+D
        {{key_down(SDLK_c, false, KMOD_LCTRL)}, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(tool_for_keys(c.keys, c.text, c.ctrl, c.alt), c.tool);
}
