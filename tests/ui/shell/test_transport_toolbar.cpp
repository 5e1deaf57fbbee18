// The transport toolbar through its buttons: transport in song and pattern mode, recording, the
// tempo clamp in every workspace, loop and metronome, the preset choice and clearing, export, the
// import button, the status line and the layout at the smallest window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

#include "sequencer/midi_import.h"
#include "ui/piano_roll/piano_roll_fixture.h"
#include "ui/piano_roll/transport_fixture.h"
#include "ui/shell/transport_toolbar.h"

namespace {

using namespace uitest;
using Strings = std::vector<std::string>;
constexpr std::uint8_t kPiano = 13;

bool contains(const Strings& log, const std::string& s) { return std::find(log.begin(), log.end(), s) != log.end(); }

// The table of transport states: each row sets a state, clicks one button and checks the outcome.
TEST(TransportToolbar, PlayPauseAndStopInSongAndPatternMode) {
    struct Case {
        const char* what;
        bool song;
        bool playing;
        bool previewing;
        const char* button;
        bool playing_after, previewing_after, running_after;
        float position_after;
        bool silenced;  // AllNotesOff sent
    };
    const Case cases[] = {
        {"song: play resumes from the playhead", true, false, false, "transport.play", true, false, true, 960.0f, false},
        {"song: pause keeps the playhead", true, true, false, "transport.play", false, false, false, 960.0f, true},
        {"song: pause beside a preview keeps running", true, true, true, "transport.play", false, true, true, 960.0f, true},
        {"song: stop rewinds and ends previews", true, true, true, "transport.stop", false, false, false, 0.0f, true},
        {"pattern: play previews the piano", false, false, false, "transport.play", false, true, true, 960.0f, false},
        {"pattern: pause ends the preview", false, false, true, "transport.play", false, false, false, 960.0f, false},
        {"pattern: stop ends the preview, no rewind", false, false, true, "transport.stop", false, false, false, 960.0f, false},
        {"pattern: stop leaves the arrangement playing", false, true, true, "transport.stop", true, false, true, 960.0f, false},
    };
    for (const Case& c : cases) {
        Transport t;
        t.app().song_mode = c.song;
        Sequencer& s = t.seq();
        s.playing = c.playing;
        s.preview_kinds.clear();
        if (c.previewing) s.preview_kinds.push_back(kPiano);
        s.running = c.playing || c.previewing;
        s.loop_enabled = true;
        s.position = 960.0f;
        s.active_notes.push_back({kPiano, 60, 1});
        ASSERT_TRUE(t.click(c.button)) << c.what;
        // The clicks took four frames; a running transport moved on meanwhile.
        // Frames ran while the transport did; a stopped playhead stays where it stopped.
        if (c.position_after == 0.0f) {
            EXPECT_EQ(s.position, 0.0f) << c.what;
        } else {
            EXPECT_GE(s.position, c.position_after) << c.what;
        }
        const float stopped_at = s.position;
        t.h.frame();
        if (!c.running_after) {
            EXPECT_EQ(s.position, stopped_at) << c.what;
        }
        EXPECT_EQ(s.playing, c.playing_after) << c.what;
        EXPECT_EQ(s.is_previewing(kPiano), c.previewing_after) << c.what;
        EXPECT_EQ(s.running, c.running_after) << c.what;
        EXPECT_EQ(contains(t.sent(), "AllNotesOff"), c.silenced) << c.what;
    }
}

TEST(TransportToolbar, PlayShowsPauseWhileTheModesTransportRuns) {
    Sequencer s;
    s.editor_kind = kPiano;
    EXPECT_FALSE(transport_playing(s, true));
    s.playing = true;
    EXPECT_TRUE(transport_playing(s, true));
    EXPECT_FALSE(transport_playing(s, false));  // pattern mode asks the preview
    s.start_preview(kPiano);
    EXPECT_TRUE(transport_playing(s, false));
}

TEST(TransportToolbar, RecordOnForgetsHeldKeysAndOffWritesThem) {
    Transport t;
    t.app().song_mode = false;
    Sequencer& s = t.seq();
    s.pattern.notes.clear();
    s.pattern.next_id = 7;
    hold_note(s.held_notes, 50, 0, 90);  // held before recording: forgotten
    ASSERT_TRUE(t.click("transport.rec"));
    EXPECT_TRUE(s.recording);
    EXPECT_TRUE(s.held_notes.armed);
    EXPECT_TRUE(s.held_notes.keys.empty());
    EXPECT_TRUE(s.is_previewing(kPiano));  // recording starts the piano's preview

    // A key goes down and is still held when REC goes off: it ends at the playhead.
    s.position = 1000.0f;
    hold_note(s.held_notes, 64, 1000, 80);
    s.running = false;  // hold the playhead still
    s.preview_kinds.clear();
    s.position = 1040.0f;
    ASSERT_TRUE(t.click("transport.rec"));
    EXPECT_FALSE(s.recording);
    ASSERT_EQ(s.pattern.notes.size(), 1u);
    EXPECT_EQ(s.pattern.notes[0], make_note(7, 64, 1000, 120, 80));  // 40 ticks raised to 120
    EXPECT_EQ(s.pattern_length, 7680u);

    // REC off with nothing recorded on an empty clip: the loop is one 4-bar pattern.
    s.pattern.notes.clear();
    s.pattern_length = 100;
    ASSERT_TRUE(t.click("transport.rec"));
    s.preview_kinds.clear();
    s.running = false;
    ASSERT_TRUE(t.click("transport.rec"));
    EXPECT_EQ(s.pattern_length, 7680u);
}

// STOP in pattern mode ends a recording too (turning held keys into notes), without rewinding.
TEST(TransportToolbar, StopInPatternModeEndsRecording) {
    Transport t;
    t.app().song_mode = false;
    Sequencer& s = t.seq();
    s.pattern.notes.clear();
    ASSERT_TRUE(t.click("transport.rec"));
    ASSERT_TRUE(s.recording);
    hold_note(s.held_notes, 60, std::uint32_t(s.position), 100);
    ASSERT_TRUE(t.click("transport.stop"));
    EXPECT_FALSE(s.recording);
    EXPECT_FALSE(s.held_notes.armed);
    EXPECT_EQ(s.pattern.notes.size(), 1u);
    EXPECT_FALSE(s.is_previewing(kPiano));
    EXPECT_GT(s.position, 0.0f);
}

TEST(TransportToolbar, TempoIsClampedAndRoundedInEveryWorkspace) {
    const std::pair<float, float> table[] = {
        {122.5f, 123.0f}, {122.4f, 122.0f}, {300.0f, 220.0f}, {40.0f, 50.0f}, {50.5f, 51.0f},
        {std::nanf(""), 120.0f}, {-INFINITY, 50.0f},
    };
    for (auto [in, out] : table) EXPECT_EQ(toolbar_tempo(in), out) << in;
    for (Workspace w : {Workspace::Playlist, Workspace::PianoRoll, Workspace::Darbuka, Workspace::Flute,
                        static_cast<Workspace>(StudioKind::Riffer)}) {
        Transport t(w);
        t.seq().bpm = 122.5f;
        t.h.frame();
        EXPECT_EQ(t.seq().bpm, 123.0f) << int(w);
        EXPECT_FALSE(t.app().project.modified);  // the project's tempo is not the toolbar's
    }
}

// The tempo field as a DAW's: a drag changes the tempo from where it was (one BPM per 2 px, whole
// numbers, nothing sent), a click never changes it and opens typing instead.
TEST(TransportToolbar, TempoFieldDragsAndTypes) {
    Transport t;
    Sequencer& s = t.seq();
    s.bpm = 122.0f;
    auto r = t.h.probe("transport.bpm");
    ASSERT_TRUE(r);
    const float y = r->centre().y;
    t.h.press_at(ImVec2(r->min.x + 20.0f, y));
    t.h.drag_to(ImVec2(r->min.x + 80.0f, y), 6);
    EXPECT_EQ(s.bpm, 152.0f);
    t.h.drag_to(ImVec2(r->min.x + 80.0f, y + 30.0f), 3);  // and down again
    t.h.release();
    EXPECT_EQ(s.bpm, 137.0f);
    for (const std::string& c : t.sent()) EXPECT_EQ(c.rfind("Tempo", 0), std::string::npos) << c;
    EXPECT_FALSE(ImGui::GetIO().WantTextInput);

    // The text field takes the keyboard within a few frames of its first showing.
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) t.h.frame();
    };
    // A click anywhere on the field: the tempo stays and the field takes typing.
    for (const float at : {r->min.x + 6.0f, r->centre().x, r->max.x - 6.0f}) {
        s.bpm = 122.0f;
        t.h.click_at(ImVec2(at, y));
        settle();
        EXPECT_EQ(s.bpm, 122.0f) << at;
        EXPECT_TRUE(ImGui::GetIO().WantTextInput) << at;
        // Escape keeps the old tempo and leaves typing.
        t.unfocus();
        t.h.frame();
        EXPECT_EQ(s.bpm, 122.0f) << at;
        EXPECT_FALSE(ImGui::GetIO().WantTextInput) << at;
    }

    // Typed and confirmed with Enter: set, clamped and rounded; letters don't reach the piano.
    t.h.click_at(r->centre());
    settle();
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    t.h.io().AddInputCharactersUTF8("98.6");
    t.h.frame();
    t.h.io().KeysDown[ImGuiKey_Enter] = true;
    t.h.frame();
    t.h.io().KeysDown[ImGuiKey_Enter] = false;
    t.h.frame();
    t.h.frame();
    EXPECT_EQ(s.bpm, 99.0f);
    EXPECT_FALSE(ImGui::GetIO().WantTextInput);

    // A double-click types too and changes nothing by itself.
    s.bpm = 140.0f;
    t.h.double_click_at(ImVec2(r->max.x - 10.0f, y));
    settle();
    EXPECT_EQ(s.bpm, 140.0f);
    EXPECT_TRUE(ImGui::GetIO().WantTextInput);
    t.unfocus();
    t.h.frame();
    EXPECT_EQ(s.bpm, 140.0f);
}

