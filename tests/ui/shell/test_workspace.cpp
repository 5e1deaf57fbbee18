/*
 * Runs the app's steps, alone or through whole harness frames, and checks the messages that reach
 * the recording sink along with the state left behind. The view, the song mode flag, the transport
 * and the list of previewed kinds together decide which instruments are silenced, enabled or
 * looped. Sink messages pile up between reads, so the tests take or clear them before the part
 * they measure. The order of the steps in a test therefore matters.
 */
#include <gtest/gtest.h>

#include "ui/app_harness.h"
#include "ui/shell/central_panel.h"

using namespace uitest;

// Each row names the view left, the view entered, the messages expected and a kind being
// previewed. Leaving Flute sends FluteAllNotesOff, but with kind 17 previewed nothing is sent, so
// the preview keeps sounding. Leaving Darbuka or Playlist, or staying in the same view, sends
// nothing.
TEST(WorkspaceChange, LeavingAViewSilencesItsInstrumentUnlessPreviewed) {
    struct Case {
        Workspace from, to;
        std::vector<std::string> sent;
        std::optional<std::uint8_t> preview;
    };
    const Case cases[] = {
        {Workspace::PianoRoll, Workspace::Playlist, {"AllNotesOff"}, {}},
        {Workspace::PianoRoll, Workspace::Playlist, {}, 13},
        {Workspace::Solar42, Workspace::Flute, {"Solar42AllNotesOff"}, {}},
        {Workspace::Clarinet, Workspace::Fluxa, {"ClarinetAllNotesOff"}, {}},
        {Workspace::Flute, Workspace::Playlist, {"FluteAllNotesOff"}, {}},
        {Workspace::Flute, Workspace::Playlist, {}, 17},
        {Workspace::Fluxa, Workspace::Sygnus, {"StudioAllNotesOff Fluxa"}, {}},
        {Workspace::Fluxa, Workspace::Sygnus, {}, 0},
        {Workspace::Darbuka, Workspace::Playlist, {}, {}},
        {Workspace::Playlist, Workspace::Darbuka, {}, {}},
        {Workspace::Sazra, Workspace::Sazra, {}, {}},
    };
    for (const Case& c : cases) {
        AppHarness h;
        StudioApp& a = *h.app;
        // Both fields start on the old view, so the step sees exactly one change, the one made
        // below.
        a.workspace = a.previous_workspace = c.from;
        if (c.preview) a.sequencer.preview_kinds.push_back(*c.preview);
        a.workspace = c.to;
        a.workspace_change_step();
        EXPECT_EQ(h.sink->take_notes(), c.sent) << int(c.from) << " -> " << int(c.to);
        // The step must remember the new view, or the next call would take it for another change.
        EXPECT_EQ(a.previous_workspace, c.to);
    }
}

// In the Playlist the active pattern decides: a clarinet pattern gives 16, while a solar42 pattern
// or an unknown id gives 13. In the other views listed the view alone decides, so PianoRoll stays
// at 13 even with a clarinet pattern active.
TEST(WorkspaceChange, EditorKindFollowsTheView) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.project.clarinet_patterns["pat_clarinet_1"] = NoteClip{};
    a.project.solar42_patterns["pat_solar42_1"] = NoteClip{};
    const struct { Workspace w; std::string active; std::uint8_t kind; } cases[] = {
        {Workspace::Playlist, "pat_clarinet_1", 16}, {Workspace::Playlist, "pat_solar42_1", 13},
        {Workspace::Playlist, "nothing", 13},        {Workspace::PianoRoll, "pat_clarinet_1", 13},
        {Workspace::Darbuka, "", 14},                {Workspace::Solar42, "", 15},
        {Workspace::Flute, "", 17},                  {Workspace::Riffer, "", 12},
    };
    for (const auto& c : cases) {
        a.workspace = c.w;
        a.project.active_pattern_id = c.active;
        a.workspace_change_step();
        EXPECT_EQ(a.sequencer.editor_kind, c.kind) << int(c.w) << " " << c.active;
    }
}

