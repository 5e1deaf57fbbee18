// Drags from the picker onto the arrangement as a user makes them: a press on a row, the pointer
// moved over several frames, a release over a lane, below the lanes or elsewhere; asserting on the
// project, the file and what the grid paints meanwhile.
#include <gtest/gtest.h>

#include "ui/playlist/arrangement_grid.h"
#include "ui/playlist/grid_drop.h"
#include "ui/playlist/picker_fixture.h"
#include "ui/widgets/icons.h"

using namespace uitest;

TEST(PickerDrops, APatternDroppedOnALaneBecomesAClipThatMarksTheProject) {
    PickerApp t;
    const std::string before = t.file();
    t.drag("pattern:pat_piano_1.handle", t.on_lane(2, 5000));
    ASSERT_TRUE(t.s.drag_payload.has_value());
    EXPECT_EQ(std::get<PickerPatternDrag>(*t.s.drag_payload), (PickerPatternDrag{"pat_piano_1", "Two Beats", 13}));
    // While held over the lane: a ghost one bar long from the snapped tick, and the hint card.
    const Shape* ghost = last_drop_preview().find("drop.ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_FLOAT_EQ(ghost->rect.width(), 1920.0f * 0.08f);
    EXPECT_TRUE(last_hint_card().has_text(glyph(0xE3D4) + " Place in Lane"));
    EXPECT_TRUE(t.p.clips.empty());

    t.h.release();
    ASSERT_EQ(t.p.clips.size(), 1u);
    // A two-beat pattern makes a one-bar clip; the drop snaps down to the bar (5000 -> 3840). The
    // lane's instrument (darbuka) is not asked.
    EXPECT_EQ(t.p.clips[0], (PlaylistClip{10, 2, 3840, 1920, "pat_piano_1", false}));
    EXPECT_EQ(t.p.next_clip_id, 11u);
    EXPECT_TRUE(t.p.modified);
    EXPECT_EQ(t.file(), before);  // marked, not saved
    EXPECT_FALSE(t.s.drag_payload.has_value());
    t.h.frame();
    EXPECT_TRUE(last_hint_card().empty());
}

TEST(PickerDrops, PatternsAndSamplesBelowTheLanesMakeASavedTrackWithItsClip) {
    struct Case {
        const char* row;
        std::uint8_t tab;
        TrackInstrument kind;
        std::string pattern;
        std::uint32_t length;
    };
    const Case cases[] = {
        {"pattern:pat_piano_2.select", 0, TrackInstrument::piano(), "pat_piano_2", 7680},  // no notes: four bars
        {"pattern:pat_studio_1.handle", 0, TrackInstrument::studio(StudioKind::Zororu), "pat_studio_1", 1920},
        {"pattern:pat_darbuka_1.handle", 0, TrackInstrument::darbuka(), "pat_darbuka_1", 3840},
        {"sample:audio_sample_2.handle", 1, TrackInstrument::audio(), "audio_sample_2", 9600},  // 10 s at 120 BPM
        {"sample:audio_sample_1.info", 1, TrackInstrument::audio(), "audio_sample_1", 1920},     // 0.5 s: a bar
    };
    for (const Case& c : cases) {
        PickerApp t;
        t.a.playlist_view.snap_ticks = 480;  // below the lanes the toolbar snap applies
        t.a.playlist_view.lane_height = LaneHeight::Tall;
        for (PlaylistTrack& track : t.p.tracks) track.height_scale = 1.4f;  // as the toolbar's size left them
        t.switch_tab(c.tab);
        t.drag(c.row, t.below_lanes(1000));
        EXPECT_NE(last_drop_preview().find("drop.new_lane"), nullptr) << c.row;
        EXPECT_TRUE(last_hint_card().has_text(glyph(0xE3D4) + " Create Lane & Place")) << c.row;
        t.h.release();
        ASSERT_EQ(t.p.tracks.size(), 3u) << c.row;
        const PlaylistTrack& track = t.p.tracks[2];
        EXPECT_EQ(track.track_type, c.kind) << c.row;
        EXPECT_FLOAT_EQ(track.height_scale, 1.4f);
        ASSERT_NE(t.clip_on(track.id), nullptr) << c.row;
        EXPECT_EQ(*t.clip_on(track.id), (PlaylistClip{10, track.id, 960, c.length, c.pattern, false})) << c.row;
        EXPECT_FALSE(t.p.modified);
        EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty)) << c.row;
        EXPECT_FALSE(t.s.drag_payload.has_value());
    }
}

