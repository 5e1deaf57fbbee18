// Notes as a musician meets them, heard through the offline engine: whatever is played in a shown
// workspace sounds, in either transport mode, the transport running or not; and every note a
// control, a grid click, a preview or a loop starts ends when its reason to sound does.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/shell/central_panel.h"
#include "ui/shell/transport_toolbar.h"
#include "ui/sounding_app.h"
#include "ui/studio/faceplates/faceplate_layout.h"

namespace {

using namespace uitest;

constexpr double kHeard = 1e-3;    // RMS of a note that sounds
constexpr double kSilent = 1e-4;   // RMS of a program that is silent

// The sources that would sound by themselves emptied: the arrangement, the editors' patterns.
void quiet_patterns(StudioApp& a) {
    a.project.clips.clear();
    a.flute_editor.notes.clear();
    a.clarinet_editor.notes.clear();
    a.solar42_editor.notes.clear();
    a.darbuka_editor.pattern.hits.clear();
    a.sequencer.pattern.notes.clear();
    for (auto& [kind, st] : a.studio_panel.studio_states) st.notes.clear();
}

std::string name_of(Workspace w) { return workspace_title(w); }

std::vector<Workspace> played_workspaces() {
    std::vector<Workspace> out = {Workspace::Flute, Workspace::Clarinet, Workspace::Solar42, Workspace::Darbuka,
                                  Workspace::PianoRoll};
    for (StudioKind k : kAllStudioKinds) out.push_back(studio_workspace(k));
    return out;
}

// A held C4 from the computer keyboard sounds in every workspace that plays an instrument, in
// both modes, with the transport stopped and running.
TEST(NotesSound, AKeyHeldInAnyInstrumentsWorkspaceSoundsInEitherModeRunningOrNot) {
    for (Workspace w : played_workspaces()) {
        for (bool song : {true, false}) {
            for (bool running : {false, true}) {
                SoundingApp s;
                StudioApp& a = s.app();
                a.song_mode = song;
                a.workspace = w;
                s.listen(3);
                quiet_patterns(a);
                if (running && song) a.sequencer.playing = a.sequencer.running = true;
                if (running && !song) a.sequencer.start_preview(a.sequencer.editor_kind);
                s.listen(6);
                s.h.frame({key_down(SDLK_a)});
                const double held = s.listen(24);
                s.h.frame({key_up(SDLK_a)});
                EXPECT_GT(held, kHeard) << name_of(w) << (song ? " SONG" : " PAT") << (running ? " running" : " stopped");
            }
        }
    }
}

// In SONG mode with the transport stopped (as the program starts) the wind editors' own controls
// sound: a held register trigger, "Play Preview" and a click on the note grid.
TEST(NotesSound, TheWindEditorsControlsSoundInSongModeWithTheTransportStopped) {
    for (bool clarinet : {false, true}) {
        const std::string ed = clarinet ? "clarinet" : "flute";
        auto setup = [&](SoundingApp& s) {
            StudioApp& a = s.app();
            ASSERT_TRUE(a.song_mode);
            a.workspace = clarinet ? Workspace::Clarinet : Workspace::Flute;
            WidgetProbe::instance().enable(true);
            s.listen(3);
            quiet_patterns(a);
        };
        {
            SoundingApp s;
            setup(s);
            const ImVec2 c = s.h.probe(ed + (clarinet ? ".trigger.C4" : ".trigger.C4"))->centre();
            s.h.move_to(c);
            s.h.press_at(c);
            EXPECT_GT(s.listen(24), kHeard) << ed << " trigger";
            s.h.release();
        }
        {
            SoundingApp s;
            setup(s);
            Note n;
            n.id = 900;
            n.pitch = 67;
            n.duration_tick = 3000;
            n.velocity = 100;
            (clarinet ? s.app().clarinet_editor.notes : s.app().flute_editor.notes) = {n};
            (clarinet ? s.app().clarinet_editor.preview_playing : s.app().flute_editor.preview_playing) = true;
            EXPECT_GT(s.listen(24), kHeard) << ed << " preview";
        }
        {
            SoundingApp s;
            setup(s);
            if (clarinet) s.app().clarinet_editor.view = ClarinetEditorTab::NoteEditor;
            else s.app().flute_editor.view = FluteEditorTab::NoteEditor;
            s.h.frame();
            const ProbeRect g = *s.h.probe(clarinet ? "clarinet_grid" : "flute_grid");
            const ImVec2 p(g.min.x + 30.0f, (g.min.y + g.max.y) * 0.5f);
            s.h.move_to(p);
            s.h.press_at(p);
            s.h.release();
            EXPECT_GT(s.listen(8), kHeard) << ed << " grid click";
        }
        WidgetProbe::instance().enable(false);
    }
}

// ---- Notes that end. ----

bool has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

Note long_note(std::uint64_t id, std::uint8_t pitch, std::uint32_t start, std::uint32_t duration) {
    Note n;
    n.id = id;
    n.pitch = pitch;
    n.start_tick = start;
    n.duration_tick = duration;
    n.velocity = 100;
    return n;
}

// After `frames` frames with the effects' tails emptied, what still sounds.
double after_release(SoundingApp& s, int frames = 90) {
    s.listen(frames);
    s.clear_effect_tails();
    s.listen(8);
    return s.listen(8);
}

// Puts a clip of `pattern` on a new top track of `kind`, so the playlist can open it.
void add_clip(StudioApp& a, TrackInstrument kind, const std::string& pattern) {
    PlaylistTrack t;
    t.id = 900;
    t.name = "Opened";
    t.track_type = kind;
    a.project.tracks.insert(a.project.tracks.begin(), t);
    a.project.clips.push_back(PlaylistClip{900, 900, 0, 3840, pattern, false});
}

// A wind editor's Note Editor tab with its preview sounding one long note (70).
struct WindPreview {
    SoundingApp s;
    bool clarinet;
    std::string ed;
    explicit WindPreview(bool is_clarinet) : clarinet(is_clarinet), ed(is_clarinet ? "clarinet" : "flute") {
        StudioApp& a = s.app();
        s.keep_log = true;
        WidgetProbe::instance().enable(true);
        a.workspace = clarinet ? Workspace::Clarinet : Workspace::Flute;
        if (clarinet) a.clarinet_editor.view = ClarinetEditorTab::NoteEditor;
        else a.flute_editor.view = FluteEditorTab::NoteEditor;
        s.listen(3);
        quiet_patterns(a);
        notes() = {long_note(900, 70, 0, 3600)};
        (clarinet ? a.clarinet_editor.preview_playing : a.flute_editor.preview_playing) = true;
        (clarinet ? a.clarinet_editor.loop_position : a.flute_editor.loop_position) = 0;
        s.h.frame();
        s.h.frame();
    }
    ~WindPreview() { WidgetProbe::instance().enable(false); }
    std::vector<Note>& notes() { return clarinet ? s.app().clarinet_editor.notes : s.app().flute_editor.notes; }
    std::string on(int key) const { return (clarinet ? "ClarinetOn " : "FluteOn ") + std::to_string(key) + " 100"; }
    std::string off(int key) const { return (clarinet ? "ClarinetOff " : "FluteOff ") + std::to_string(key); }
    void click(const std::string& probe) { ASSERT_TRUE(s.h.click(ed + "." + probe)) << probe; }
    // The grid point of a note's first tick.
    ImVec2 on_grid(const Note& n) {
        const ProbeRect g = *s.h.probe(ed + "_grid");
        const float top_key = clarinet ? 90.0f : 98.0f;
        const float h = (g.max.y - g.min.y) / 40.0f;
        return ImVec2(g.min.x + (g.max.x - g.min.x) * float(n.start_tick) / 3840.0f + 3.0f,
                      g.min.y + h * (top_key - float(n.pitch)) + h * 0.5f);
    }
};

// A preview note sounding when the notes it came from are cleared, replaced, removed, undone,
// redone or opened over ends at once; it never sounds on by itself.
TEST(NotesEnd, AWindPreviewNoteEndsWhenItsNotesChange) {
    struct Edit {
        const char* what;
        std::function<void(WindPreview&)> apply;
        bool leaves_none;
    };
    const Edit edits[] = {
        {"Clear Notes", [](WindPreview& w) { w.click("row.clear"); }, true},
        {"a phrase loaded", [](WindPreview& w) { w.click("row.phrase2"); }, false},
        {"the note removed on the grid", [](WindPreview& w) { w.s.h.click_at(w.on_grid(w.notes()[0]), 1); }, true},
        {"Undo",
         [](WindPreview& w) {
             (w.clarinet ? w.s.app().clarinet_editor.undo_stack : w.s.app().flute_editor.undo_stack) = {{}};
             w.click("row.undo");
         },
         true},
        {"Redo",
         [](WindPreview& w) {
             (w.clarinet ? w.s.app().clarinet_editor.redo_stack : w.s.app().flute_editor.redo_stack) = {{}};
             w.click("row.redo");
         },
         true},
        {"Clear Active Pattern",
         [](WindPreview& w) {
             w.s.app().dispatch_menu_action(MenuAction::ClearActivePattern, w.s.h.last);
             w.s.h.frame();
         },
         true},
        {"a pattern opened from the playlist",
         [](WindPreview& w) {
             StudioApp& a = w.s.app();
             NoteClip clip{"Opened", {long_note(3, 62, 2400, 480)}, 4};
             (w.clarinet ? a.project.clarinet_patterns : a.project.flute_patterns)["pat_opened"] = clip;
             add_clip(a, w.clarinet ? TrackInstrument::clarinet() : TrackInstrument::flute(), "pat_opened");
             w.s.h.frame({key_down(SDLK_F5)});
             w.s.h.frame({key_up(SDLK_F5)});
             w.s.h.double_click_at(w.s.h.probe("clip:900")->centre());
             ASSERT_EQ(a.workspace, w.clarinet ? Workspace::Clarinet : Workspace::Flute);
         },
         false},
    };
    for (bool clarinet : {false, true}) {
        for (const Edit& e : edits) {
            WindPreview w(clarinet);
            ASSERT_TRUE(has(w.s.h.sink->take_notes(), w.on(70))) << w.ed << " " << e.what;
            e.apply(w);
            w.s.h.frame();
            EXPECT_TRUE(has(w.s.h.sink->take_notes(), w.off(70))) << w.ed << ": " << e.what;
            if (e.leaves_none) {
                EXPECT_LT(after_release(w.s), kSilent) << w.ed << ": " << e.what;
            }
        }
    }
}

// A click on an empty cell of a note grid sounds the new note for its length, at the project's
// tempo: 240 ticks on the wind grids, 480 on the Solar 42's.
TEST(NotesEnd, AGridClickAuditionsItsNoteForTheNotesLength) {
    for (int editor = 0; editor < 3; ++editor) {
        SoundingApp s;
        StudioApp& a = s.app();
        s.keep_log = true;
        WidgetProbe::instance().enable(true);
        const char* names[] = {"flute", "clarinet", "solar42"};
        a.workspace = editor == 0 ? Workspace::Flute : editor == 1 ? Workspace::Clarinet : Workspace::Solar42;
        a.flute_editor.view = FluteEditorTab::NoteEditor;
        a.clarinet_editor.view = ClarinetEditorTab::NoteEditor;
        a.solar42_editor.view = 1;
        s.listen(3);
        quiet_patterns(a);
        const std::string grid = editor == 0 ? "flute_grid" : editor == 1 ? "clarinet_grid" : "solar42.grid";
        const ProbeRect g = *s.h.probe(grid);
        const ImVec2 p(g.min.x + 0.3f * (g.max.x - g.min.x), g.min.y + 0.5f * (g.max.y - g.min.y));
        s.h.move_to(p);
        s.h.sink->take_notes();
        s.h.press_at(p);
        s.h.release();
        const std::uint32_t length = editor == 2 ? 480 : 240;
        const double frames = double(length) / (double(a.project.bpm) * 8.0 / 60.0);
        int heard_for = 0;
        std::vector<std::string> log = s.h.sink->take_notes();
        const std::string off = editor == 0 ? "FluteOff" : editor == 1 ? "ClarinetOff" : "Solar42Off";
        ASSERT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("On ") != std::string::npos; }), 1)
            << names[editor];
        while (heard_for < 200 && std::none_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(off, 0) == 0; })) {
            s.h.frame();
            log = s.h.sink->take_notes();
            ++heard_for;
        }
        // Counted from the frame after the press (the release's): the note's length, within a frame.
        EXPECT_NEAR(double(heard_for + 1), frames, 1.5) << names[editor];
        WidgetProbe::instance().enable(false);
    }
}

