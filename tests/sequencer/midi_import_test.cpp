#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "sequencer/midi_import.h"
#include "sequencer/smf_builder.h"

using namespace lyrabox;
using smftest::Bytes;
using smftest::cat;
using smftest::kEnd;
using smftest::smf;

namespace {

struct N {
    std::uint32_t start, dur;
    std::uint8_t pitch, vel;
    friend bool operator==(const N&, const N&) = default;
};

std::vector<N> notes_of(const ImportedClip& c) {
    std::vector<N> out;
    for (const Note& n : c.notes) out.push_back({n.start_tick, n.duration_tick, n.pitch, n.velocity});
    return out;
}

void PrintTo(const N& n, std::ostream* os) {
    *os << "{" << n.start << "," << n.dur << "," << int(n.pitch) << "," << int(n.vel) << "}";
}

ImportedClip import_bytes(const Bytes& b, const MidiImportOptions& o = {}) {
    SmfReadResult r = read_smf(b);
    EXPECT_TRUE(r.ok()) << r.error;
    return import_smf(r.file, o, "clip");
}

Bytes tempo_event(std::uint32_t us) {
    return {0x00, 0xFF, 0x51, 0x03, std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us)};
}

}  // namespace

// Each format is accepted and read alike; format 2's tracks are merged like format 1's.
TEST(MidiImport, ReadsFormatsZeroOneAndTwo) {
    const Bytes notes = cat({{0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0}, kEnd});  // 480 long
    const Bytes notes2 = cat({{0x83, 0x60, 0x91, 64, 90, 0x83, 0x60, 0x91, 64, 0}, kEnd});
    const Bytes conductor = cat({tempo_event(500000), kEnd});
    struct Case {
        std::uint16_t format;
        std::vector<Bytes> tracks;
        std::vector<N> expected;
    } cases[] = {
        {0, {notes}, {{0, 480, 60, 100}}},
        {1, {conductor, notes, notes2}, {{0, 480, 60, 100}, {480, 480, 64, 90}}},
        {2, {notes2, notes}, {{0, 480, 60, 100}, {480, 480, 64, 90}}},
    };
    for (const Case& c : cases) {
        const ImportedClip clip = import_bytes(smf(c.format, 480, c.tracks));
        EXPECT_EQ(notes_of(clip), c.expected) << "format " << c.format;
        EXPECT_EQ(clip.next_id, c.expected.size() + 1);
    }
}

TEST(MidiImport, RunningStatusAndVelocityZeroNoteOff) {
    // One status byte, then pairs of data bytes; velocity 0 closes the note.
    const Bytes track = cat({{0x00, 0x90, 60, 80, 0x60, 60, 0, 0x00, 62, 70, 0x60, 62, 0}, kEnd});
    const ImportedClip clip = import_bytes(smf(0, 96, {track}));
    // 96 ticks per beat: each delta of 96 lands 480 later.
    EXPECT_EQ(notes_of(clip), (std::vector<N>{{0, 480, 60, 80}, {480, 480, 62, 70}}));
}

TEST(MidiImport, RunningStatusSurvivesMetaEvents) {
    const Bytes track = cat({{0x00, 0x90, 60, 80, 0x00, 0xFF, 0x01, 0x02, 'h', 'i', 0x81, 0x70, 60, 0}, kEnd});
    EXPECT_EQ(notes_of(import_bytes(smf(0, 480, {track}))), (std::vector<N>{{0, 240, 60, 80}}));
}

