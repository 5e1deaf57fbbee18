// MIDI files into the arrangement: which instrument a file is for, imports onto a lane and as an
// instrument, and the two windows worked with the mouse. Files are written by the tests.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include <imgui_internal.h>

#include "sequencer/midi_file_info.h"
#include "sequencer/smf.h"
#include "ui/playlist/picker_fixture.h"
#include "ui/playlist/playlist_midi_import.h"
#include "ui/playlist/playlist_windows.h"

using namespace uitest;

namespace {

// Times are in ticks of the 480-per-beat division that write_midi puts in the header, so a bar of
// four beats is 1920. The end of a note is tick + length.
struct MidiNote {
    std::uint32_t tick, length;
    std::uint8_t key;
};

// One track chunk: an optional name, notes at 480 ticks per beat.
std::vector<std::uint8_t> track_chunk(const std::optional<std::string>& name, std::vector<MidiNote> notes) {
    // One event with its absolute tick and its bytes without a delta time. Notes can overlap or
    // come in any order, so deltas can only be worked out after all events are gathered and
    // sorted.
    struct Ev {
        std::uint32_t tick;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Ev> evs;
    if (name) {
        // FF 03 is the meta event for a track name. Its length is written as a single byte, which
        // is a valid variable-length number only up to 127, so test names must stay shorter than
        // 128 bytes.
        std::vector<std::uint8_t> b = {0xFF, 0x03, std::uint8_t(name->size())};
        b.insert(b.end(), name->begin(), name->end());
        evs.push_back({0, b});
    }
    for (const MidiNote& n : notes) {
        // 0x90 is note-on and 0x80 note-off, both on the first MIDI channel. The on velocity is
        // fixed at 100, since 0 would mean a note-off.
        evs.push_back({n.tick, {0x90, n.key, 100}});
        evs.push_back({n.tick + n.length, {0x80, n.key, 0}});
    }
    // The sort must be stable: events on the same tick keep the order they were pushed in. The
    // name stays before a note at tick 0, and for notes {0, 480} and {480, 420} the first note's
    // off at 480 stays before the second note's on.
    std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) { return a.tick < b.tick; });
    std::vector<std::uint8_t> data;
    std::uint32_t at = 0;
    for (const Ev& e : evs) {
        // Each event stores its distance from the one before. For the ticks 0, 480, 480, 900 the
        // deltas are 0, 480, 0, 420. The subtraction is unsigned, so it relies on the sort above.
        append_vlq(data, e.tick - at);
        at = e.tick;
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
    }
    // A delta of zero and the end-of-track event, which every track chunk must finish with. With
    // an empty note list and no name it is the whole content.
    data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
    const std::uint32_t n = std::uint32_t(data.size());
    // The chunk length is big-endian and counts only the event data, not the four letters or the
    // length itself.
    chunk.insert(chunk.end(), {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

// Joins finished track chunks behind a file header: a header length of 6, format 1 (tracks played
// together), the number of tracks and the division 0x01E0, which is 480 ticks per beat. Only the
// low byte of the track count is filled in, so a file can hold at most 255 tracks.
void write_midi(const fs::path& path, const std::vector<std::vector<std::uint8_t>>& tracks) {
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, std::uint8_t(tracks.size()), 0x01, 0xE0};
    for (const auto& t : tracks) file.insert(file.end(), t.begin(), t.end());
    // The string is built from a range, not from a C string, because the bytes contain zeros that
    // would otherwise cut it short.
    write_file(path, std::string(file.begin(), file.end()));
}

// A track of one note whose name events come in this order at its start.
std::vector<std::uint8_t> renamed_track(const std::vector<std::string>& names) {
    // Written by hand and not through track_chunk, which takes at most one name. All name events
    // have delta 0, so they stand at tick 0 and only their order tells them apart.
    std::vector<std::uint8_t> data;
    for (const std::string& n : names) {
        data.insert(data.end(), {0x00, 0xFF, 0x03, std::uint8_t(n.size())});
        data.insert(data.end(), n.begin(), n.end());
    }
    // Key 60 goes on with velocity 100 and off after 0x83 0x60, the variable-length form of 3 *
    // 128 + 96 = 480 ticks. The end-of-track event follows.
    data.insert(data.end(), {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
    const std::uint32_t n = std::uint32_t(data.size());
    chunk.insert(chunk.end(), {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

}  // namespace

// Each case writes a file with the given track names and compares the detected key. The file name
// counts only when no track name holds a keyword, as with "Pad" in a file called "my Solar 42
// drone.mid".
TEST(PlaylistMidiImport, DetectionReadsTrackNamesBeforeTheFileName) {
    TempDir dir;
    struct Case {
        std::string file;
        std::vector<std::optional<std::string>> tracks;  // empty: not a MIDI file
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {"flute_take.mid", {std::string("Clarinet Lead")}, "Clarinet"},             // names first
        {"x.mid", {std::nullopt, std::string("Piano and Flute")}, "Flute"},          // keyword order within a name
        {"x2.mid", {std::string("Strings"), std::string("Zororu Exo Bass")}, "Zororu"},
        {"Pianoforte_Sketch.mid", {std::nullopt}, "Piano"},                          // "Track 1" never matches
        {"my Solar 42 drone.mid", {std::string("Pad")}, "Solar42"},
        {"broken_darbuka.mid", {}, "Darbuka"},                                       // unreadable: the stem
        {"nothing.mid", {std::string("Lead")}, std::nullopt},
    };
    for (const Case& c : cases) {
        const fs::path path = dir.path / c.file;
        if (c.tracks.empty()) {
            // Plain text has no MThd header, so no track names can be read and only the file name
            // is left to go by.
            write_file(path, "not a midi file");
        } else {
            std::vector<std::vector<std::uint8_t>> chunks;
            for (const auto& name : c.tracks) chunks.push_back(track_chunk(name, {{0, 480, 60}}));
            write_midi(path, chunks);
        }
        EXPECT_EQ(detect_midi_instrument(path.string()), c.key) << c.file;
    }
    // The Kelvin sign lower-cases to "k" by Unicode rules.
    EXPECT_EQ(detect_instrument_in({}, "DARBU\xE2\x84\xAA" "A Loop"), std::optional<std::string>("Darbuka"));
    // Only the last extension is dropped, a leading dot does not start an extension, and a path
    // that ends in a slash has no stem.
    EXPECT_EQ(midi_path_stem("dir/song.v2.mid"), "song.v2");
    EXPECT_EQ(midi_path_stem(".hidden"), ".hidden");
    EXPECT_EQ(midi_path_stem(".."), "..");
    EXPECT_EQ(midi_path_stem("dir/"), "");
}

// The window's summary and the instrument detection read a track's names the same way: the last
// name that is not blank, trimmed.
TEST(PlaylistMidiImport, DetectionReadsTheTrackNamesTheSummaryShows) {
    TempDir dir;
    struct Case {
        std::vector<std::string> names;
        std::string shown;
        std::optional<std::string> key;
    };
    // The blank-only case shows the fallback "Track 1" and must still detect nothing. That also
    // proves that the stem "take", which all cases share, brings in no keyword of its own, so the
    // other keys come from the track names.
    const Case cases[] = {
        {{"   ", "Clarinet"}, "Clarinet", "Clarinet"},
        {{"Piano", "Flute"}, "Flute", "Flute"},
        {{"Flute", "   "}, "Flute", "Flute"},
        {{"  Darbuka\t"}, "Darbuka", "Darbuka"},
        {{" "}, "Track 1", std::nullopt},
    };
    for (const Case& c : cases) {
        const fs::path path = dir.path / "take.mid";
        write_midi(path, {renamed_track(c.names)});
        const MidiInspection summary = inspect_midi_file(path.string());
        // Must stop the test here on failure, as the next check reads through summary.info.
        ASSERT_TRUE(summary.ok());
        EXPECT_EQ(summary.info->tracks[0].name, c.shown);
        EXPECT_EQ(midi_track_names(path.string()), std::optional<std::vector<std::string>>({c.shown}));
        EXPECT_EQ(detect_midi_instrument(path.string()), c.key) << c.shown;
    }
}

// Opening a FIFO for reading normally waits until somebody opens it for writing, and nobody does
// here. Detection has to return anyway and fall back to the file name, which holds "flute".
TEST(PlaylistMidiImport, DetectionNeverBlocksOnAFifo) {
    TempDir dir;
    const fs::path fifo = dir.path / "flute_pipe.mid";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(detect_midi_instrument(fifo.string()), std::optional<std::string>("Flute"));
    // An open that waits for a writer would hang in the call above and never get here. This bound
    // catches a wait that ends by itself, and the steady clock keeps changes of the system time
    // out of the measurement.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(PlaylistMidiImport, LaneImportStartsAfterTheLanesClipsOnlyWhenOneStartsAtZero) {
    Project p;
    p.clips = {{1, 7, 0, 1920, "a", false}, {2, 7, 1920, 1080, "a", false}, {3, 8, 480, 960, "a", false}};
    // The clips of lane 7 end at 1920 + 1080 = 3000, which is rounded up to the next bar at 3840.
    // Lane 8 has a clip, but it starts at 480 and not at 0, so the import goes to 0, as it does on
    // lane 9, which has no clips.
    EXPECT_EQ(lane_import_start(p, 7), 3840u);
    EXPECT_EQ(lane_import_start(p, 8), 0u);
    EXPECT_EQ(lane_import_start(p, 9), 0u);
}

TEST(PlaylistMidiImport, DarbukaHitsFromNotesAreAsLongAsTheirHitsInBars) {
    std::vector<Note> notes;
    const std::uint8_t keys[] = {64, 60, 61, 62, 63};
    // Key 64 sits alone at tick 0 and keys 60 to 63 share tick 3840. The notes have id 0 and
    // velocity 0, so the ids and velocities checked below must come from the conversion.
    for (std::uint8_t k : keys) notes.push_back({0, k, k == 64 ? 0u : 3840u, 100, 0, false});
    std::uint64_t next = 1;
    const auto hits = hits_of_notes(notes, next);
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[0].stroke, DarbukaStroke::Roll);  // 64 mod 5, alone at tick 0
    EXPECT_EQ(hits[0].id, 1u);
    EXPECT_EQ(hits[0].velocity, 1);                  // velocity 0 becomes 1
    // The key modulo 5 chooses the stroke: 60 gives 0 (Doum), 61 gives 1 (Tek), 62 gives 2 (Ka)
    // and 63 gives 3 (Slap).
    const DarbukaStroke order[] = {DarbukaStroke::Doum, DarbukaStroke::Tek, DarbukaStroke::Ka, DarbukaStroke::Slap};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hits[std::size_t(i) + 1].stroke, order[i]);
    // The counter is passed by reference and ends one past the last id given out: five hits took 1
    // to 5.
    EXPECT_EQ(next, 6u);
    // The length covers the bar in which the last hit starts. A hit at 1919 is still in the first
    // bar, while 3840 is the first tick of the third, so 3 * 1920 = 5760. Without hits one bar
    // remains.
    EXPECT_EQ(darbuka_length_for(hits), 5760u);  // a hit at 3840 needs a third bar
    EXPECT_EQ(darbuka_length_for({}), 1920u);
    EXPECT_EQ(darbuka_length_for({{1, DarbukaStroke::Doum, 1919, 100}}), 1920u);
}

namespace {

// Adds a folder for MIDI files to the picker's app, and a saver aimed at that app's own project
// file, so a test can compare what an import wrote with the project in memory.
struct ImportApp : PickerApp {
    TempDir dir;
    // Writes a file with one track and returns its path. The default track name "Lead" matches no
    // instrument keyword, so detection on such a file depends on the file name alone.
    std::string file_of(const char* name, std::vector<MidiNote> notes, const char* track = "Lead") {
        const fs::path path = dir.path / name;
        write_midi(path, {track_chunk(std::string(track), std::move(notes))});
        return path.string();
    }
    PlaylistSaver saver() const { return {a.project_file(), {}}; }
};

}  // namespace

// The same two-note file goes onto lane 1 once per lane kind. The kind decides which pattern map
// receives the notes and how the pattern is named, while the clip, the status and the saved file
// come out alike.
TEST(PlaylistMidiImport, LaneImportsMakeAPatternOfTheLanesKind) {
    struct Case {
        TrackInstrument kind;
        std::string pattern_name;  // "" : a darbuka pattern
        std::uint32_t clip_length;
    };
    const Case cases[] = {
        {TrackInstrument::audio(), "Imported riff", 1920},  // an audio lane gets a piano pattern
        {TrackInstrument::studio(StudioKind::ZororuExo), "Zororu Exo - riff", 1920},
        {TrackInstrument::flute(), "Imported riff", 1920},
        {TrackInstrument::darbuka(), "", 1920},
    };
    for (const Case& c : cases) {
        ImportApp t;
        t.p.tracks[0].track_type = c.kind;
        // A clip that starts at 0 and ends at 1920 makes the import start behind it. The next clip
        // id is set past the 10 used here, so the new clip can't get the same one.
        t.p.clips = {{10, 1, 0, 1920, "pat_piano_1", false}};
        t.p.next_clip_id = 11;
        t.a.playlist_view.import_path = t.file_of("riff.mid", {{0, 480, 60}, {480, 420, 62}});
        t.a.playlist_view.import_target_track = 1;
        t.a.playlist_view.import_window_open = true;
        import_midi_into_lane(t.a.playlist_view, t.p, t.saver(), 5.0);
        ASSERT_EQ(t.p.clips.size(), 2u);
        const PlaylistClip& clip = t.p.clips[1];
        EXPECT_EQ(clip.track_id, 1u);
        EXPECT_EQ(clip.start_tick, 1920u);  // after the clip at 0
        EXPECT_EQ(clip.duration_tick, c.clip_length);  // notes end at 900: one bar
        EXPECT_EQ(t.p.tracks.size(), 2u);             // no track is added
        EXPECT_EQ(t.p.active_pattern_id, clip.pattern_id);
        if (c.pattern_name.empty()) {
            const DarbukaPattern& d = t.p.darbuka_patterns.at(clip.pattern_id);
            EXPECT_EQ(d.name, "Imported riff");
            EXPECT_EQ(d.hits.size(), 2u);
            EXPECT_EQ(d.hits[1].stroke, DarbukaStroke::Ka);  // 62 mod 5
        } else {
            // Note patterns live in separate maps by kind, so the clip's pattern id is looked up
            // in the three that these cases can use.
            NoteClip* n = nullptr;
            for (NoteClipMap* m : {&t.p.piano_patterns, &t.p.studio_patterns, &t.p.flute_patterns})
                if (m->contains(clip.pattern_id)) n = &m->at(clip.pattern_id);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->name, c.pattern_name);
            EXPECT_EQ(n->notes.size(), 2u);
            // One past the ids of the two notes, so a note added later doesn't reuse one.
            EXPECT_EQ(n->next_id, 3u);
        }
        // The status names the track, not its instrument: it says "Keys" for all four lane kinds.
        // The second part is the time passed to the import.
        EXPECT_EQ(t.a.playlist_view.import_status, (TimedStatus{"Successfully imported 2 notes into Keys!", 5.0}));
        EXPECT_FALSE(t.a.playlist_view.import_window_open);
        EXPECT_FALSE(t.a.playlist_view.import_target_track.has_value());
        // The import saves by itself: the project file already equals the project in memory, the
        // new clip included.
        EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));
    }
}

TEST(PlaylistMidiImport, LaneImportFailuresChangeNothingButTheStatus) {
    ImportApp t;
    // A full copy, compared after both failures. A pattern, clip or id used up before the failure
    // was noticed would show as a difference.
    const Project before = t.p;
    PlaylistViewState& v = t.a.playlist_view;
    v.import_path = (t.dir.path / "missing.mid").string();
    v.import_target_track = 1;
    import_midi_into_lane(v, t.p, t.saver(), 1.0);
    ASSERT_TRUE(v.import_status.has_value());
    // rfind with position 0 only asks whether the text starts with the prefix. The rest is the
    // reason for the failed read, which is left open here.
    EXPECT_EQ(v.import_status->first.rfind("Import error: Failed to read file: ", 0), 0u) << v.import_status->first;
    // Now the file is good and only the lane is missing, so the error can come from nothing but
    // the target check.
    v.import_path = t.file_of("ok.mid", {{0, 480, 60}});
    v.import_target_track = 99;  // deleted while the window was open
    import_midi_into_lane(v, t.p, t.saver(), 2.0);
    EXPECT_EQ(v.import_status, (TimedStatus{"Import error: the target track no longer exists", 2.0}));
    EXPECT_EQ(t.p, before);
}

// This import always makes a track of its own, so its clip can start at 0 whatever the other lanes
// hold, unlike the import onto a lane.
TEST(PlaylistMidiImport, ImportsAsAnInstrumentMakePatternTrackAndClipAtTheStart) {
    ImportApp t;
    PlaylistViewState& v = t.a.playlist_view;
    const std::string empty = t.file_of("silence.mid", {});
    import_midi_notes_as(v, t.p, "Darbuka", empty, t.saver(), 1.0);
    ASSERT_EQ(t.p.tracks.size(), 3u);
    EXPECT_EQ(t.p.tracks[2].track_type, TrackInstrument::darbuka());
    EXPECT_EQ(t.p.clips.back().duration_tick, 7680u);  // no notes: four bars
    EXPECT_EQ(t.p.clips.back().start_tick, 0u);
    EXPECT_EQ(v.import_status->first, "Successfully imported 0 notes into Darbuka!");

    // A key outside the table ("piano" in lower case) goes to the Zororu studio, and the status
    // names the key as given. Twice makes two of everything.
    const std::string song = t.file_of("song.mid", {{0, 8000, 60}});
    for (int i = 0; i < 2; ++i) import_midi_notes_as(v, t.p, "piano", song, t.saver(), 2.0);
    ASSERT_EQ(t.p.tracks.size(), 5u);
    EXPECT_EQ(t.p.tracks[4].track_type, TrackInstrument::studio(StudioKind::Zororu));
    EXPECT_EQ(t.p.studio_patterns.size(), 3u);
    EXPECT_EQ(t.p.studio_patterns.at(t.p.clips.back().pattern_id).name, "Zororu - song");
    // The note ends at 8000 and the clip keeps that length. It is not rounded up to the bar at
    // 9600.
    EXPECT_EQ(t.p.clips.back().duration_tick, 8000u);
    EXPECT_NE(t.p.clips[t.p.clips.size() - 2].id, t.p.clips.back().id);
    EXPECT_EQ(v.import_status->first, "Successfully imported 1 notes into piano!");
    EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));
}