// At the loop's wrap a note ending at 3840 and a note of the same pitch starting at 0 go out as
// end, then start, so the new note sounds on (the flute's opening phrase at 55 frames a second).
TEST(NotesEnd, AtTheWrapTheEndGoesBeforeTheStartOfTheSamePitch) {
    for (bool clarinet : {false, true}) {
        SoundingApp s;
        StudioApp& a = s.app();
        s.keep_log = true;
        a.workspace = clarinet ? Workspace::Clarinet : Workspace::Flute;
        s.listen(3);
        if (clarinet) a.clarinet_editor.notes = {long_note(1, 70, 0, 480), long_note(2, 72, 960, 480), long_note(3, 70, 3360, 480)};
        else a.flute_editor.load_first_masterwork();
        std::uint32_t& position = clarinet ? a.clarinet_editor.loop_position : a.flute_editor.loop_position;
        (clarinet ? a.clarinet_editor.preview_playing : a.flute_editor.preview_playing) = true;
        position = 3300;  // before the last note starts
        const std::string on = clarinet ? "ClarinetOn 70 100" : "FluteOn 70 95";
        const std::string off = clarinet ? "ClarinetOff 70" : "FluteOff 70";
        bool wrapped = false;
        for (int i = 0; i < 80 && !wrapped; ++i) {
            const std::uint32_t before = position;
            s.h.frame({}, 1.0 / 55.0);
            const std::vector<std::string> log = s.h.sink->take_notes();
            if (position >= before) continue;
            wrapped = true;
            const auto o = std::find(log.begin(), log.end(), off), n = std::find(log.begin(), log.end(), on);
            ASSERT_NE(o, log.end()) << (clarinet ? "clarinet" : "flute");
            ASSERT_NE(n, log.end()) << (clarinet ? "clarinet" : "flute");
            EXPECT_LT(o - log.begin(), n - log.begin()) << (clarinet ? "clarinet" : "flute");
        }
        ASSERT_TRUE(wrapped);
        s.h.frame({}, 1.0 / 55.0);
        s.h.frame({}, 1.0 / 55.0);
        const EngineState& e = *s.engine.state;
        bool sounding = false;
        for (int v = 0; v < 8; ++v) {
            if (clarinet) sounding |= e.clarinet.voice(v).active && e.clarinet.voice(v).note == 70 && !e.clarinet.voice(v).releasing;
            else sounding |= e.flute.voice(v).active && e.flute.voice(v).note == 70 && !e.flute.voice(v).released;
        }
        EXPECT_TRUE(sounding) << (clarinet ? "clarinet" : "flute") << ": the note that starts at 0 sounds on";
    }
}