TEST(PickerDrops, AnEffectOnALaneMakesAnEffectPatternAndOpensItsWindowInTheSameFrame) {
    PickerApp t;
    t.p.fx_patterns["pat_fx_1"] = TrackFxInstance{};  // the next one is pat_fx_2
    t.switch_tab(2);
    // The label, not the handle: the same payload, and the row is highlighted.
    t.drag("fx:BEAT:Echo.select", t.on_lane(1, 2000));
    EXPECT_EQ(t.s.selected_fx, std::optional<std::string>("Echo"));
    EXPECT_EQ(std::get<PickerFxDrag>(*t.s.drag_payload),
              (PickerFxDrag{"Echo", "1/4", 0.5f, 0.5f, FxCategory::Beat}));
    EXPECT_NE(last_drop_preview().find("drop.fx_ghost"), nullptr);
    EXPECT_TRUE(last_hint_card().has_text(glyph(0xE2E2) + " Link FX to Track"));
    WidgetProbe::instance().clear();
    t.h.release();
    ASSERT_TRUE(t.p.fx_patterns.contains("pat_fx_2"));
    const TrackFxInstance& fx = t.p.fx_patterns.at("pat_fx_2");
    EXPECT_EQ(fx.category_name, "Beat FX");
    EXPECT_FLOAT_EQ(fx.feedback, 0.55f);  // "echo" row of the factory
    ASSERT_EQ(t.p.clips.size(), 1u);
    EXPECT_EQ(t.p.clips[0], (PlaylistClip{10, 1, 1920, 1920, "pat_fx_2", false}));
    EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));
    ASSERT_TRUE(t.a.playlist_view.fx_edit.has_value());
    EXPECT_EQ(t.a.playlist_view.fx_edit->pattern_id, std::optional<std::string>("pat_fx_2"));
    EXPECT_EQ(t.a.playlist_view.fx_edit->track_name, "Keys");
    EXPECT_FALSE(t.a.playlist_view.fx_edit->is_global);
    EXPECT_TRUE(WidgetProbe::instance().find("fx.header").has_value());  // the window's body ran this frame
}

TEST(PickerDrops, AnEffectBelowTheLanesBecomesTheGlobalMasterEffect) {
    PickerApp t;
    t.switch_tab(2);
    t.s.fx_category = FxCategory::Release;
    t.h.frame();
    t.drag("fx:RELEASE:Vinyl Brake.handle", t.below_lanes(5000));
    EXPECT_TRUE(last_hint_card().has_text(glyph(0xE288) + " Global Master FX Override"));
    t.h.release();
    ASSERT_EQ(t.p.tracks.size(), 3u);
    EXPECT_EQ(t.p.tracks[2].name, "Master FX");
    EXPECT_EQ(t.p.tracks[2].track_type, TrackInstrument::audio());
    ASSERT_TRUE(t.p.global_fx.has_value());
    EXPECT_EQ(t.p.global_fx->name, "Vinyl Brake");
    EXPECT_EQ(t.p.global_fx->category_name, "Release FX");
    EXPECT_FLOAT_EQ(t.p.global_fx->depth, 0.7f);
    ASSERT_EQ(t.p.clips.size(), 1u);
    EXPECT_EQ(t.p.clips[0], (PlaylistClip{10, t.p.tracks[2].id, 3840, 1920, "pat_fx_1", false}));
    // The global effect and the track's name are in the saved file (set before the last save).
    EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));
    ASSERT_TRUE(t.a.playlist_view.fx_edit.has_value());
    EXPECT_TRUE(t.a.playlist_view.fx_edit->is_global);
    EXPECT_EQ(t.a.playlist_view.fx_edit->pattern_id, std::optional<std::string>("pat_fx_1"));
}

TEST(PickerDrops, ReleasedOutsideTheGridOrOverThePickerNothingIsMade) {
    for (int where = 0; where < 2; ++where) {
        PickerApp t;
        const Project before = t.p;
        const ImVec2 away = where == 0 ? t.centre("picker.tab.audio") : ImVec2(t.rect("grid.lanes").max.x - 20.0f,
                                                                                t.rect("grid.lanes").min.y - 40.0f);
        t.drag("pattern:pat_piano_1.handle", t.on_lane(1, 0));
        t.h.drag_to(away, 6);
        EXPECT_TRUE(last_hint_card().has_text(glyph(0xE3DE) + " Drop not allowed here"));
        t.h.release();
        EXPECT_FALSE(t.s.drag_payload.has_value()) << where;
        EXPECT_EQ(t.p, before) << where;
    }
}