TEST(TransportToolbar, TempoFromADragOrATypedText) {
    EXPECT_EQ(dragged_tempo(122.0f, 0.0f, 0.0f), 122.0f);
    EXPECT_EQ(dragged_tempo(122.0f, 20.0f, 0.0f), 132.0f);
    EXPECT_EQ(dragged_tempo(122.0f, 0.0f, -20.0f), 132.0f);  // up raises
    EXPECT_EQ(dragged_tempo(122.0f, -3.0f, 0.0f), 121.0f);   // -1.5 rounds away from zero
    EXPECT_EQ(dragged_tempo(122.0f, 1000.0f, 0.0f), 220.0f);
    EXPECT_EQ(dragged_tempo(60.0f, -1000.0f, 0.0f), 50.0f);
    const std::pair<const char*, std::optional<float>> typed[] = {
        {"140", 140.0f}, {" 96.4 ", 96.0f}, {"500", 220.0f}, {"12", 50.0f}, {"", std::nullopt},
        {"fast", std::nullopt}, {"12x", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
    };
    for (const auto& [text, bpm] : typed) EXPECT_EQ(typed_tempo(text), bpm) << text;
}

TEST(TransportToolbar, LoopToggleAndMetronomePopup) {
    Transport t;
    Sequencer& s = t.seq();
    ASSERT_TRUE(s.loop_enabled);
    ASSERT_TRUE(t.click("transport.loop"));
    EXPECT_FALSE(s.loop_enabled);

    // The metronome button opens the popup and leaves the click switch alone; a second click closes it.
    ASSERT_FALSE(t.shown("metronome.popup"));
    ASSERT_TRUE(t.click("transport.metronome"));
    EXPECT_TRUE(t.shown("metronome.popup"));
    EXPECT_FALSE(s.metronome_enabled);
    ASSERT_TRUE(t.click("metronome.enable"));
    EXPECT_TRUE(s.metronome_enabled);
    s.metronome_volume = 0.6f;
    ASSERT_TRUE(t.click("metronome.test"));
    EXPECT_TRUE(contains(t.sent(), "Click 0.6 accent"));
    s.metronome_volume = 3.0f;  // out of range: clamped while the popup shows
    t.h.frame();
    EXPECT_EQ(s.metronome_volume, 1.0f);
    ASSERT_TRUE(t.click("transport.metronome"));
    EXPECT_FALSE(t.shown("metronome.popup"));
    EXPECT_TRUE(s.metronome_enabled);
    // Escape closes it too.
    ASSERT_TRUE(t.click("transport.metronome"));
    ASSERT_TRUE(t.shown("metronome.popup"));
    t.unfocus();
    EXPECT_FALSE(t.shown("metronome.popup"));
    // The popup names the pitches the engine clicks at.
    EXPECT_EQ(metronome_pitch_text(), "Bar 1: 1760Hz (Hi)\nBeats 2-4: 1100Hz (Lo)");
}

TEST(TransportToolbar, ChoosingAPresetStopsAndLoadsItWithANewHistory) {
    PianoRoll r({make_note(1, 60, 0, 480)});
    StudioApp& app = r.app();
    Sequencer& s = app.sequencer;
    r.editor().push_undo({});
    s.playing = s.running = true;
    s.position = 5000.0f;
    auto items = s.presets.items;
    const auto scale = std::find_if(items.begin(), items.end(), [](const PresetItem& i) { return i.id == "c_major_scale"; });
    ASSERT_NE(scale, items.end());
    const int index = int(scale - items.begin());
    ASSERT_TRUE(r.h.click("transport.preset"));
    ASSERT_TRUE(r.h.click("preset.item." + std::to_string(index)));
    EXPECT_EQ(s.pattern.name, "C Major Scale");
    EXPECT_EQ(s.pattern.notes.size(), 8u);
    EXPECT_EQ(s.bpm, 110.0f);
    EXPECT_EQ(s.pattern_length, 3810u);  // the last note's end, not a whole bar
    EXPECT_FALSE(s.playing);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.position, 0.0f);
    EXPECT_TRUE(r.editor().undo_stack.empty());  // the old clip's history is gone
    EXPECT_FALSE(app.project.modified);           // the project is not touched

    // The clip loaded again discards edits made since.
    s.pattern.notes.pop_back();
    ASSERT_TRUE(r.h.click("transport.preset"));
    ASSERT_TRUE(r.h.click("preset.item." + std::to_string(index)));
    EXPECT_EQ(s.pattern.notes.size(), 8u);
}