// Each "StudioOn" of the log has a later "StudioOff" of the same studio and note.
testing::AssertionResult every_note_ended(const std::vector<std::string>& log, StudioKind kind) {
    const std::string name(variant_name(kind));
    std::map<std::string, int> open;
    for (const std::string& l : log) {
        if (l.rfind("StudioOn " + name + " ", 0) == 0) ++open[l.substr(0, l.rfind(' ')).substr(9)];
        if (l.rfind("StudioOff " + name + " ", 0) == 0) open[l.substr(10)] = 0;
        if (l == "StudioAllNotesOff " + name) open.clear();
    }
    for (const auto& [note, n] : open)
        if (n > 0) return testing::AssertionFailure() << "no note-off for " << note;
    return testing::AssertionSuccess();
}

// A pad, a key of the keyboard strip or a faceplate pad held while the studio's pattern preview
// runs, the workspace switched (F5) and the button let go there: the note still ends.
TEST(NotesEnd, AStudioControlHeldAcrossAWorkspaceSwitchEndsItsNote) {
    for (StudioKind kind : kAllStudioKinds) {
        for (int control = 0; control < 3; ++control) {
            SoundingApp s;
            StudioApp& a = s.app();
            s.keep_log = true;
            WidgetProbe::instance().enable(true);
            a.song_mode = false;
            a.workspace = studio_workspace(kind);
            s.listen(3);
            quiet_patterns(a);
            StudioState& st = a.studio_panel.studio_states.at(std::uint8_t(kind));
            st.view.faceplate_view = control == 2;
            s.listen(2);
            ImVec2 at;
            if (control == 0) {
                at = s.h.probe("studio.pad.0")->centre();
            } else if (control == 1) {
                at = s.h.probe("studio.keys")->centre();
            } else {
                const ProbeRect r = *s.h.probe("studio.faceplate");
                const Rect2 plate{r.min.x, r.min.y, r.max.x, r.max.y};
                const auto& layout = faceplate_layout(kind);
                // The highest pad on the plate, inside the window without scrolling.
                auto pad = layout.end();
                for (auto it = layout.begin(); it != layout.end(); ++it)
                    if (it->drives == FaceplateDrives::Note && (pad == layout.end() || it->fy < pad->fy)) pad = it;
                if (pad == layout.end()) continue;  // a faceplate without pads (drawbars)
                const Point2 p = control_centre(plate, *pad);
                at = ImVec2(p.x, p.y);
                if (pad->type == FaceplateControlType::String)  // a string runs from fx to b
                    at.x = plate.x0 + 0.5f * (pad->fx + pad->b) * plate.width();
                if (at.y > s.h.io().DisplaySize.y - 10.0f) continue;  // below the window's edge
            }
            a.sequencer.start_preview(std::uint8_t(kind));
            s.h.move_to(at);
            s.h.press_at(at);
            s.h.frame();
            const char* what[] = {"performance pad", "keyboard strip", "faceplate pad"};
            ASSERT_TRUE(st.pad_active) << variant_name(kind) << " " << what[control];
            s.h.frame({key_down(SDLK_F5)});
            s.h.frame({key_up(SDLK_F5)});
            s.h.release();
            s.h.frame();
            EXPECT_TRUE(every_note_ended(s.h.sink->take_notes(), kind)) << variant_name(kind) << " " << what[control];
            EXPECT_LT(after_release(s, kind == StudioKind::KeyForge ? 240 : 120), kSilent)
                << variant_name(kind) << " " << what[control];
            WidgetProbe::instance().enable(false);
        }
    }
}

