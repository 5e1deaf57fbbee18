// The playlist as a user works it: mouse gestures over several frames through the headless
// application, asserting on the project, the view state and the commands sent.
#include <gtest/gtest.h>
#include <SDL_keycode.h>

#include "project/project_json.h"
#include "ui/app_harness.h"

using namespace uitest;

namespace {

// Three tracks and a few clips on a fresh application in the playlist workspace.
struct Playlist {
    AppHarness h;
    StudioApp& a;
    Project& p;

    Playlist() : a(*h.app), p(h.app->project) {
        a.workspace = Workspace::Playlist;
        p.tracks.clear();
        p.clips.clear();
        for (std::uint64_t id : {1, 2, 3}) {
            PlaylistTrack t;
            t.id = id;
            t.name = "Track " + std::to_string(id);
            t.color_rgb = {80, 160, 220};
            t.play_style = PlayStyle::Loop;
            if (id == 2) t.track_type = TrackInstrument::darbuka();
            p.tracks.push_back(t);
        }
        p.clips = {{5, 1, 1920, 1920, "pat_piano_1", false}, {6, 2, 0, 3840, "pat_darbuka_1", false}};
        p.next_clip_id = 20;
        p.next_track_id = 4;
        p.modified = false;
        WidgetProbe::instance().enable(true);
        h.frame();
        h.frame();
    }
    ~Playlist() { WidgetProbe::instance().enable(false); }

    ProbeRect rect(const std::string& name) {
        auto r = h.probe(name);
        EXPECT_TRUE(r.has_value()) << name;
        return r.value_or(ProbeRect{});
    }
    ImVec2 centre(const std::string& name) { return rect(name).centre(); }
    // A point on the lane area: `tick` across, `y` from the probed clip or lane.
    float x_of(std::uint32_t tick) {
        const ProbeRect lanes = rect("grid.lanes");
        return lanes.min.x + (float(tick) - a.playlist_view.scroll_x) * a.playlist_view.zoom;
    }
    PlaylistClip* clip(std::uint64_t id) {
        for (auto& c : p.clips)
            if (c.id == id) return &c;
        return nullptr;
    }
    std::uint64_t file_writes() const {
        const auto f = h.folder() / "project_autosave.json";
        return fs::exists(f) ? std::uint64_t(fs::last_write_time(f).time_since_epoch().count()) : 0;
    }
    std::string file() const { return read_file(h.folder() / "project_autosave.json"); }
    // Time enough that the next click is not taken for the second half of a double-click.
    void pause() { h.frame({}, 0.5); }
};

}  // namespace

TEST(PlaylistGestures, DrawDragMovesAClipAcrossBarsAndLanesSlowAndFastAlike) {
    std::optional<PlaylistClip> ends[2];
    for (int run = 0; run < 2; ++run) {
        Playlist pl;
        const std::string saved = pl.file();
        const ImVec2 start = pl.centre("clip:5");
        const ImVec2 lane3 = pl.centre("track:3.mute");
        pl.h.press_at(start);
        // Two bars and a bit to the right (0.08 px per tick: 153.6 px a bar), down onto track 3.
        pl.h.drag_to(ImVec2(start.x + 2.0f * 153.6f + 30.0f, lane3.y), run == 0 ? 2 : 40);
        pl.h.release();
        ends[run] = *pl.clip(5);
        EXPECT_TRUE(pl.p.modified);
        EXPECT_EQ(pl.file(), saved);  // a move marks the project; it does not save
    }
    EXPECT_EQ(ends[0]->start_tick, 5760u);
    EXPECT_EQ(ends[0]->track_id, 3u);
    EXPECT_EQ(*ends[0], *ends[1]);
}