TEST(MidiImport, OverlappingShortAndOpenNotes) {
    const Bytes track = cat({{
                                 0x00, 0x90, 60, 100,        // key 60 at 0
                                 0x83, 0x60, 0x90, 60, 90,   // again at 480, no note-off between
                                 0x00, 0x91, 60, 70,         // same key on channel 2: independent
                                 0x0A, 0x80, 60, 0,          // 10 ticks later: closes channel 1 only
                                 0x00, 0x90, 72, 50,         // zero-length note
                                 0x00, 0x80, 72, 0,          //
                                 0x00, 0x80, 50, 0,          // off without on: ignored
                                 0x14,                        // 20 ticks later the track ends
                             },
                             {0xFF, 0x2F, 0x00}});
    const ImportedClip clip = import_bytes(smf(0, 480, {track}));
    EXPECT_EQ(notes_of(clip), (std::vector<N>{
                                  {0, 480, 60, 100},  // ended where the second began
                                  {480, 30, 60, 90},  // 10 ticks, raised to 30
                                  {480, 60, 60, 70},  // open at the end: 30 ticks, raised to 60
                                  {490, 30, 72, 50},  // zero length raised to 30
                              }));
    // Ids follow the order in which notes closed; the list is sorted by start and pitch.
    std::vector<std::uint64_t> ids;
    for (const Note& n : clip.notes) ids.push_back(n.id);
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 2, 4, 3}));
}

TEST(MidiImport, ClampsKeysVelocitiesAndSortsChords) {
    const Bytes track = cat({{0x00, 0x90, 10, 100, 0x00, 0x90, 120, 127, 0x00, 0x90, 64, 1, 0x00, 0x90, 62, 5,
                              0x60, 0x80, 10, 0, 0x00, 0x80, 120, 0, 0x00, 0x80, 64, 0, 0x00, 0x80, 62, 0},
                             kEnd});
    EXPECT_EQ(notes_of(import_bytes(smf(0, 480, {track}))),
              (std::vector<N>{{0, 96, 21, 100}, {0, 96, 62, 5}, {0, 96, 64, 1}, {0, 96, 108, 127}}));
}

TEST(MidiImport, TempoEvents) {
    struct Case {
        std::vector<std::uint32_t> tempos;
        float bpm;
    } cases[] = {
        {{}, 120.0f},
        {{500000}, 120.0f},
        {{3000000}, 20.0f},          // 20 BPM is still accepted
        {{100000}, 120.0f},          // 600 BPM is ignored
        {{461538}, 130.0f},
        {{500000, 600000}, 120.0f},  // the first tempo event holds
        {{100000, 600000}, 100.0f},  // the first accepted one
        {{0}, 120.0f},
    };
    for (const Case& c : cases) {
        Bytes track;
        for (std::uint32_t t : c.tempos) track = cat({track, tempo_event(t)});
        track = cat({track, {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}, kEnd});
        EXPECT_FLOAT_EQ(import_bytes(smf(0, 480, {track})).bpm, c.bpm) << c.tempos.size();
    }
}