TEST(TransportToolbar, ClearingIsOneUndoStepAndKeepsTheNextIdTempoAndLoopLength) {
    PianoRoll r({make_note(1, 60, 0, 480), make_note(9, 62, 480, 480)});
    Sequencer& s = r.app().sequencer;
    r.editor().push_undo({});
    s.bpm = 97.0f;
    s.pattern_length = 5000;
    s.playing = s.running = true;
    ASSERT_TRUE(r.h.click("transport.preset"));
    ASSERT_TRUE(r.h.click("preset.clear"));
    EXPECT_EQ(s.pattern.name, "Empty Project");
    EXPECT_TRUE(s.pattern.notes.empty());
    EXPECT_EQ(s.pattern.next_id, 10u);
    EXPECT_EQ(s.bpm, 97.0f);
    EXPECT_EQ(s.pattern_length, 5000u);
    EXPECT_FALSE(s.running);
    // The clear is one step of the history, which it keeps: Undo brings the notes back.
    ASSERT_EQ(r.editor().undo_stack.size(), 2u);
    ASSERT_TRUE(r.h.click("notes.undo"));
    EXPECT_EQ(s.pattern.notes, (std::vector<Note>{make_note(1, 60, 0, 480), make_note(9, 62, 480, 480)}));
    EXPECT_EQ(r.editor().undo_stack.size(), 1u);
}