TEST(PlaylistGestures, AMoveLandsOnTheNearestBarToWhereTheWholeMovementTakesTheClip) {
    // 0.08 px per tick: a bar is 153.6 px; the toolkit reports whole pixels.
    struct Case {
        const char* what;
        float dx;
        std::uint32_t start;
    };
    const Case cases[] = {
        {"a 6 px wobble to the left moves nothing", -6.0f, 1920},
        {"a 6 px wobble to the right moves nothing", 6.0f, 1920},
        {"exactly two bars, as the pixels fall", 307.0f, 5760},
        {"1.48 bars: one bar", 227.0f, 3840},
        {"1.6 bars: two bars", 246.0f, 5760},
        {"0.6 bars to the left: one bar", -92.0f, 0},
    };
    for (const Case& c : cases) {
        Playlist pl;
        const ImVec2 at = pl.centre("clip:5");
        pl.h.press_at(at);
        pl.h.drag_to(ImVec2(at.x + c.dx, at.y), 6);
        pl.h.release();
        EXPECT_EQ(pl.clip(5)->start_tick, c.start) << c.what;
        EXPECT_EQ(pl.clip(5)->track_id, 1u) << c.what;
    }
}

TEST(PlaylistGestures, MovesStopAtZeroAndFollowTheTrackSnap) {
    Playlist pl;
    pl.p.tracks[0].start_sync = StartSync::BarsOnly;
    pl.a.playlist_view.snap_ticks = 1;
    pl.h.frame();
    const ImVec2 c = pl.centre("clip:5");
    pl.h.press_at(c);
    pl.h.drag_to(ImVec2(c.x + 40.0f, c.y), 4);  // 500 ticks: less than the bar this track snaps to
    EXPECT_EQ(pl.clip(5)->start_tick, 1920u);
    pl.h.drag_to(ImVec2(c.x - 600.0f, c.y), 4);
    pl.h.release();
    EXPECT_EQ(pl.clip(5)->start_tick, 0u);
}

TEST(PlaylistGestures, ResizingFromTheRightEdgeStopsAtTheShortestLength) {
    struct Case {
        std::uint32_t snap;
        float dx;
        std::uint32_t expected;
    };
    const Case cases[] = {{1, -400.0f, 480}, {1920, -400.0f, 1920}, {480, 80.0f, 2880}, {1920, 100.0f, 3840}};
    for (const Case& c : cases) {
        Playlist pl;
        pl.a.playlist_view.snap_ticks = c.snap;
        pl.a.playlist_view.tool = PlaylistTool::Delete;  // the grip works with every tool
        pl.h.frame();
        const ProbeRect r = pl.rect("clip:5");
        const ImVec2 grip(r.max.x - 3.0f, r.centre().y);
        pl.h.press_at(grip);
        pl.h.drag_to(ImVec2(grip.x + c.dx, grip.y), 6);
        pl.h.release();
        ASSERT_NE(pl.clip(5), nullptr) << "a drag of the grip is no Delete click";
        EXPECT_EQ(pl.clip(5)->duration_tick, c.expected) << c.snap << " " << c.dx;
        EXPECT_EQ(pl.clip(5)->start_tick, 1920u);
    }
}