// The tempo comes from the first tempo event of any track, whether or not that track is read for
// notes: a format-1 conductor track without notes sets the tempo for every way of importing.
TEST(MidiImport, TempoComesFromTheFirstTempoEventOfAnyTrack) {
    const Bytes conductor = cat({tempo_event(461538), {0x83, 0x60, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, kEnd});
    const Bytes notes = cat({{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}, kEnd});
    const Bytes file = smf(1, 480, {conductor, notes});
    MidiImportOptions all;
    all.merge_note_tracks = false;
    MidiImportOptions second;
    second.track = 1;
    for (const MidiImportOptions& o : {MidiImportOptions{}, all, second})
        EXPECT_FLOAT_EQ(import_bytes(file, o).bpm, 130.0f);  // not the later 120 at beat 1
    MidiImportOptions no_tempo = all;
    no_tempo.apply_tempo = false;
    EXPECT_FLOAT_EQ(import_bytes(file, no_tempo).bpm, 120.0f);
    MidiImportOptions forced;
    forced.bpm_override = 97.5f;
    EXPECT_FLOAT_EQ(import_bytes(file, forced).bpm, 97.5f);

    // Across tracks the earliest event wins, and at equal times the earlier track.
    const Bytes late_100 = cat({{0x83, 0x60, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0}, kEnd});  // 600000 at beat 1
    const Bytes notes_at_90 = cat({{0x00, 0x90, 60, 100, 0x00, 0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2B, 0x60, 0x80, 60, 0}, kEnd});
    const Bytes early_150 = cat({tempo_event(400000), kEnd});
    const Bytes ignored_600 = cat({tempo_event(100000), kEnd});
    const struct {
        std::vector<Bytes> tracks;
        float bpm;
    } cases[] = {
        {{late_100, notes_at_90}, 90.0f},
        {{late_100, early_150, notes_at_90}, 150.0f},
        {{ignored_600, late_100, notes}, 100.0f},
        {{notes}, 120.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(import_bytes(smf(1, 480, c.tracks)).bpm, c.bpm) << c.tracks.size();
}

TEST(MidiImport, TrackChoiceTransposeAndQuantize) {
    const Bytes a = cat({{0x00, 0x90, 100, 100, 0x0A, 0x80, 100, 0}, kEnd});
    const Bytes b = cat({{0x32, 0x90, 60, 100, 0x0A, 0x80, 60, 0, 0x00, 0x90, 61, 100, 0x0A, 0x80, 61, 0}, kEnd});
    const Bytes file = smf(1, 480, {a, b});

    MidiImportOptions second;
    second.track = 1;
    EXPECT_EQ(notes_of(import_bytes(file, second)), (std::vector<N>{{50, 30, 60, 100}, {60, 30, 61, 100}}));

    MidiImportOptions missing;
    missing.track = 5;
    const ImportedClip empty = import_bytes(file, missing);
    EXPECT_TRUE(empty.notes.empty());
    EXPECT_EQ(empty.next_id, 1u);

    MidiImportOptions up;
    up.track = 0;
    up.transpose = 12;
    EXPECT_EQ(import_bytes(file, up).notes.at(0).pitch, 108);

    MidiImportOptions grid;
    grid.track = 1;
    grid.quantize = 120;
    // 50 rounds down to 0, 60 rounds half away from zero to 120; 30 ticks become one step.
    EXPECT_EQ(notes_of(import_bytes(file, grid)), (std::vector<N>{{0, 120, 60, 100}, {120, 120, 61, 100}}));
}

TEST(MidiImport, ClipNameFromPath) {
    const std::pair<std::string, std::string> cases[] = {
        {"songs/Intro.mid", "Intro"}, {".mid", ".mid"},       {"a.b.mid", "a.b"}, {"noext", "noext"},
        {"", "Imported Track"},       {"dir/..", "Imported Track"}, {"dir/", "Imported Track"},
        {"dir/Ba\xFF.mid", "Ba\xEF\xBF\xBD"},  // the name is text the project file can hold
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(imported_clip_name(path), name) << path;
}

TEST(MidiImport, FileOnDiskKeepsItsName) {
    smftest::TempDir dir;
    const std::string path = dir.write("Bass Line.mid", smf(0, 480, {cat({{0x00, 0x90, 40, 99, 0x60, 0x80, 40, 0}, kEnd})}));
    const MidiImportResult r = import_midi_file(path);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.clip->name, "Bass Line");
    EXPECT_EQ(notes_of(*r.clip), (std::vector<N>{{0, 96, 40, 99}}));
}

// Broken files give an error that says what is wrong, never a crash or a partial clip.
TEST(MidiImport, CorruptFilesGiveClearErrors) {
    const Bytes good = cat({{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}, kEnd});
    Bytes long_chunk = smf(0, 480, {good});
    long_chunk[21] += 9;  // the track's length now runs past the end of the file
    Bytes short_header = smf(0, 480, {good});
    short_header[7] = 4;
    Bytes fewer_tracks = smf(1, 480, {good});
    fewer_tracks[11] = 3;
    Bytes format3 = smf(0, 480, {good});
    format3[9] = 3;
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "no MThd header"},
        {"not midi", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "no MThd header"},
        {"short header", short_header, "expected 6"},
        {"format 3", format3, "unsupported format 3"},
        {"chunk too long", long_chunk, "claims 21 bytes but only 12 remain"},
        {"missing tracks", fewer_tracks, "file ends after 1 of 3 tracks"},
        {"no end of track", smf(0, 480, {{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}}),
         "track 0: track ends without an end-of-track event at byte 30"},
        {"absurd delta", smf(0, 480, {cat({{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100}, kEnd})}),
         "delta time is a variable-length number longer than 4 bytes at byte 22"},
        {"absurd length", smf(0, 480, {cat({{0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'x'}, kEnd})}),
         "event claims 33554431 data bytes but only 5 remain"},
        {"truncated delta", smf(0, 480, {{0x00, 0x90, 60, 100, 0x81}}), "truncated delta time at byte 26"},
        {"truncated message", smf(0, 480, {{0x00, 0x90, 60}}), "truncated channel message at byte 23"},
        {"no running status", smf(0, 480, {cat({{0x00, 60, 100}, kEnd})}), "data byte 0x3C without a running status"},
        {"bad data byte", smf(0, 480, {cat({{0x00, 0x90, 60, 0xC0}, kEnd})}), "invalid data byte 0xC0"},
        {"system message", smf(0, 480, {cat({{0x00, 0xF3, 1}, kEnd})}), "unexpected status byte 0xF3"},
        {"bad second track", smf(1, 480, {good, {0x00, 0xFF}}), "track 1: truncated meta event"},
    };
    smftest::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.write("broken.mid", c.bytes);
        const MidiImportResult r = import_midi_file(path);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error.rfind("Failed to parse MIDI SMF: ", 0), 0u) << c.what << ": " << r.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(MidiImport, RefusesWhatIsNotASmallRegularFile) {
    smftest::TempDir dir;
    const std::string fifo = dir.file("pipe.mid");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir.file("huge.mid");
    {
        smftest::Bytes head = smf(0, 480, {kEnd});
        const std::string p = dir.write("huge.mid", head);
        ASSERT_EQ(::truncate(p.c_str(), off_t(kMaxMidiFileBytes) + 1), 0);  // sparse, costs nothing
    }
    const std::pair<std::string, std::string> cases[] = {
        {dir.path().string(), "Failed to read file: Is a directory"},
        {fifo, "Failed to read file: not a regular file"},
        {huge, "Failed to read file: file is larger than 64 MiB"},
        {dir.file("missing.mid"), "Failed to read file: No such file or directory"},
    };
    for (const auto& [path, error] : cases) {
        const MidiImportResult r = import_midi_file(path);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, error) << path;
    }
}