// Stopping the Solar 42's preview ends the note it sounds; a preview of an empty pattern after
// "Clear Notes" is silent.
TEST(NotesEnd, StoppingTheSolar42PreviewEndsItsNote) {
    SoundingApp s;
    StudioApp& a = s.app();
    s.keep_log = true;
    WidgetProbe::instance().enable(true);
    a.song_mode = false;
    a.workspace = Workspace::Solar42;
    a.solar42_editor.view = 1;
    s.listen(3);
    quiet_patterns(a);
    a.solar42_editor.notes = {long_note(900, 60, 0, 3600)};
    ASSERT_TRUE(s.h.click("solar42.preview"));
    s.listen(10);
    ASSERT_TRUE(has(s.h.sink->take_notes(), "Solar42On 60 100"));
    ASSERT_TRUE(s.h.click("solar42.preview"));  // Stop Preview, mid-note
    s.h.frame();
    EXPECT_TRUE(has(s.h.sink->take_notes(), "Solar42Off 60"));
    ASSERT_TRUE(s.h.click("solar42.clear"));
    ASSERT_TRUE(s.h.click("solar42.preview"));  // Play Preview over an empty pattern
    s.listen(30);
    EXPECT_FALSE(s.engine.state->solar42.env1.gate);
    EXPECT_FALSE(s.engine.state->solar42.env2.gate);
    WidgetProbe::instance().enable(false);
}