TEST(PlaylistGestures, ClicksActByToolAndCtrlClickSplitsUnsnapped) {
    {
        // Ctrl+click with the Slice tool: one unsnapped split, no slice.
        Playlist pl;
        pl.a.playlist_view.tool = PlaylistTool::Slice;
        const float x = pl.x_of(2500);
        const float y = pl.centre("clip:5").y;
        pl.h.io().KeyCtrl = true;
        pl.h.click_at(ImVec2(x, y));
        pl.h.io().KeyCtrl = false;
        ASSERT_EQ(pl.p.clips.size(), 3u);
        EXPECT_EQ(pl.clip(5)->duration_tick, 580u);
        EXPECT_EQ(pl.p.clips.back().start_tick, 2500u);
        EXPECT_FALSE(pl.p.modified);  // a split saves
    }
    {
        // The Slice tool cuts at the snap below the pointer; a muted clip stays muted on both sides.
        Playlist pl;
        pl.clip(5)->duration_tick = 3840;
        pl.clip(5)->is_muted = true;
        pl.a.playlist_view.tool = PlaylistTool::Slice;
        pl.a.playlist_view.snap_ticks = 480;
        pl.h.frame();
        pl.h.click_at(ImVec2(pl.x_of(3000), pl.centre("clip:5").y));
        ASSERT_EQ(pl.p.clips.size(), 3u);
        EXPECT_EQ(pl.clip(5)->duration_tick, 960u);
        EXPECT_EQ(pl.p.clips.back(), (PlaylistClip{20, 1, 2880, 2880, "pat_piano_1", true}));
    }
    {
        // Delete removes and saves; Mute toggles and only marks; Draw, Paint and Zoom clicks do nothing.
        Playlist pl;
        for (PlaylistTool t : {PlaylistTool::Draw, PlaylistTool::Paint, PlaylistTool::Zoom}) {
            pl.a.playlist_view.tool = t;
            pl.h.click_at(pl.centre("clip:5"));
            pl.pause();
        }
        EXPECT_EQ(pl.p.clips.size(), 2u);
        EXPECT_FALSE(pl.clip(5)->is_muted);
        EXPECT_FALSE(pl.p.modified);

        pl.a.playlist_view.tool = PlaylistTool::Mute;
        pl.h.click_at(pl.centre("clip:5"));
        pl.pause();
        EXPECT_TRUE(pl.clip(5)->is_muted);
        EXPECT_TRUE(pl.p.modified);

        pl.a.playlist_view.tool = PlaylistTool::Delete;
        pl.h.click_at(pl.centre("clip:6"));
        EXPECT_EQ(pl.clip(6), nullptr);
        EXPECT_FALSE(pl.p.modified);
        EXPECT_TRUE(pl.file() == project_to_json(pl.p, JsonLayout::Pretty));
    }
}

TEST(PlaylistGestures, TheLaterOfTwoOverlappingClipsTakesTheClick) {
    Playlist pl;
    pl.p.clips.push_back({7, 1, 2400, 1920, "pat_piano_1", false});  // over clip 5 from 2400 to 3840
    pl.a.playlist_view.tool = PlaylistTool::Delete;
    pl.h.frame();
    pl.h.click_at(ImVec2(pl.x_of(3000), pl.centre("clip:5").y));
    EXPECT_NE(pl.clip(5), nullptr);
    EXPECT_EQ(pl.clip(7), nullptr);
}

TEST(PlaylistGestures, DoubleClickOpensThePatternAndCountsAsTwoClicks) {
    Playlist pl;
    pl.a.playlist_view.tool = PlaylistTool::Mute;
    pl.h.frame();
    pl.h.double_click_at(pl.centre("clip:5"));
    pl.h.frame();
    EXPECT_EQ(pl.a.workspace, Workspace::PianoRoll);
    EXPECT_EQ(pl.a.sequencer.pattern.notes, pl.p.piano_patterns.at("pat_piano_1").notes);
    EXPECT_FALSE(pl.clip(5)->is_muted);  // muted and unmuted again

    Playlist drums;
    drums.h.double_click_at(drums.centre("clip:6"));
    drums.h.frame();
    EXPECT_EQ(drums.a.workspace, Workspace::Darbuka);
}