TEST(MidiImport, TimeCodeDivisionUsesTicksAsTheyAre) {
    // 25 frames of 40 sub-frames: division word 0xE728.
    const Bytes track = cat({{0x00, 0x90, 60, 100, 0x64, 0x80, 60, 0}, kEnd});
    EXPECT_EQ(notes_of(import_bytes(smf(0, 0xE728, {track}))), (std::vector<N>{{0, 100, 60, 100}}));
}

// Notes of later tracks that start earlier move ahead, also at ticks beyond 2^31.
TEST(MidiImport, MergedTracksSortByStartThenPitchAtAnyTick) {
    const Bytes far = cat({{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 70, 100, 0x10, 0x80, 70, 0,   // 0x0FFFFFFF * 8
                            0x00, 0x90, 50, 90, 0x10, 0x80, 50, 0},
                           kEnd});
    const Bytes near = cat({{0x00, 0x90, 60, 80, 0x10, 0x80, 60, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 40, 70, 0x10, 0x80, 40, 0}, kEnd});
    const ImportedClip clip = import_bytes(smf(1, 60, {far, near}));  // 60 ticks per beat: scale 8
    EXPECT_EQ(notes_of(clip), (std::vector<N>{{0, 128, 60, 80},
                                              {2147483640u, 128, 70, 100},
                                              {2147483768u, 128, 40, 70},
                                              {2147483768u, 128, 50, 90}}));
}