// A MIDI-file preset whose file is missing, a folder or a FIFO: the transport stops, the clip
// stays, and the status line says why.
TEST(TransportToolbar, APresetThatCannotBeResolvedStopsAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<std::string(const fs::path& folder)> make;  // the preset's path
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [](const fs::path& d) { return (d / "missing.mid").string(); }, "No such file or directory"},
        {"folder",
         [](const fs::path& d) {
             fs::create_directories(d / "songs.mid");
             return (d / "songs.mid").string();
         },
         "Is a directory"},
        {"fifo",
         [](const fs::path& d) {
             const fs::path p = d / "pipe.mid";
             EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
             return p.string();
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        Transport t;
        Sequencer& s = t.seq();
        const std::string path = c.make(t.h.folder());
        s.presets.items.push_back({"gone", "Gone", PresetSourceMidiFile{path}});
        const NoteClip before = s.pattern;
        const float bpm = s.bpm;
        s.playing = s.running = true;
        ASSERT_TRUE(t.click("transport.preset")) << c.what;
        ASSERT_TRUE(t.click("preset.item." + std::to_string(s.presets.items.size() - 1))) << c.what;
        EXPECT_EQ(s.pattern, before) << c.what;
        EXPECT_EQ(s.bpm, bpm) << c.what;
        EXPECT_FALSE(s.running) << c.what;
        EXPECT_EQ(t.panel().status_text, "Preset error: " + path + ": Failed to read file: " + c.reason) << c.what;
        EXPECT_TRUE(t.shown("transport.status")) << c.what;
    }
}