TEST(PlaylistGestures, ClipMenuMutesSlicesAtThePlayheadAndDeletes) {
    Playlist pl;
    pl.a.sequencer.position = 2400.0f;
    auto menu = [&](std::uint64_t clip, const std::string& entry) {
        WidgetProbe::instance().clear();
        pl.h.frame();
        pl.h.click_at(pl.centre("clip:" + std::to_string(clip)), 1);
        pl.h.frame();
        pl.h.click_at(pl.centre(entry));
        pl.pause();
    };
    menu(5, "clip_menu.slice");
    ASSERT_EQ(pl.p.clips.size(), 3u);
    EXPECT_EQ(pl.clip(5)->duration_tick, 480u);
    EXPECT_FALSE(pl.h.probe("clip_menu.fx").has_value());  // only effect clips have "Configure FX..."

    menu(5, "clip_menu.mute");
    EXPECT_TRUE(pl.clip(5)->is_muted);
    EXPECT_TRUE(pl.p.modified);

    menu(6, "clip_menu.delete");
    EXPECT_EQ(pl.clip(6), nullptr);

    // An effect clip's menu opens the effect-override window on a copy of its effect.
    TrackFxInstance fx;
    fx.name = "Echo";
    pl.p.fx_patterns["pat_fx_1"] = fx;
    pl.p.clips.push_back({30, 3, 0, 1920, "pat_fx_1", false});
    pl.h.frame();
    menu(30, "clip_menu.fx");
    ASSERT_TRUE(pl.a.playlist_view.fx_edit.has_value());
    EXPECT_EQ(pl.a.playlist_view.fx_edit->pattern_id, "pat_fx_1");
    EXPECT_EQ(pl.a.playlist_view.fx_edit->track_name, "Track 3");
    EXPECT_FALSE(pl.a.playlist_view.fx_edit->is_global);
}

TEST(PlaylistGestures, RulerClickSeeksTheTransportToTheNearestSnap) {
    Playlist pl;
    const ProbeRect ruler = pl.rect("ruler");
    // Tick 1000 is nearer bar 1920 than 0.
    pl.h.click_at(ImVec2(ruler.min.x + 1000.0f * 0.08f, ruler.centre().y));
    EXPECT_FLOAT_EQ(pl.a.sequencer.position, 1920.0f);
    EXPECT_FALSE(pl.a.playlist_view.seek_request.has_value());
    EXPECT_EQ(pl.a.sequencer.last_beat, -1);
    EXPECT_NE(std::find(pl.h.sink->log.begin(), pl.h.sink->log.end(), "AllNotesOff"), pl.h.sink->log.end());

    pl.a.playlist_view.snap_ticks = 1;
    pl.h.click_at(ImVec2(ruler.min.x + 1000.0f * 0.08f, ruler.centre().y));
    EXPECT_NEAR(pl.a.sequencer.position, 1000.0f, 1.0f);
}

TEST(PlaylistGestures, PickerHandleDragStopsAt180And420) {
    Playlist pl;
    const ImVec2 handle = pl.centre("picker.handle");
    pl.h.press_at(handle);
    pl.h.drag_to(ImVec2(handle.x - 300.0f, handle.y), 5);
    pl.h.release();
    EXPECT_FLOAT_EQ(pl.a.picker_width, 180.0f);
    const ImVec2 moved = pl.centre("picker.handle");
    pl.h.press_at(moved);
    pl.h.drag_to(ImVec2(moved.x + 600.0f, moved.y), 5);
    pl.h.release();
    EXPECT_FLOAT_EQ(pl.a.picker_width, 420.0f);

    // Collapsed, the picker is only its expand button: no handle, and the lanes move left.
    const float lanes_before = pl.rect("grid.lanes").min.x;
    pl.a.playlist_screen.picker_collapsed = true;
    WidgetProbe::instance().clear();
    pl.h.frame();
    EXPECT_FALSE(pl.h.probe("picker.handle").has_value());
    EXPECT_LT(pl.rect("grid.lanes").min.x, lanes_before - 200.0f);
}