namespace {

// The importer written the plain way: a map of open notes, notes listed as they close, then a
// stable sort by start and pitch.
std::vector<Note> reference_notes(const SmfFile& file, const MidiImportOptions& o) {
    std::vector<std::size_t> tracks;
    if (o.track) {
        if (*o.track < file.tracks.size()) tracks.push_back(*o.track);
    } else {
        for (std::size_t t = 0; t < file.tracks.size(); ++t) {
            if (!o.merge_note_tracks || file.tracks[t].note_ons > 0) tracks.push_back(t);
        }
        if (tracks.empty()) {
            for (std::size_t t = 0; t < file.tracks.size(); ++t) tracks.push_back(t);
        }
    }
    const double scale = file.is_time_code() ? 1.0 : 480.0 / double(std::max<int>(file.ticks_per_quarter(), 1));
    auto tick = [&](std::uint64_t sum) { return std::uint32_t(std::floor(scale * double(sum) + 0.5)); };
    auto key = [](int k) { return std::uint8_t(std::clamp(k, 21, 108)); };
    std::vector<Note> out;
    auto close = [&](int k, std::uint32_t start, std::uint8_t vel, std::uint32_t end, std::uint32_t min_len) {
        Note n;
        n.id = out.size() + 1;
        n.pitch = key(k);
        n.start_tick = start;
        n.duration_tick = std::max(end > start ? end - start : 0u, min_len);
        n.velocity = std::uint8_t(std::clamp<int>(vel, 1, 127));
        out.push_back(n);
    };
    for (std::size_t t : tracks) {
        std::map<std::pair<int, int>, std::pair<std::uint32_t, std::uint8_t>> open;  // (channel, key): start, velocity
        std::uint64_t sum = 0;
        for (const SmfEvent& ev : smf_track_events(file, t)) {
            sum += ev.delta;
            if (!ev.is_note_on() && !ev.is_note_off()) continue;
            const auto at = std::make_pair(int(ev.channel()), int(ev.data1));
            if (auto it = open.find(at); it != open.end()) {
                close(ev.data1, it->second.first, it->second.second, tick(sum), 30);
                open.erase(it);
            }
            if (ev.is_note_on()) open[at] = {tick(sum), ev.data2};
        }
        for (const auto& [at, n] : open) close(at.second, n.first, n.second, tick(sum), 60);
    }
    std::stable_sort(out.begin(), out.end(), [](const Note& a, const Note& b) {
        return a.start_tick != b.start_tick ? a.start_tick < b.start_tick : a.pitch < b.pitch;
    });
    for (Note& n : out) n.pitch = key(int(n.pitch) + o.transpose);
    return out;
}

void put_vlq(Bytes& b, std::uint32_t v) {
    std::uint8_t buf[4];
    int n = 0;
    buf[n++] = v & 0x7F;
    while ((v >>= 7) != 0) buf[n++] = std::uint8_t(0x80 | (v & 0x7F));
    while (n > 0) b.push_back(buf[--n]);
}

// A track of random events: chords, the same key struck again while it sounds, the same key on
// several channels at one tick, note-offs of keys that are not sounding, keys outside 21..108,
// deltas of one to three bytes, running status, tempo and text events, notes left open at the end.
Bytes random_track(std::mt19937& rng, int events) {
    Bytes b;
    std::uint8_t running = 0;
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int i = 0; i < events; ++i) {
        const int d = pick(10);
        put_vlq(b, d < 5 ? 0 : d < 8 ? std::uint32_t(pick(100)) : d < 9 ? std::uint32_t(200 + pick(5000)) : 20000);
        const int kind = pick(20);
        if (kind == 0) {
            b.insert(b.end(), {0xFF, 0x51, 0x03, 0x07, std::uint8_t(pick(256)), 0x20});
            running = 0;  // the next channel event writes its status byte
            continue;
        }
        if (kind == 1) {
            b.insert(b.end(), {0xFF, 0x01, 0x01, 'x'});
            continue;
        }
        const std::uint8_t channel = std::uint8_t(pick(3));
        const int k = pick(8);
        const std::uint8_t key = std::uint8_t(k < 6 ? 58 + pick(6) : k == 6 ? pick(21) : 109 + pick(19));
        const int c = pick(3);
        const std::uint8_t status = std::uint8_t((c == 0 ? 0x80 : 0x90) | channel);
        const std::uint8_t vel = c == 2 ? 0 : std::uint8_t(1 + pick(127));
        if (status != running || pick(4) == 0) b.push_back(status);
        running = status;
        b.push_back(key);
        b.push_back(vel);
    }
    return cat({b, kEnd});
}

}  // namespace