TEST(TransportToolbar, ExportWritesTheClipAndANewerMessageReplacesTheOlder) {
    Transport t;
    Sequencer& s = t.seq();
    s.pattern.notes = {make_note(1, 60, 0, 480, 90), make_note(2, 67, 480, 240, 70)};
    s.bpm = 120.0f;
    ASSERT_TRUE(t.click("transport.export"));
    EXPECT_EQ(t.panel().status_text, "Exported to dreamer_export.mid!");
    EXPECT_FLOAT_EQ(t.panel().status_until, t.app().since_start() + 4.0f);
    EXPECT_TRUE(t.shown("transport.status"));
    const MidiImportResult back = import_midi_file((t.h.folder() / "dreamer_export.mid").string());
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.clip->notes.size(), 2u);

    // Two seconds on, an export that fails replaces the message and shows four seconds again.
    t.h.frame({}, 2.0);
    fs::remove(t.h.folder() / "dreamer_export.mid");
    fs::create_directory(t.h.folder() / "dreamer_export.mid");
    ASSERT_TRUE(t.click("transport.export"));
    ASSERT_TRUE(t.panel().status_text);
    EXPECT_EQ(t.panel().status_text->rfind("Export failed: Failed to create MIDI file: ", 0), 0u)
        << *t.panel().status_text;
    t.h.frame({}, 3.5);
    EXPECT_TRUE(t.shown("transport.status"));
    t.h.frame({}, 0.6);
    EXPECT_FALSE(t.shown("transport.status"));
    EXPECT_TRUE(t.panel().status_text.has_value());  // kept, no longer drawn
}

TEST(TransportToolbar, PresetsButtonOpensThePresetWindow) {
    Transport t;
    ASSERT_TRUE(t.click("transport.presets"));
    EXPECT_TRUE(t.panel().show_preset_settings);
    EXPECT_TRUE(t.shown("preset.done"));
}

// In the playlist the button asks for the playlist's own import window; elsewhere it opens the
// note editor's, inspecting the file when there is no summary yet.
TEST(TransportToolbar, ImportButtonOpensTheWindowOfTheWorkspace) {
    Transport piano;
    const std::string path = piano.write("song.mid", smftest::smf(0, 480, {smftest::cat({beat_note(60), smftest::kEnd})}));
    piano.panel().midi_path = path;
    ASSERT_TRUE(piano.click("transport.import"));
    EXPECT_TRUE(piano.panel().show_midi_import);
    ASSERT_TRUE(piano.panel().midi_info);
    EXPECT_EQ(piano.panel().midi_info->total_notes, 1u);
    EXPECT_TRUE(piano.shown("midi_import.import"));

    Transport playlist(Workspace::Playlist);
    PlaylistViewState& view = playlist.app().playlist_view;
    view.import_target_track = 7;
    view.detected_instrument = "Flute";
    ASSERT_TRUE(playlist.click("transport.import"));
    EXPECT_FALSE(playlist.panel().show_midi_import);
    EXPECT_FALSE(playlist.panel().playlist_import_requested);
    EXPECT_TRUE(view.import_window_open);
    EXPECT_FALSE(view.import_target_track.has_value());
    EXPECT_EQ(view.detected_instrument, "Flute");  // known already: kept
}