TEST(PickerDrops, ALaneSnapsToItsTrackAndAPayloadWithoutAnIdMakesNothing) {
    PickerApp t;
    t.p.tracks[0].start_sync = StartSync::BarsOnly;
    t.a.playlist_view.snap_ticks = 240;
    t.drag("pattern:pat_piano_1.handle", t.on_lane(1, 3000));
    t.h.release();
    ASSERT_EQ(t.p.clips.size(), 1u);
    EXPECT_EQ(t.p.clips[0].start_tick, 1920u);  // the track's bar, not the toolbar's 240

    t.s.drag_payload = PickerPatternDrag{"", "Nameless", 13};
    t.h.move_to(t.on_lane(2, 100));
    EXPECT_TRUE(last_drop_preview().find("drop.ghost") == nullptr);
    t.h.press_at(t.on_lane(2, 100));
    t.h.release();
    EXPECT_EQ(t.p.clips.size(), 1u);
    EXPECT_FALSE(t.s.drag_payload.has_value());
}

TEST(PickerDrops, LengthsOfDroppedItems) {
    PickerApp t;
    t.p.solar42_patterns["pat_solar42_1"] = NoteClip{"Drone", {{1, 50, 480, 9000, 100, false}}, 2};
    struct Case {
        PickerDragPayload payload;
        std::uint32_t length;
    };
    const Case cases[] = {
        {PickerPatternDrag{"pat_piano_1", "", 13}, 1920},      // 960 ticks of notes: one bar
        {PickerPatternDrag{"pat_piano_2", "", 13}, 7680},      // no notes
        {PickerPatternDrag{"pat_darbuka_1", "", 14}, 3840},    // its length
        {PickerPatternDrag{"pat_solar42_1", "", 15}, 9480},    // last note end
        {PickerPatternDrag{"pat_missing", "", 13}, 1920},      // found nowhere
        {PickerSampleDrag{"x", "", 0.5f}, 1920},               // 480 ticks at 120 BPM
        {PickerSampleDrag{"x", "", 10.0f}, 9600},
        {PickerSampleDrag{"x", "", 1e12f}, 4294967295u},        // saturates
    };
    for (const Case& c : cases) EXPECT_EQ(drop_length(t.p, c.payload), c.length) << payload_id(c.payload);
}

TEST(PickerDrops, HintCardLines) {
    const PickerDragPayload pattern = PickerPatternDrag{"p", "Riff", 16};
    const PickerDragPayload fx = PickerFxDrag{"Crush", "1/2", 0.5f, 0.5f, FxCategory::Color};
    struct Case {
        const PickerDragPayload* payload;
        DropZone zone;
        std::string text;
        Rgba colour;
    };
    const Case cases[] = {
        {&pattern, DropZone::Outside, glyph(0xE3DE) + " Drop not allowed here", rgb(240, 80, 80)},
        {&fx, DropZone::Outside, glyph(0xE3DE) + " Drop not allowed here", rgb(240, 80, 80)},
        {&fx, DropZone::Lane, glyph(0xE2E2) + " Link FX to Track", rgb(90, 190, 255)},
        {&fx, DropZone::Below, glyph(0xE288) + " Global Master FX Override", rgb(215, 120, 255)},
        {&pattern, DropZone::Lane, glyph(0xE3D4) + " Place in Lane", rgb(90, 230, 140)},
        {&pattern, DropZone::Below, glyph(0xE3D4) + " Create Lane & Place", rgb(100, 240, 160)},
    };
    for (const Case& c : cases) {
        const auto [text, colour] = hint_state(*c.payload, c.zone);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(colour, c.colour) << c.text;
    }
    EXPECT_EQ(hint_title(pattern), glyph(0xE5D2) + " Riff");  // the clarinet's icon
    EXPECT_EQ(hint_title(fx), glyph(0xE432) + " FX: Crush");
    EXPECT_EQ(hint_title(PickerSampleDrag{"s", "Kick", 1.0f}), glyph(0xE802) + " Kick");
    ShapeList card;
    paint_hint_card(card, {100.0f, 50.0f}, fx, DropZone::Lane);
    EXPECT_EQ(card.find("hint.card")->rect, (Rect2{114.0f, 64.0f, 324.0f, 106.0f}));
    EXPECT_EQ(card.find("hint.outline")->colour, rgb(90, 190, 255));
    // Near the screen's right and bottom edges the card goes to the pointer's other side.
    const Rect2 screen{0.0f, 0.0f, 1024.0f, 700.0f};
    struct Edge {
        Point2 pointer;
        Rect2 card;
    };
    const Edge edges[] = {
        {{100.0f, 50.0f}, {114.0f, 64.0f, 324.0f, 106.0f}},
        {{900.0f, 50.0f}, {674.0f, 64.0f, 884.0f, 106.0f}},
        {{100.0f, 680.0f}, {114.0f, 622.0f, 324.0f, 664.0f}},
        {{1000.0f, 690.0f}, {774.0f, 632.0f, 984.0f, 674.0f}},
    };
    for (const Edge& e : edges) {
        ShapeList c;
        paint_hint_card(c, e.pointer, fx, DropZone::Lane, screen);
        EXPECT_EQ(c.find("hint.card")->rect, e.card) << e.pointer.x << "," << e.pointer.y;
    }
}

