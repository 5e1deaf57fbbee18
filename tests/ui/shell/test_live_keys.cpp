#include <gtest/gtest.h>

#include "ui/app_harness.h"

#include <imgui_stdlib.h>

using namespace uitest;

TEST(PcKeyboard, NoteKeysPlayTheInstrumentInView) {
    struct Case {
        Workspace w;
        std::int32_t key;
        std::vector<std::string> down, up;
    };
    const Case cases[] = {
        {Workspace::PianoRoll, 'a', {"PianoOn 60 100"}, {"PianoOff 60"}},
        {Workspace::Playlist, 'w', {"PianoOn 61 100"}, {"PianoOff 61"}},
        {Workspace::Darbuka, 'a', {"Hit 26 105 0 0"}, {}},
        {Workspace::Darbuka, 'w', {"Hit 26 105 1 0"}, {}},
        {Workspace::Solar42, 'p', {"Solar42On 75 100"}, {"Solar42Off 75"}},
        {Workspace::Clarinet, 'k', {"ClarinetOn 72 100"}, {"ClarinetOff 72"}},
        {Workspace::Flute, 's', {"FluteOn 62 100"}, {"FluteOff 62"}},
        {Workspace::Sazra, 'a', {"StudioOn Sazra 60 105"}, {"StudioOff Sazra 60"}},
    };
    for (const Case& c : cases) {
        AppHarness h;
        h.settle_in(c.w);
        h.frame({key_down(c.key)});
        EXPECT_EQ(h.sink->take_notes(), c.down) << int(c.w);
        h.frame({key_down(c.key, true), key_down(c.key, true)});  // key repeat adds nothing
        EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{}) << int(c.w);
        h.frame({key_up(c.key)});
        EXPECT_EQ(h.sink->take_notes(), c.up) << int(c.w);
    }
}

TEST(PcKeyboard, PressAndReleaseInOneFrameAndKeyTableOrder) {
    AppHarness h;
    h.settle_in(Workspace::PianoRoll);
    h.frame({key_down('s'), key_down('a'), key_up('s'), key_up('a')});
    EXPECT_EQ(h.sink->take_notes(),
              (std::vector<std::string>{"PianoOn 60 100", "PianoOff 60", "PianoOn 62 100", "PianoOff 62"}));
}

TEST(PcKeyboard, Octaves) {
    AppHarness h;
    h.settle_in(Workspace::PianoRoll);
    for (int i = 0; i < 8; ++i) {
        h.frame({key_down('x')});
        h.frame({key_up('x')});
    }
    EXPECT_EQ(h.app->pc_keyboard.octave, 7);
    h.sink->log.clear();
    h.frame({key_down('o'), key_down('l'), key_down('p'), key_down('k')});
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"PianoOn 108 100"});  // K = 108; O, L, P beyond
    h.frame({key_down('z'), key_down('x')});
    EXPECT_EQ(h.app->pc_keyboard.octave, 7);  // down to 6, back to 7
    h.app->pc_keyboard.octave = 1;
    h.frame({key_down('z'), key_down('x')});
    EXPECT_EQ(h.app->pc_keyboard.octave, 2);
}

TEST(PcKeyboard, HeldNoteReleasesWhereItStarted) {
    AppHarness h;
    h.settle_in(Workspace::PianoRoll);
    h.frame({key_down('a')});
    // Another view and another octave before the release.
    h.frame({key_down(SDLK_F10), key_down('x')});
    h.frame();
    h.sink->log.clear();
    h.frame({key_up('a')});
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"PianoOff 60"});
}