TEST(TransportToolbar, PlaylistRequestDetectsOnlyWhenNoInstrumentIsKnown) {
    int asked = 0;
    const auto detect = [&](const std::string& p) -> std::optional<std::string> {
        ++asked;
        return p == "flute.mid" ? std::optional<std::string>("Flute") : std::nullopt;
    };
    NoteEditorPanelState panel;
    PlaylistViewState view;
    view.import_path = "flute.mid";
    serve_playlist_import_request(panel, view, detect);
    EXPECT_EQ(asked, 0);  // no request, nothing done
    EXPECT_FALSE(view.import_window_open);
    panel.playlist_import_requested = true;
    serve_playlist_import_request(panel, view, detect);
    EXPECT_EQ(view.detected_instrument, "Flute");
    panel.playlist_import_requested = true;
    view.import_path = "other.mid";
    serve_playlist_import_request(panel, view, detect);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view.detected_instrument, "Flute");
}

TEST(TransportToolbar, PositionDisplayShowsBarBeatAndTick) {
    const std::pair<std::uint32_t, const char*> table[] = {
        {0, "1.1.000"}, {479, "1.1.479"}, {480, "1.2.000"}, {1920 + 960 + 5, "2.3.005"}, {0xFFFFFFFFu, "2236963.1.255"},
    };
    for (auto [tick, text] : table) EXPECT_EQ(position_text(tick), text) << tick;
    ShapeList shapes;
    paint_position_display(shapes, {0, 0, 100, 30}, 2400, true, true);
    ASSERT_TRUE(shapes.find("position.value"));
    EXPECT_EQ(shapes.find("position.value")->text, "2.2.000");
    EXPECT_EQ(shapes.find("position.value")->colour, rgb(255, 110, 110));  // recording lights it red
}

// At the smallest window and at the default size, with the real fonts, no two controls of the
// toolbar overlap, all lie inside the panel, and the oscilloscope has room beside or below them.
TEST(TransportToolbar, ControlsFitWithoutOverlapAtTheSmallestWindow) {
    const char* probes[] = {"transport.rec",    "transport.play",   "transport.stop",    "transport.position",
                            "transport.bpm",    "transport.loop",   "transport.metronome", "transport.preset",
                            "transport.presets", "transport.import", "transport.export",  "transport.midi"};
    struct Size {
        float w, h;
        bool ai;
    } sizes[] = {{1024, 700, false}, {1280, 880, false}, {1024, 700, true}};
    HarnessOptions opt;
    opt.fonts = true;
    Transport t(Workspace::PianoRoll, opt);  // one atlas of the real fonts serves every size
    for (const Size& size : sizes) {
        t.app().ai.sidebar_open = size.ai;
        t.h.io().DisplaySize = ImVec2(size.w, size.h);
        WidgetProbe::instance().clear();
        t.h.frame();
        t.h.frame();
        const float right = size.w - (size.ai ? 360.0f : 0.0f);
        std::vector<ProbeRect> rects;
        for (const char* p : probes) {
            auto r = WidgetProbe::instance().find(p);
            ASSERT_TRUE(r) << p;
            EXPECT_GE(r->min.x, 0.0f) << p;
            EXPECT_LE(r->max.x, right - 8.0f) << p << " at " << size.w;
            rects.push_back(*r);
        }
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const bool apart = rects[i].max.x <= rects[j].min.x || rects[j].max.x <= rects[i].min.x ||
                                   rects[i].max.y <= rects[j].min.y || rects[j].max.y <= rects[i].min.y;
                EXPECT_TRUE(apart) << probes[i] << " overlaps " << probes[j] << " at " << size.w;
            }
        auto panel = WidgetProbe::instance().find("transport.panel");
        auto scope = WidgetProbe::instance().find("scope");
        ASSERT_TRUE(panel && scope);
        const bool beside = scope->min.x >= panel->max.x, below = scope->min.y >= panel->max.y;
        EXPECT_TRUE(beside || below) << size.w;
        EXPECT_GE(scope->max.x - scope->min.x, kMinScopeWidth) << size.w;
    }
}

}  // namespace