TEST(PickerDrops, ADeletedSampleLeavesItsClipsDrawnAndSkipped) {
    PickerApp t;
    t.p.clips.push_back({10, 1, 0, 1920, "audio_sample_1", false});
    t.p.next_clip_id = 11;
    t.switch_tab(1);
    t.h.click_at(t.centre("sample:audio_sample_1.info"), 1);  // the context menu
    t.h.click_at(t.centre("sample_menu.delete"));
    EXPECT_EQ(t.p.audio_pool.size(), 1u);
    ASSERT_EQ(t.p.clips.size(), 1u);  // the clip stays
    t.a.sequencer.playing = t.a.sequencer.running = true;
    for (int i = 0; i < 30; ++i) t.h.frame();
    EXPECT_TRUE(t.h.probe("clip:10").has_value());
    EXPECT_EQ(t.s.picker_status->first, "Sample removed from audio pool");
}

TEST(PickerDrops, TheNewLanePreviewShowsWhereTheTrackWillGo) {
    PickerApp t;
    // Over the third placeholder row ("Track 5") the preview stands on the first ("Track 3"), the
    // place of the track the release adds.
    const ImVec2 first = t.centre("placeholder:3.add");
    const ImVec2 third = t.centre("placeholder:5.add");
    t.drag("pattern:pat_piano_1.handle", ImVec2(t.on_lane(1, 3000).x, third.y));
    const Shape* box = last_drop_preview().find("drop.new_lane");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->rect.contains({first.x, first.y}));
    const Shape* ghost = last_drop_preview().find("drop.ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_LT(ghost->rect.y0, first.y);
    EXPECT_GT(ghost->rect.y1, first.y);
    t.h.release();
    ASSERT_EQ(t.p.tracks.size(), 3u);
    EXPECT_EQ(t.p.tracks[2].track_type, TrackInstrument::piano());
    ASSERT_NE(t.clip_on(t.p.tracks[2].id), nullptr);
}

TEST(PickerDrops, OneLabelFollowsThePointerDuringADrag) {
    PickerApp t;
    t.drag("pattern:pat_piano_1.handle", t.on_lane(1, 3000));
    // What the frame put on the foreground layer is the hint card and nothing else.
    int drawn = -1, card = -1;
    t.h.frame({}, 1.0 / 60.0, [&] {
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        drawn = fg->VtxBuffer.Size;
        paint_shapes(last_hint_card(), fg);
        card = fg->VtxBuffer.Size - drawn;
    });
    EXPECT_GT(card, 0);
    EXPECT_EQ(drawn, card);
    // Over the picker too, where the card says a drop is not allowed.
    t.h.drag_to(t.centre("picker.tab.audio"), 4);
    EXPECT_TRUE(last_hint_card().has_text(glyph(0xE3DE) + " Drop not allowed here"));
    t.h.frame({}, 1.0 / 60.0, [&] {
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        drawn = fg->VtxBuffer.Size;
        paint_shapes(last_hint_card(), fg);
        card = fg->VtxBuffer.Size - drawn;
    });
    EXPECT_EQ(drawn, card);
}

TEST(PickerDrops, ADragEndsWhenTheWorkspaceChanges) {
    PickerApp t;
    t.a.playlist_view.tool = PlaylistTool::Mute;  // a click on an empty lane makes nothing by itself
    t.drag("pattern:pat_piano_1.handle", t.on_lane(1, 3000));
    ASSERT_TRUE(t.s.drag_payload.has_value());
    t.h.frame({key_down(SDLK_F7)});
    t.h.frame();
    EXPECT_EQ(t.a.workspace, Workspace::PianoRoll);
    t.h.release();
    t.h.frame({key_down(SDLK_F5)});
    t.h.frame();
    ASSERT_EQ(t.a.workspace, Workspace::Playlist);
    EXPECT_FALSE(t.s.drag_payload.has_value());
    t.h.move_to(t.on_lane(1, 3000));
    EXPECT_TRUE(last_hint_card().empty());
    t.h.click_at(t.on_lane(1, 3000));
    EXPECT_TRUE(t.p.clips.empty());
}