TEST(LiveMidi, HeldNoteReleasesWhereItStarted) {
    AppHarness h;
    h.settle_in(Workspace::Solar42);
    h.app->midi_tx->send(LiveMidiEvent::note_on(50, 80));
    h.frame();
    h.app->workspace = Workspace::Fluxa;
    h.frame();
    h.sink->log.clear();
    h.app->midi_tx->send(LiveMidiEvent::note_off(50));
    h.app->midi_tx->send(LiveMidiEvent::note_off(51));  // never pressed: goes to the view
    h.frame();
    EXPECT_EQ(h.sink->take_notes(), (std::vector<std::string>{"Solar42Off 50", "StudioOff Fluxa 51"}));
    // Struck again in another view before its release: the first one ends where it started.
    h.app->midi_tx->send(LiveMidiEvent::note_on(52, 80));
    h.frame();
    h.app->workspace = Workspace::Clarinet;
    h.frame();
    h.sink->log.clear();
    h.app->midi_tx->send(LiveMidiEvent::note_on(52, 81));
    h.app->midi_tx->send(LiveMidiEvent::note_off(52));
    h.frame();
    EXPECT_EQ(h.sink->take_notes(),
              (std::vector<std::string>{"StudioOff Fluxa 52", "ClarinetOn 52 81", "ClarinetOff 52"}));
}

TEST(LiveMidi, DarbukaStrokesAndSustain) {
    AppHarness h;
    h.settle_in(Workspace::Darbuka);
    for (std::uint8_t n : {36, 50, 64, 53, 67, 61, 70}) h.app->midi_tx->send(LiveMidiEvent::note_on(n, 90));
    h.app->midi_tx->send(LiveMidiEvent::sustain(true));
    h.frame();
    EXPECT_EQ(h.sink->take_notes(), (std::vector<std::string>{"Hit 26 90 0 0", "Hit 26 90 1 0", "Hit 26 90 2 0",
                                                              "Hit 26 90 3 0", "Hit 26 90 4 0", "Hit 26 90 1 0",
                                                              "Hit 26 90 0 0", "Sustain on"}));
    // Each ring shows on the drum, at its stroke's place on the head.
    const auto& ripples = h.app->darbuka_editor.ripples;
    ASSERT_EQ(ripples.size(), 7u);
    ASSERT_TRUE(h.app->darbuka_editor.drum_head);
    const Point2 head = *h.app->darbuka_editor.drum_head;
    EXPECT_FLOAT_EQ(ripples[0].x, head.x);
    EXPECT_FLOAT_EQ(ripples[0].y, head.y);
    EXPECT_FLOAT_EQ(ripples[1].x, head.x + 99.36f);
    EXPECT_FLOAT_EQ(ripples[4].y, head.y - 30.0f);
}

TEST(LiveMidi, DarbukaStrokesBeforeTheDrumIsShownRingAtTheFixedPoint) {
    AppHarness h;
    h.settle_in(Workspace::Playlist);
    h.app->route_live_note_on(38, 90, 1, Workspace::Darbuka);
    ASSERT_EQ(h.app->darbuka_editor.ripples.size(), 1u);
    EXPECT_FLOAT_EQ(h.app->darbuka_editor.ripples[0].x, 640.0f);
    EXPECT_FLOAT_EQ(h.app->darbuka_editor.ripples[0].y, 115.0f);
    EXPECT_FLOAT_EQ(h.app->darbuka_editor.shake_amount, 3.5f);
}

TEST(LiveMidi, PlaylistWithADarbukaPatternActivePlaysTheDarbuka) {
    AppHarness h;
    DarbukaPattern p;
    p.id = "pat_darbuka_1";
    h.app->project.darbuka_patterns["pat_darbuka_1"] = p;
    h.app->project.active_pattern_id = "pat_darbuka_1";
    h.settle_in(Workspace::Playlist);
    h.app->sequencer.recording = true;
    h.app->midi_tx->send(LiveMidiEvent::note_on(61, 100));
    h.frame();
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"Hit 26 100 1 0"});
    EXPECT_TRUE(h.app->darbuka_editor.ripples.empty());
    // The computer keyboard plays it with velocity 105.
    h.frame({key_down('a')});
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"Hit 26 105 0 0"});
}