// STOP in SONG mode ends what plays outside the arrangement too: a preview the picker started, a
// studio note a pad holds, the note an editor's loop sounds.
TEST(NotesEnd, StopEndsWhatThePreviewsAndTheLoopsSound) {
    SoundingApp s;
    StudioApp& a = s.app();
    s.keep_log = true;
    a.song_mode = true;
    a.workspace = Workspace::Playlist;
    s.listen(3);
    quiet_patterns(a);
    a.project.studio_patterns["pat_studio_long"] = NoteClip{"Long", {long_note(1, 48, 0, 7680)}, 2};
    a.playlist_screen.preview_request = PreviewRef{std::uint8_t(StudioKind::Harmia), "pat_studio_long"};
    a.flute_editor.notes = {long_note(900, 70, 0, 3600)};
    a.flute_editor.preview_playing = true;
    a.sequencer.playing = a.sequencer.running = true;
    s.listen(10);
    std::vector<std::string> log = s.h.sink->take_notes();
    ASSERT_TRUE(has(log, "StudioOn Harmia 48 100"));
    ASSERT_TRUE(has(log, "FluteOn 70 100"));
    press_stop(a.sequencer, true, *a.sink);
    s.h.frame();
    log = s.h.sink->take_notes();
    EXPECT_TRUE(has(log, "StudioOff Harmia 48"));
    EXPECT_TRUE(has(log, "StudioAllNotesOff Harmia"));
    EXPECT_TRUE(has(log, "FluteOff 70"));
    EXPECT_FALSE(a.pattern_preview);
    a.flute_editor.preview_playing = false;  // the editor's own loop is its own switch
    EXPECT_LT(after_release(s), kSilent);
}