TEST(Sections, EnablesByModeAndView) {
    AppHarness h;
    StudioApp& a = *h.app;
    // Returns only the messages of one step, in a fixed order: Solar42, Clarinet, Flute. The
    // indexes 0, 1 and 2 used below rely on that order and on the log being cleared first.
    auto sections = [&] {
        h.sink->log.clear();
        a.instrument_sections_step();
        return h.sink->log;
    };
    a.song_mode = false;
    a.workspace = Workspace::Clarinet;
    EXPECT_EQ(sections(), (std::vector<std::string>{"Solar42Enable off", "ClarinetEnable on", "FluteEnable off"}));
    a.workspace = Workspace::PianoRoll;
    a.clarinet_editor.preview_playing = true;  // the loop plays, the section stays off
    EXPECT_EQ(sections()[1], "ClarinetEnable off");
    // A previewed kind enables its section even though the PianoRoll view is open.
    a.sequencer.preview_kinds = {15};
    EXPECT_EQ(sections()[0], "Solar42Enable on");

    // SONG mode: a clip of an unmuted track under the playhead, and only while running.
    a.song_mode = true;
    a.sequencer.preview_kinds.clear();
    a.project.tracks.clear();
    a.project.clips.clear();
    PlaylistTrack t;
    // The clip below finds its track through this id, and the track's type picks the section to
    // enable.
    t.id = 7;
    t.track_type = TrackInstrument::flute();
    a.project.tracks.push_back(t);
    PlaylistClip c;
    c.track_id = 7;
    c.start_tick = 0;
    c.duration_tick = 1920;
    a.project.clips.push_back(c);
    a.sequencer.position = 100.0f;
    // Tick 100 lies inside the clip, but the transport is stopped, so the section stays off.
    EXPECT_EQ(sections()[2], "FluteEnable off");
    a.sequencer.running = true;
    EXPECT_EQ(sections()[2], "FluteEnable on");
    a.project.tracks[0].muted = true;
    EXPECT_EQ(sections()[2], "FluteEnable off");
    a.project.tracks[0].muted = false;
    // The clip covers ticks 0 up to but not including 1920, so a playhead exactly on its end no
    // longer counts.
    a.sequencer.position = 1920.0f;
    EXPECT_EQ(sections()[2], "FluteEnable off");
}

// The loop is 3840 ticks long: from 3838 a step of 16 gives 3854, which wraps to 14. A note starts
// or ends in the frame whose step passes its tick, so the note at 3800 sounds on the way from 3790
// to 3806.
TEST(EditorLoops, AdvanceAtTheProjectTempoAndWrap) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.project.bpm = 120.0f;
    a.song_mode = true;
    a.clarinet_editor.preview_playing = true;
    Note n;
    n.pitch = 70;
    n.velocity = 90;
    n.start_tick = 3800;
    n.duration_tick = 100;
    a.clarinet_editor.notes = {n};
    a.clarinet_editor.loop_position = 3790;
    h.frame();
    EXPECT_EQ(a.clarinet_editor.loop_position, 3806u);  // 16 ticks at 120 BPM and 1/60 s
    const auto first = h.sink->take_notes();
    EXPECT_NE(std::find(first.begin(), first.end(), "ClarinetOn 70 90"), first.end());
    EXPECT_EQ(a.clarinet_editor.ripples.size(), 1u);
    for (int i = 0; i < 3; ++i) h.frame();  // 3822, 3838, then wraps to 14
    EXPECT_EQ(a.clarinet_editor.loop_position, 14u);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});  // it runs past the loop's end
    for (int i = 0; i < 3; ++i) h.frame();  // 30, 46, 62: its end, tick 3900, comes round at 60
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetOff 70"});
    for (int i = 0; i < 3; ++i) h.frame();  // 78, 94, 110

    // A loop that does not run keeps its tick; PAT mode runs it while previewed.
    a.clarinet_editor.preview_playing = false;
    h.frame();
    EXPECT_EQ(a.clarinet_editor.loop_position, 110u);
    a.song_mode = false;
    // Kind 16 is the clarinet's. With preview_playing still off, this entry alone moves the loop
    // on, from 110 to 126.
    a.sequencer.preview_kinds = {16};
    h.frame();
    EXPECT_EQ(a.clarinet_editor.loop_position, 126u);
}