TEST(LiveRecording, WindAndStudioNotes) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.sequencer.recording = true;
    a.workspace = Workspace::Clarinet;
    a.sequencer.position = 1000.0f;
    a.route_live_note_on(70, 90, 0, Workspace::Clarinet);
    ASSERT_EQ(a.clarinet_editor.ripples.size(), 1u);  // one ring per key, recording or not
    // At the live keys' point of the 3D view, so the ring shows on the instrument.
    const Point2 corner = a.clarinet_editor.view_corner;
    EXPECT_EQ(a.clarinet_editor.ripples[0].center, (Point2{corner.x + 320.0f, corner.y + 110.0f}));
    EXPECT_EQ(a.clarinet_editor.ripples[0].color, (Rgba{120, 220, 255, 255}));
    a.clarinet_editor.notes.clear();  // the opening arpeggio (ids 1..6)
    a.route_live_note_off(70, Workspace::Clarinet);  // same tick: 240
    a.route_live_note_on(71, 90, 0, Workspace::Clarinet);
    a.sequencer.position = 1030.0f;
    a.route_live_note_off(71, Workspace::Clarinet);  // 30 ticks: at least 60
    ASSERT_EQ(a.clarinet_editor.notes.size(), 2u);
    EXPECT_EQ(a.clarinet_editor.notes[0].duration_tick, 240u);
    EXPECT_EQ(a.clarinet_editor.notes[1].duration_tick, 60u);
    EXPECT_TRUE(a.project.modified);

    // Two flute notes of one pitch, one released: the later gets the length.
    a.flute_editor.notes.clear();  // the opening phrase (ids 100..109)
    a.sequencer.position = 0.0f;
    a.route_live_note_on(65, 90, 0, Workspace::Flute);
    a.sequencer.position = 100.0f;
    a.route_live_note_on(65, 90, 0, Workspace::Flute);
    a.sequencer.position = 500.0f;
    a.route_live_note_off(65, Workspace::Flute);
    ASSERT_EQ(a.flute_editor.notes.size(), 2u);
    EXPECT_EQ(a.flute_editor.notes[0].duration_tick, 240u);
    EXPECT_EQ(a.flute_editor.notes[1].duration_tick, 400u);
    EXPECT_EQ(a.flute_editor.notes[0].id, 110u);

    // Studio notes live in the two-bar loop, after the studio's demo pattern; a note's length is
    // release minus press in unreduced ticks, at most to the loop's end.
    const struct { float on, off; std::uint32_t start, length; } studio[] = {
        {4000, 4100, 160, 100}, {3800, 3900, 3800, 40}, {4000, 4030, 160, 60}, {6840, 7700, 3000, 840}};
    for (const auto& c : studio) {
        a.studio_panel.studio_states.clear();
        a.sequencer.position = c.on;
        a.route_live_note_on(60, 100, 0, Workspace::Biotox);
        a.sequencer.position = c.off;
        a.route_live_note_off(60, Workspace::Biotox);
        const auto& notes = a.studio_panel.studio_states.at(5).notes;
        ASSERT_EQ(notes.size(), 21u);  // 20 demo notes and the recorded one
        EXPECT_EQ(notes.back().start_tick, c.start);
        EXPECT_EQ(notes.back().duration_tick, c.length);
    }
}