// ---- Time. ----

// Every loop and preview keeps tempo at any frame rate: at 122 BPM a second is 976 ticks.
TEST(LoopsKeepTempo, ASecondIs976TicksAt122BpmAtAnyFrameRate) {
    for (int fps : {30, 60, 144}) {
        const double dt = 1.0 / double(fps);
        {  // the editors' own loops
            AppHarness h;
            StudioApp& a = *h.app;
            a.project.bpm = 122.0f;
            a.flute_editor.preview_playing = a.clarinet_editor.preview_playing = a.solar42_editor.preview_playing = true;
            for (int i = 0; i < fps; ++i) h.frame({}, dt);
            EXPECT_NEAR(double(a.flute_editor.loop_position), 976.0, 1.0) << fps << " fps, flute";
            EXPECT_NEAR(double(a.clarinet_editor.loop_position), 976.0, 1.0) << fps << " fps, clarinet";
            EXPECT_NEAR(double(a.solar42_editor.loop_position), 976.0, 1.0) << fps << " fps, Solar 42";
        }
        for (Workspace w : {Workspace::Fluxa, Workspace::Darbuka}) {  // the transport's previews
            AppHarness h;
            StudioApp& a = *h.app;
            a.song_mode = false;
            a.workspace = w;
            h.frame({}, dt);
            a.sequencer.bpm = 122.0f;
            a.sequencer.position = 0.0f;
            a.sequencer.start_preview(a.sequencer.editor_kind);
            for (int i = 0; i < fps; ++i) h.frame({}, dt);
            EXPECT_NEAR(double(a.sequencer.position), 976.0, 1.0) << fps << " fps, " << workspace_title(w);
        }
        {  // the picker's preview
            AppHarness h;
            StudioApp& a = *h.app;
            a.sequencer.bpm = 122.0f;
            a.project.piano_patterns["pat_long"] = NoteClip{"Long", {long_note(1, 60, 0, 7680)}, 2};
            a.playlist_screen.preview_request = PreviewRef{13, "pat_long"};
            for (int i = 0; i < fps; ++i) h.frame({}, dt);  // the first takes the request and plays
            ASSERT_TRUE(a.pattern_preview);
            EXPECT_NEAR(double(a.pattern_preview->playhead), 976.0, 1.0) << fps << " fps, picker preview";
        }
    }
}