TEST(PlaylistGestures, CtrlWheelZoomsWithinItsLimitsAndDoesNotScroll) {
    Playlist pl;
    for (int i = 0; i < 30; ++i) {  // enough lanes to scroll
        PlaylistTrack t;
        t.id = 100 + std::uint64_t(i);
        t.name = "Extra";
        pl.p.tracks.push_back(t);
    }
    pl.h.frame();
    const ImVec2 over = pl.centre("grid.lanes");
    const float header_y = pl.centre("track:3.mute").y;
    for (int i = 0; i < 20; ++i) pl.h.wheel_at(over, 1.0f, true);
    EXPECT_FLOAT_EQ(pl.a.playlist_view.zoom, 0.8f);
    EXPECT_FLOAT_EQ(pl.centre("track:3.mute").y, header_y);  // Ctrl+wheel zooms only
    for (int i = 0; i < 40; ++i) pl.h.wheel_at(over, -1.0f, true);
    const float fit = pl.a.playlist_view.zoom;
    EXPECT_LT(fit, 0.08f);
    EXPECT_GE(fit, 0.0005f);
    pl.h.wheel_at(over, -1.0f, true);
    EXPECT_FLOAT_EQ(pl.a.playlist_view.zoom, fit);  // the fit zoom is the floor
    EXPECT_FLOAT_EQ(pl.centre("track:3.mute").y, header_y);

    // Without Ctrl the wheel scrolls the lanes; Shift+wheel scrolls the time axis, never before 0.
    pl.h.wheel_at(over, -1.0f);
    pl.h.frame();
    EXPECT_LT(pl.centre("track:3.mute").y, header_y);
    pl.h.wheel_at(over, 1.0f, false, true);
    EXPECT_FLOAT_EQ(pl.a.playlist_view.scroll_x, 0.0f);
    pl.h.wheel_at(over, -1.0f, false, true);
    EXPECT_GT(pl.a.playlist_view.scroll_x, 0.0f);
}

TEST(PlaylistGestures, CtrlWheelKeepsTheTickUnderThePointerInPlace) {
    Playlist pl;
    pl.a.playlist_view.scroll_x = 2000.0f;
    pl.h.frame();
    const ProbeRect lanes = pl.rect("grid.lanes");
    const float x = std::floor(lanes.min.x + 500.0f);
    auto tick_under = [&] {
        return double(pl.a.playlist_view.scroll_x) + double(x - lanes.min.x) / double(pl.a.playlist_view.zoom);
    };
    const double tick = tick_under();
    const ImVec2 at(x, pl.centre("track:2.mute").y);
    pl.h.wheel_at(at, 1.0f, true);
    EXPECT_GT(pl.a.playlist_view.zoom, 0.08f);
    EXPECT_NEAR(tick_under(), tick, 0.5);
    for (int i = 0; i < 2; ++i) pl.h.wheel_at(at, -1.0f, true);
    EXPECT_LT(pl.a.playlist_view.zoom, 0.08f);
    EXPECT_NEAR(tick_under(), tick, 0.5);
    // Zoomed far out the view stops at tick 0.
    for (int i = 0; i < 40; ++i) pl.h.wheel_at(at, -1.0f, true);
    EXPECT_FLOAT_EQ(pl.a.playlist_view.scroll_x, 0.0f);
}

TEST(PlaylistGestures, ToolKeysAreInertWhileATrackIsRenamed) {
    Playlist pl;
    pl.h.frame({key_down(SDLK_t)});
    EXPECT_EQ(pl.a.playlist_view.tool, PlaylistTool::Mute);
    pl.h.frame({key_down(SDLK_p)});
    EXPECT_EQ(pl.a.playlist_view.tool, PlaylistTool::Draw);

    pl.h.double_click_at(pl.centre("track:2.name"));
    pl.h.frame();
    pl.h.frame();
    ASSERT_EQ(pl.a.playlist_view.renaming_track_id, 2u);
    ASSERT_TRUE(pl.h.io().WantTextInput);
    // Select what is there, then type "Drums" with the key events the window would send.
    pl.h.io().KeyCtrl = true;
    pl.h.io().KeysDown[ImGuiKey_A] = true;
    pl.h.frame();
    pl.h.io().KeysDown[ImGuiKey_A] = false;
    pl.h.io().KeyCtrl = false;
    pl.h.frame();
    for (char c : std::string("Drums")) {
        pl.h.io().AddInputCharacter(static_cast<unsigned>(c));
        pl.h.frame({key_down(std::tolower(c))});
    }
    EXPECT_EQ(pl.p.tracks[1].name, "Drums");
    EXPECT_EQ(pl.a.playlist_view.tool, PlaylistTool::Draw);
    EXPECT_TRUE(pl.p.modified);
    // Enter ends the renaming with the typed name.
    pl.h.io().KeysDown[ImGuiKey_Enter] = true;
    pl.h.frame();
    pl.h.io().KeysDown[ImGuiKey_Enter] = false;
    pl.h.frame();
    EXPECT_FALSE(pl.a.playlist_view.renaming_track_id.has_value());
    EXPECT_EQ(pl.p.tracks[1].name, "Drums");
    pl.h.frame({key_down(SDLK_d)});
    EXPECT_EQ(pl.a.playlist_view.tool, PlaylistTool::Delete);
}