TEST(DarbukaFeedback, TransportHitsMakeRipplesAtTheirStrokePlaces) {
    AppHarness h;
    StudioApp& a = *h.app;
    // Each pair starts with the stroke number. The ripples keep the order of the hits, and
    // last_stroke ends as the last one, 4.
    a.darbuka_feedback_step({{2, 100}, {4, 90}});
    ASSERT_EQ(a.darbuka_editor.ripples.size(), 2u);
    EXPECT_FLOAT_EQ(a.darbuka_editor.ripples[0].x, 640.0f - 90.0f);
    EXPECT_FLOAT_EQ(a.darbuka_editor.ripples[0].y, 110.0f);
    EXPECT_FLOAT_EQ(a.darbuka_editor.ripples[0].max_radius, 55.0f);
    EXPECT_FLOAT_EQ(a.darbuka_editor.ripples[1].y, 80.0f);
    EXPECT_EQ(a.darbuka_editor.last_stroke, 4);
    EXPECT_FLOAT_EQ(a.darbuka_editor.shake_amount, 3.5f);
}

TEST(CentralPanel, DarbukaViewSyncsSettingsAndSpaceTogglesThePreview) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.project.darbuka_settings = DarbukaAudioSettings{};
    // Makes the project's settings differ from the defaults. Two frames are drawn, yet the sink
    // gets them once, so unchanged settings are not sent again on every frame.
    a.project.darbuka_settings->doum_env.decay_ms += 1.0f;
    a.workspace = Workspace::Darbuka;
    h.frame();
    h.frame();
    auto log = h.sink->take_notes();
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetDarbukaSettings"), 1);
    a.ai.generating = true;  // the panel is disabled, the space bar still works
    h.frame({key_down(' '), key_down(' ', true), key_down(' ', true)});
    EXPECT_TRUE(a.sequencer.is_previewing(14));
    // A second press stops the preview that the first one started.
    h.frame({key_down(' ')});
    EXPECT_FALSE(a.sequencer.is_previewing(14));
}

TEST(CentralPanel, SeekRequestMovesThePlayheadAndSilences) {
    AppHarness h;
    StudioApp& a = *h.app;
    h.frame();
    // Drops what the first frame sent, so the AllNotesOff found below can only come from the seek.
    h.sink->log.clear();
    a.playlist_view.seek_request = 3840;
    h.frame();
    // The request is used up by the frame that serves it; if it stayed, the playhead would be
    // pulled back on each later frame.
    EXPECT_FALSE(a.playlist_view.seek_request.has_value());
    EXPECT_FLOAT_EQ(a.sequencer.position, 3840.0f);
    EXPECT_EQ(a.sequencer.last_beat, -1);
    const auto log = h.sink->take_notes();
    EXPECT_NE(std::find(log.begin(), log.end(), "AllNotesOff"), log.end());
}

// The studio views count ticks from 3840 on: 5000.7 becomes 1160, with the fraction dropped. A
// position before that point gives 0 instead of a negative number, which an unsigned tick could
// not hold.
TEST(CentralPanel, StudioViewTickAndTitles) {
    EXPECT_EQ(studio_view_tick(3840.0f), 0u);
    EXPECT_EQ(studio_view_tick(5000.7f), 1160u);
    EXPECT_EQ(studio_view_tick(-5.0f), 0u);
    EXPECT_EQ(workspace_title(Workspace::ZororuExo), "Zororu Exo Studio");
    EXPECT_EQ(workspace_title(Workspace::Flute), "Flute Studio");
}