// The flute's rings lie in its 3D view, as the clarinet's do, and two minutes of preview on the
// Note Editor tab leave no more of them than a view can show.
TEST(FluteRings, TheyLieInTheViewAndStayFew) {
    AppHarness h;
    StudioApp& a = *h.app;
    WidgetProbe::instance().enable(true);
    a.workspace = Workspace::Flute;
    h.frame();
    const ProbeRect view = *h.probe("flute.view");
    a.flute_editor.ripples.clear();
    a.route_live_note_on(72, 100, 0, Workspace::Flute);
    ASSERT_EQ(a.flute_editor.ripples.size(), 1u);
    const Point2 c = a.flute_editor.ripples[0].center;
    EXPECT_TRUE(c.x > view.min.x && c.x < view.max.x && c.y > view.min.y && c.y < view.max.y) << c.x << "," << c.y;
    a.route_live_note_off(72, Workspace::Flute);

    a.flute_editor.view = FluteEditorTab::NoteEditor;
    a.flute_editor.load_first_masterwork();
    a.flute_editor.preview_playing = true;
    for (int i = 0; i < 120 * 30; ++i) h.frame({}, 1.0 / 30.0);
    EXPECT_LE(a.flute_editor.ripples.size(), FluteEditorState::kRippleLimit);
    a.flute_editor.view = FluteEditorTab::Device;
    h.frame();
    for (const winds::KeyRipple& r : a.flute_editor.ripples)
        EXPECT_TRUE(r.center.x > view.min.x && r.center.x < view.max.x && r.center.y > view.min.y && r.center.y < view.max.y);
    WidgetProbe::instance().enable(false);
}

// The same for the instrument editors: a register trigger of the flute or clarinet, or a key of
// the piano roll's keyboard, held while its kind is previewed, let go in another workspace.
TEST(NotesEnd, AnEditorsControlHeldAcrossAWorkspaceSwitchEndsItsNote) {
    struct Case {
        Workspace w;
        const char* probe;
        const char* on;   // the start of its note-on line
        const char* off;  // and of its note-off line
    };
    const Case cases[] = {
        {Workspace::Flute, "flute.trigger.C4", "FluteOn 60", "FluteOff 60"},
        {Workspace::Clarinet, "clarinet.trigger.C4", "ClarinetOn 60", "ClarinetOff 60"},
        {Workspace::PianoRoll, "keyboard.keys", "PianoOn", "PianoOff"},
    };
    for (const Case& c : cases) {
        SoundingApp s;
        StudioApp& a = s.app();
        s.keep_log = true;
        WidgetProbe::instance().enable(true);
        a.song_mode = false;
        a.workspace = c.w;
        s.listen(3);
        quiet_patterns(a);
        a.sequencer.start_preview(a.sequencer.editor_kind);
        const ImVec2 at = s.h.probe(c.probe)->centre();
        s.h.sink->take_notes();
        s.h.move_to(at);
        s.h.press_at(at);
        s.h.frame();
        std::vector<std::string> log = s.h.sink->take_notes();
        const auto on = std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(c.on, 0) == 0; });
        ASSERT_NE(on, log.end()) << c.probe;
        const std::string off = c.off + on->substr(std::string(c.on).size(), on->rfind(' ') - std::string(c.on).size());
        s.h.frame({key_down(SDLK_F5)});
        s.h.frame({key_up(SDLK_F5)});
        s.h.release();
        s.h.frame();
        log = s.h.sink->take_notes();
        EXPECT_TRUE(has(log, off)) << c.probe << ": " << off;
        EXPECT_LT(after_release(s), kSilent) << c.probe;
        WidgetProbe::instance().enable(false);
    }
}

}  // namespace