// One app goes through both ways: first a file that gives no hint, where confirming leads to the
// choice window, then a file whose name decides, where it imports at once. The view state carries
// over between the steps.
TEST(PlaylistMidiImport, WithoutARecognisedInstrumentTheChoiceWindowTakesOver) {
    ImportApp t;
    PlaylistViewState& v = t.a.playlist_view;
    // The project's stored default is what the choice window must start with, as checked after the
    // click on confirm.
    t.p.default_midi_import_instrument = "Harmia";
    v.import_path = (t.dir.path / "unknown.mid").string();  // missing file, no keyword
    v.import_window_open = true;
    t.h.frame();
    t.h.click_at(t.centre("midi_import.confirm"));
    EXPECT_FALSE(v.import_window_open);
    EXPECT_TRUE(v.import_as_open);
    EXPECT_EQ(v.import_instrument, "Harmia");
    // Remember the choice: stored and saved before the file is read, also when the read fails.
    t.h.click_at(t.centre("import_as.key.Flute"));
    t.h.click_at(t.centre("import_as.remember"));
    t.h.click_at(t.centre("import_as.confirm"));
    // The path still points to the missing file, so the import itself fails, yet the default
    // changes from Harmia to Flute, and the saved file holds it too.
    EXPECT_EQ(t.p.default_midi_import_instrument, "Flute");
    EXPECT_EQ(v.import_status->first.rfind("Import error: ", 0), 0u);
    EXPECT_FALSE(v.import_as_open);
    EXPECT_NE(t.file().find("\"default_midi_import_instrument\": \"Flute\""), std::string::npos);

    // Typing a path with a keyword recognises it, and the button imports straight away.
    v.import_path = t.file_of("my_clarinet.mid", {{0, 480, 70}}, "Untitled");
    // Cleared so that the value checked below can only come from the auto-detect button.
    v.detected_instrument.reset();
    v.import_window_open = true;
    t.h.click_at(t.centre("midi_import.auto_detect"));
    EXPECT_EQ(v.detected_instrument, std::optional<std::string>("Clarinet"));
    t.h.click_at(t.centre("midi_import.confirm"));
    EXPECT_EQ(t.p.tracks.back().track_type, TrackInstrument::clarinet());
    EXPECT_EQ(t.p.clarinet_patterns.at(t.p.clips.back().pattern_id).name, "Imported my_clarinet");
    EXPECT_FALSE(v.import_window_open);
}