TEST(PlaylistGestures, HeaderButtonsEditTheTrackAndPlaceholdersAddTracks) {
    Playlist pl;
    pl.h.click_at(pl.centre("track:1.mute"));
    EXPECT_TRUE(pl.p.tracks[0].muted);
    pl.h.click_at(pl.centre("track:1.solo"));
    EXPECT_TRUE(pl.p.tracks[0].solo);
    EXPECT_TRUE(pl.p.modified);

    pl.h.click_at(pl.centre("track:2.delete"));
    ASSERT_EQ(pl.p.tracks.size(), 2u);
    EXPECT_EQ(pl.clip(6), nullptr);  // its clips go with it
    EXPECT_FALSE(pl.p.modified);     // and the project is saved

    // The first placeholder continues the numbering and adds a track of the active pattern's kind
    // with the toolbar's lane height.
    pl.p.active_pattern_id = "pat_darbuka_1";
    pl.a.playlist_view.lane_height = LaneHeight::Huge;
    for (PlaylistTrack& t : pl.p.tracks) t.height_scale = 1.8f;  // as the toolbar's size left them
    pl.h.frame();
    pl.h.click_at(pl.centre("placeholder:3.add"));
    ASSERT_EQ(pl.p.tracks.size(), 3u);
    EXPECT_EQ(pl.p.tracks.back().track_type, TrackInstrument::darbuka());
    EXPECT_FLOAT_EQ(pl.p.tracks.back().height_scale, 1.8f);
}

TEST(PlaylistGestures, TrackMenuMovesClearsAndRetintsLanes) {
    Playlist pl;
    auto menu = [&](std::uint64_t track, const std::string& entry) {
        WidgetProbe::instance().clear();
        pl.h.frame();
        pl.h.click_at(pl.centre("track:" + std::to_string(track) + ".menu"));
        pl.h.frame();
        pl.h.click_at(pl.centre(entry));
        pl.pause();
    };
    menu(1, "track_menu.down");
    EXPECT_EQ(pl.p.tracks[1].id, 1u);
    EXPECT_TRUE(pl.p.modified);

    menu(2, "track_menu.clear");
    EXPECT_EQ(pl.clip(6), nullptr);
    EXPECT_FALSE(pl.p.modified);

    // The tint, lane-height and playback entries leave the menu open.
    WidgetProbe::instance().clear();
    pl.h.frame();
    pl.h.click_at(pl.centre("track:3.menu"));
    pl.h.frame();
    pl.h.click_at(pl.centre("track_menu.tint.6"));
    pl.h.click_at(pl.centre("track_menu.height.Tall"));
    pl.h.click_at(pl.centre("track_menu.once"));
    EXPECT_TRUE(pl.h.probe("track_menu.delete").has_value());  // still open
    const ProbeRect lanes = pl.rect("grid.lanes");  // a click on an empty lane closes it
    pl.h.click_at(ImVec2(lanes.min.x + 5.0f, lanes.max.y - 5.0f));
    pl.pause();
    EXPECT_EQ(pl.p.clips.size(), 1u);
    const PlaylistTrack& t3 = pl.p.tracks[2];
    EXPECT_EQ(t3.color_rgb, (ColorRgb{200, 120, 220}));
    EXPECT_FLOAT_EQ(t3.height_scale, 1.4f);
    EXPECT_EQ(t3.play_style, PlayStyle::PlayOnce);
    EXPECT_TRUE(pl.p.modified);

    menu(3, "track_menu.import");
    EXPECT_TRUE(pl.a.playlist_view.import_window_open);
    EXPECT_EQ(pl.a.playlist_view.import_target_track, 3u);
}