// The clarinet and flute patterns loop over 3840 ticks: a note recorded past the first loop is
// stored where it sounded in the loop, with its length counted from the unreduced press tick, and
// the loop then plays it there.
TEST(LiveRecording, WindNotesFoldIntoTheirLoop) {
    struct Take {
        float on, off;
        std::uint32_t start, length;
    };
    const Take takes[] = {
        {5000, 5300, 1160, 300},    // second pass of the loop
        {3800, 4000, 3800, 200},    // held across the wrap: the length is not cut
        {11520, 11520, 0, 240},     // three loops in, released at once: the placeholder length
    };
    for (const Workspace w : {Workspace::Clarinet, Workspace::Flute}) {
        const bool clarinet = w == Workspace::Clarinet;
        for (const Take& t : takes) {
            AppHarness h;
            StudioApp& a = *h.app;
            h.settle_in(w);
            auto& notes = clarinet ? a.clarinet_editor.notes : a.flute_editor.notes;
            notes.clear();
            a.sequencer.recording = true;
            a.sequencer.position = t.on;
            a.route_live_note_on(70, 90, 0, w);
            a.sequencer.position = t.off;
            a.route_live_note_off(70, w);
            a.sequencer.recording = false;
            ASSERT_EQ(notes.size(), 1u) << int(w);
            EXPECT_EQ(notes[0].start_tick, t.start) << int(w) << " on " << t.on;
            EXPECT_EQ(notes[0].duration_tick, t.length) << int(w) << " on " << t.on;
        }
    }

    // Played back, the note at 1160 starts when the loop passes 1160, not at the wrap.
    for (const Workspace w : {Workspace::Clarinet, Workspace::Flute}) {
        const bool clarinet = w == Workspace::Clarinet;
        AppHarness h;
        StudioApp& a = *h.app;
        h.settle_in(w);
        auto& notes = clarinet ? a.clarinet_editor.notes : a.flute_editor.notes;
        notes.clear();
        a.sequencer.recording = true;
        a.sequencer.position = 5000.0f;
        a.route_live_note_on(70, 90, 0, w);
        a.sequencer.position = 5300.0f;
        a.route_live_note_off(70, w);
        a.sequencer.recording = false;
        a.project.bpm = 120.0f;  // 16 ticks a frame at 60 frames per second
        std::uint32_t& loop_tick = clarinet ? a.clarinet_editor.loop_position : a.flute_editor.loop_position;
        (clarinet ? a.clarinet_editor.preview_playing : a.flute_editor.preview_playing) = true;
        loop_tick = 1100;
        h.sink->log.clear();
        const std::string on = clarinet ? "ClarinetOn 70 90" : "FluteOn 70 90";
        bool started = false;
        for (int f = 0; f < 6 && !started; ++f) {
            h.frame();
            for (const std::string& s : h.sink->take_notes()) started = started || s == on;
        }
        EXPECT_TRUE(started) << int(w) << " loop at " << loop_tick;
        EXPECT_GE(loop_tick, 1160u);
        EXPECT_LT(loop_tick, 1200u);
    }
}

TEST(LiveRecording, PianoRollIntoTheWorkingClip) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.sequencer.pattern.notes.clear();
    a.sequencer.set_recording(true);
    a.sequencer.held_notes.armed = true;
    a.sequencer.recording = true;
    a.sequencer.position = 480.0f;
    a.route_live_note_on(200, 0, 0, Workspace::PianoRoll);
    a.sequencer.position = 960.0f;
    a.route_live_note_off(200, Workspace::PianoRoll);
    ASSERT_EQ(a.sequencer.pattern.notes.size(), 1u);
    EXPECT_EQ(a.sequencer.pattern.notes[0].pitch, 108);
    EXPECT_EQ(a.sequencer.pattern.notes[0].velocity, 1);
    EXPECT_EQ(a.sequencer.pattern.notes[0].start_tick, 480u);
    EXPECT_EQ(a.sequencer.pattern.notes[0].duration_tick, 480u);
}

// A text field with the keyboard: letters type and play nothing, held notes end, the F-keys
// still switch views, and Ctrl+Z leaves the project alone.
TEST(TextFocus, LettersTypeAndFKeysStillWork) {
    AppHarness h;
    h.settle_in(Workspace::PianoRoll);
    std::string text;
    auto field = [&] {
        ImGui::SetNextWindowPos(ImVec2(400, 400));
        ImGui::Begin("probe window");
        ImGui::InputText("##field", &text);
        probe_item("test.field");
        ImGui::End();
    };
    h.frame({key_down('a')}, 1.0 / 60.0, field);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"PianoOn 60 100"});
    ASSERT_TRUE(h.click("test.field", field));
    h.frame({}, 1.0 / 60.0, field);
    ASSERT_TRUE(h.io().WantTextInput);
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"PianoOff 60"});  // released on focus
    EXPECT_TRUE(h.app->pc_keyboard.held_keys.empty());

    h.app->sequencer.pattern.notes.resize(1);
    h.app->note_editor.push_undo({});
    h.io().KeyCtrl = true;
    h.frame({key_down('z', false, KMOD_CTRL), key_down('s'), key_down('x')}, 1.0 / 60.0, field);
    h.io().KeyCtrl = false;
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{});
    EXPECT_EQ(h.app->sequencer.pattern.notes.size(), 1u);  // no undo
    EXPECT_EQ(h.app->pc_keyboard.octave, 4);
    h.frame({key_down(SDLK_F9)}, 1.0 / 60.0, field);
    EXPECT_EQ(h.app->workspace, Workspace::Clarinet);
}