// Both windows are as tall as their content, with no room left below the buttons, and lie inside
// the screen; on a screen too short for them their content scrolls.
TEST(PlaylistMidiImport, TheWindowsAreAsTallAsTheirContentAndStayOnTheScreen) {
    struct Case {
        bool choice;  // the instrument window, else the import window
        const char* window;
        const char* last;  // the probe of the lowest control
    };
    for (const Case c : {Case{false, "###playlist_midi_import", "midi_import.cancel"},
                         Case{true, "###import_as", "import_as.cancel"}}) {
        // The two larger heights have room for the whole window. At 240 the content can't fit, so
        // the window must stop at the screen's edge and scroll.
        for (const float height : {880.0f, 700.0f, 240.0f}) {
            ImportApp t;
            t.h.io().DisplaySize = ImVec2(1024.0f, height);
            (c.choice ? t.a.playlist_view.import_as_open : t.a.playlist_view.import_window_open) = true;
            WidgetProbe::instance().enable(true);
            // ImGui sizes a window from the content it measured in an earlier frame, so the first
            // frame doesn't show the final height yet.
            for (int i = 0; i < 3; ++i) t.h.frame();
            // ImGui takes a window's id only from the "###" part on, so this finds the window
            // whatever title stands before it.
            ImGuiWindow* w = ImGui::FindWindowByName(c.window);
            ASSERT_TRUE(w && w->Active) << c.window;
            EXPECT_GE(w->Pos.y, 0.0f) << c.window << " at " << height;
            EXPECT_LE(w->Pos.y + w->Size.y, height + 0.5f) << c.window << " at " << height;
            if (height >= 700.0f) {
                const auto last = t.h.probe(c.last);
                ASSERT_TRUE(last) << c.last;
                EXPECT_FLOAT_EQ(w->ScrollMax.y, 0.0f) << c.window;
                // The space between the bottom of the lowest control and the window's lower edge
                // must be just the style's padding. A larger gap means the window is taller than
                // its content.
                EXPECT_NEAR(w->Pos.y + w->Size.y - last->max.y, ImGui::GetStyle().WindowPadding.y, 1.0f)
                    << c.window << " at " << height;
            } else {
                EXPECT_GT(w->ScrollMax.y, 0.0f) << c.window;
            }
        }
    }
}