TEST(PlaylistGestures, TheRunningPlayheadPagesTheView) {
    Playlist pl;
    pl.clip(5)->duration_tick = 200000;
    pl.a.song_mode = true;
    pl.a.sequencer.playing = pl.a.sequencer.running = true;
    const float page = pl.rect("grid.lanes").max.x - pl.rect("grid.lanes").min.x;
    pl.a.sequencer.position = page / 0.08f + 100.0f;
    pl.h.frame();
    EXPECT_GT(pl.a.playlist_view.scroll_x, 0.0f);
    pl.a.playlist_view.auto_focus = false;
    pl.a.playlist_view.scroll_x = 0.0f;
    pl.h.frame();
    EXPECT_FLOAT_EQ(pl.a.playlist_view.scroll_x, 0.0f);
}

TEST(PlaylistGestures, APickerDragGrowsTheLaneUnderAnEffectAndEndsWithTheRelease) {
    Playlist pl;
    const float below = pl.centre("track:2.mute").y;
    pl.a.playlist_screen.drag_payload = PickerFxDrag{"Echo", "1/4", 0.5f, 0.5f, FxCategory::Beat};
    const ImVec2 over_lane1(pl.x_of(8000), pl.centre("track:1.mute").y);
    pl.h.move_to(over_lane1);
    pl.h.frame();
    EXPECT_FLOAT_EQ(pl.centre("track:2.mute").y, below + 26.0f);
    // Over the header column beside the lane, only the height counts: the lane stays grown.
    pl.h.move_to(ImVec2(pl.centre("track:1.solo").x, over_lane1.y));
    pl.h.frame();
    EXPECT_FLOAT_EQ(pl.centre("track:2.mute").y, below + 26.0f);
    // Released outside the grid (over the toolbar): the drag ends and nothing is made.
    const ImVec2 outside = pl.centre("playlist.zoom_in");
    pl.h.move_to(outside);
    pl.h.frame();
    EXPECT_FLOAT_EQ(pl.centre("track:2.mute").y, below);
    pl.h.press_at(outside);
    pl.h.release();
    EXPECT_FALSE(pl.a.playlist_screen.drag_payload.has_value());
    EXPECT_EQ(pl.p.clips.size(), 2u);
    EXPECT_EQ(pl.p.tracks.size(), 3u);
}

TEST(PlaylistGestures, TheMasterEffectWindowOpensFromTheToolbarAndOutlivesAWorkspaceSwitch) {
    Playlist pl;
    EXPECT_FALSE(pl.h.probe("playlist.master_fx").has_value());  // no master effect, no button
    TrackFxInstance fx;
    fx.name = "Reverb";
    fx.is_active = true;
    pl.p.global_fx = fx;
    pl.h.frame();
    pl.h.click_at(pl.centre("playlist.master_fx"));
    ASSERT_TRUE(pl.a.playlist_view.fx_edit.has_value());
    const FxOverrideEdit& e = *pl.a.playlist_view.fx_edit;
    EXPECT_TRUE(e.is_global && e.open);
    EXPECT_EQ(e.track_name, "Global Master");
    EXPECT_FALSE(e.track_id || e.pattern_id);
    pl.a.workspace = Workspace::PianoRoll;
    pl.h.frame();
    pl.a.workspace = Workspace::Playlist;
    pl.h.frame();
    EXPECT_TRUE(pl.a.playlist_view.fx_edit.has_value());
    EXPECT_FALSE(pl.p.modified);  // showing the window changes nothing
}