// The importer against the plain reference over many random files: same notes, ids and order, for
// every way of choosing tracks, at ticks per beat that scale by a whole number, by a half and by a
// fraction.
TEST(MidiImport, MatchesThePlainReferenceOnRandomFiles) {
    std::mt19937 rng(29);
    const std::uint16_t divisions[] = {480, 96, 960, 7, 0xE728};
    for (int file_no = 0; file_no < 300; ++file_no) {
        std::vector<Bytes> tracks;
        const int track_count = 1 + int(rng() % 5);
        for (int t = 0; t < track_count; ++t) tracks.push_back(random_track(rng, int(rng() % 120)));
        if (file_no % 7 == 0) tracks.push_back(tracks.front());  // equal starts and pitches across tracks
        const std::uint16_t division = divisions[file_no % 5];
        const Bytes bytes = smf(1, division, tracks);
        SmfReadResult r = read_smf(bytes);
        ASSERT_TRUE(r.ok()) << r.error;
        MidiImportOptions all;
        all.merge_note_tracks = false;
        MidiImportOptions one;
        one.track = std::size_t(file_no) % tracks.size();
        MidiImportOptions shifted;
        shifted.transpose = -40;
        for (const MidiImportOptions& o : {MidiImportOptions{}, all, one, shifted}) {
            const ImportedClip clip = import_smf(r.file, o, "clip");
            const std::vector<Note> expected = reference_notes(r.file, o);
            ASSERT_EQ(clip.notes, expected) << "file " << file_no << ", division " << division;
            EXPECT_EQ(clip.next_id, expected.size() + 1);
            EXPECT_FLOAT_EQ(clip.bpm, file_tempo_bpm(r.file));
        }
    }
}

// Files of many tracks (more than the tick-by-tick merge takes, and just below it) merge as the
// reference does, copies of one track included (equal starts and pitches in many tracks).
TEST(MidiImport, ManyTracksMergeLikeThePlainReference) {
    std::mt19937 rng(31);
    for (const int track_count : {9, 16, 17, 40}) {
        for (int file_no = 0; file_no < 6; ++file_no) {
            std::vector<Bytes> tracks;
            for (int t = 0; t < track_count; ++t) tracks.push_back(random_track(rng, int(rng() % 60)));
            if (file_no % 2 == 0) tracks[track_count / 2] = tracks[1];
            const SmfReadResult r = read_smf(smf(1, file_no % 3 == 0 ? 96 : 7, tracks));
            ASSERT_TRUE(r.ok()) << r.error;
            MidiImportOptions all;
            all.merge_note_tracks = false;
            for (const MidiImportOptions& o : {MidiImportOptions{}, all}) {
                ASSERT_EQ(import_smf(r.file, o, "clip").notes, reference_notes(r.file, o))
                    << track_count << " tracks, file " << file_no;
            }
        }
    }
}

// Chords of more notes than the merge handles at a time (every key on every channel, struck from
// the top down, at the start and after other notes) merge as the reference does.
TEST(MidiImport, HugeChordsMergeLikeThePlainReference) {
    std::mt19937 rng(11);
    Bytes chords;
    for (const std::uint32_t at : {0u, 700u}) {
        for (int i = 0; i < 16 * 88; ++i) {
            put_vlq(chords, i == 0 ? at : 0);
            chords.insert(chords.end(), {std::uint8_t(0x90 | (i % 16)), std::uint8_t(108 - i / 16), 90});
        }
        for (int i = 0; i < 16 * 88; ++i) {
            put_vlq(chords, i == 0 ? 100 : 0);
            chords.insert(chords.end(), {std::uint8_t(0x80 | (i % 16)), std::uint8_t(108 - i / 16), 0});
        }
    }
    const std::vector<Bytes> tracks = {random_track(rng, 400), cat({chords, kEnd}), cat({chords, kEnd})};
    const SmfReadResult r = read_smf(smf(1, 96, tracks));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(import_smf(r.file, {}, "clip").notes, reference_notes(r.file, {}));
}

// The import from bytes checks each event as it pairs it: on damaged files (cut short, a byte
// changed, a length or delta made absurd) it fails exactly when the checking reader does, with its
// message, also when the damage is in a track it does not read for notes; otherwise it gives the
// clip import_smf gives.
TEST(MidiImport, ImportFromBytesAgreesWithTheCheckingReaderOnDamagedFiles) {
    std::mt19937 rng(7);
    int failures = 0, clips = 0;
    for (int file_no = 0; file_no < 400; ++file_no) {
        std::vector<Bytes> tracks;
        const int track_count = 1 + int(rng() % 4);
        for (int t = 0; t < track_count; ++t) tracks.push_back(random_track(rng, int(rng() % 40)));
        Bytes bytes = smf(1, 96, tracks);
        const std::size_t at = 14 + rng() % (bytes.size() - 14);
        switch (file_no % 4) {
            case 0: bytes.resize(at); break;
            case 1: bytes[at] = std::uint8_t(rng()); break;
            case 2: bytes[at] = 0xFF; break;
            default: break;  // undamaged
        }
        const SmfReadResult checked = read_smf(bytes);
        MidiImportOptions last;
        last.track = std::size_t(track_count - 1);
        MidiImportOptions first;
        first.track = 0;
        first.quantize = 24;
        for (const MidiImportOptions& o : {MidiImportOptions{}, first, last}) {
            const MidiImportResult r = import_midi_bytes(bytes, o, "clip");
            ASSERT_EQ(r.ok(), checked.ok()) << "file " << file_no << ": " << r.error << " / " << checked.error;
            if (!checked.ok()) {
                EXPECT_EQ(r.error, "Failed to parse MIDI SMF: " + checked.error) << "file " << file_no;
                ++failures;
            } else {
                EXPECT_EQ(*r.clip, import_smf(checked.file, o, "clip")) << "file " << file_no;
                ++clips;
            }
        }
    }
    // Both kinds of outcome were met, or the comparison above proves little.
    EXPECT_GT(failures, 100);
    EXPECT_GT(clips, 100);
}

// Tracks long enough that room for every note they could hold is not made at once (a long text
// event pads them): the list grows while notes sound, and the notes still match the reference.
TEST(MidiImport, LongTracksGrowTheirRoomAsNotesCome) {
    std::mt19937 rng(5);
    Bytes text = {0x00, 0xFF, 0x01};
    put_vlq(text, 900000);
    text.resize(text.size() + 900000, 'x');
    for (const int events : {0, 10, 30000}) {
        Bytes notes = random_track(rng, events);
        notes.resize(notes.size() - kEnd.size());
        const std::vector<Bytes> tracks = {cat({notes, text, kEnd}), cat({text, notes, kEnd}), random_track(rng, 50)};
        const SmfReadResult r = read_smf(smf(1, 96, tracks));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(import_smf(r.file, {}, "clip").notes, reference_notes(r.file, {})) << events << " events";
        EXPECT_EQ(*import_midi_bytes(smf(1, 96, tracks), {}, "clip").clip, import_smf(r.file, {}, "clip"));
    }
}
