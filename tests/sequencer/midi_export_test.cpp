/*
 * Exports clips to Standard MIDI File bytes and checks them three ways: against a hand-written hex
 * dump, by parsing them with read_smf, and by importing the saved file again. encode_midi_export
 * builds the bytes in memory, and export_midi_file writes them to a path and returns an empty
 * string on success or the error text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sequencer/midi_export.h"
#include "sequencer/midi_import.h"
#include "sequencer/playlist_builders.h"
#include "sequencer/smf_builder.h"

using namespace lyrabox;
using seqtest::note;

namespace {

// Reads a hex dump with '#' comments.
smftest::Bytes read_hex(const std::string& path) {
    // A dump that can't be opened yields no bytes, which the caller's size assertion catches.
    std::ifstream in(path);
    smftest::Bytes out;
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find() returns npos and substr() keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string w;
        while (words >> w) out.push_back(std::uint8_t(std::stoul(w, nullptr, 16)));
    }
    return out;
}

// Deliberately awkward input: the first note starts after the second, its velocity 200 exceeds
// MIDI's 127, and the third note has zero length.
const std::vector<Note> kIntro = {note(1, 64, 480, 240, 200), note(2, 60, 0, 480, 100), note(3, 67, 960, 0, 90)};

std::uint32_t written_tempo(const smftest::Bytes& file) {
    SmfReadResult r = read_smf(file);
    EXPECT_TRUE(r.ok()) << r.error;
    for (const SmfEvent& e : smf_track_events(r.file, 0)) {
        if (e.tempo_us() != 0) return e.tempo_us();
    }
    return 0;
}

}  // namespace

TEST(MidiExport, MatchesHandWrittenFileByteForByte) {
    const smftest::Bytes expected = read_hex(std::string(LYRABOX_TEST_DATA) + "/sequencer/export_intro.hex");
    // 14 bytes of file header, 8 of track header and 63 of track data.
    ASSERT_EQ(expected.size(), 14u + 8u + 63u);
    EXPECT_EQ(encode_midi_export(kIntro, 122.0f, export_track_name("Intro")), expected);

    smftest::TempDir dir;
    const std::string path = dir.file("dreamer_export.mid");
    EXPECT_EQ(export_midi_file(kIntro, 122.0f, export_track_name("Intro"), path), "");
    EXPECT_EQ(smftest::read_all(path), expected);
}

TEST(MidiExport, EmptyClipHoldsTempoNameAndEnd) {
    const smftest::Bytes file = encode_midi_export({}, 120.0f, "T");
    SmfReadResult r = read_smf(file);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.file.format, 0);
    EXPECT_EQ(r.file.ticks_per_quarter(), 480);
    const std::vector<SmfEvent> events = smf_track_events(r.file, 0);
    // Tempo, then the track name (meta type 0x03), then the end of the track.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].tempo_us(), 500000u);
    EXPECT_EQ(events[1].data1, 0x03);
    EXPECT_TRUE(events[2].is_end_of_track());
}

TEST(MidiExport, TempoValues) {
    // Microseconds per beat are 60,000,000 / BPM, so 122 gives 491803. Zero and negative tempos
    // are written as 120 BPM, and 1 BPM would need 60,000,000, so it is capped at the largest
    // 24-bit value.
    const std::pair<float, std::uint32_t> cases[] = {
        {120.0f, 500000}, {122.0f, 491803}, {0.0f, 500000}, {-5.0f, 500000}, {1.0f, 0xFFFFFF},
    };
    for (const auto& [bpm, us] : cases) EXPECT_EQ(written_tempo(encode_midi_export({}, bpm, "")), us) << bpm;
}

TEST(MidiExport, ReadsBackThroughTheImporter) {
    std::vector<Note> notes;
    for (std::uint64_t i = 0; i < 40; ++i) {
        // Since 7 and 50 share no factor, all 40 pitches differ, so no note cuts another short and
        // the sort below has no ties. Some durations are 0 and velocities run from 0 to beyond
        // 127.
        notes.push_back(note(i + 1, std::uint8_t(40 + (i * 7) % 50), std::uint32_t((i % 13) * 120),
                             std::uint32_t(i % 5 == 0 ? 0 : 10 + i * 17), std::uint8_t(i * 9 % 140)));
    }
    smftest::TempDir dir;
    const std::string path = dir.file("song_export.mid");
    ASSERT_EQ(export_midi_file(notes, 133.3f, "x", path), "");
    const MidiImportResult r = import_midi_file(path);
    ASSERT_TRUE(r.ok()) << r.error;
    // 133.3 BPM isn't a whole number of microseconds per beat, so the importer has to round the
    // tempo to get back to it.
    EXPECT_FLOAT_EQ(r.clip->bpm, 133.3f);
    ASSERT_EQ(r.clip->notes.size(), notes.size());
    std::vector<std::tuple<std::uint32_t, std::uint8_t, std::uint8_t>> want, got;
    for (const Note& n : notes) want.emplace_back(n.start_tick, n.pitch, std::uint8_t(std::clamp<int>(n.velocity, 1, 127)));
    for (const Note& n : r.clip->notes) {
        got.emplace_back(n.start_tick, n.pitch, n.velocity);
        // Lengths are only checked against the importer's minimum of 30 ticks, because zero-length
        // notes come back longer.
        EXPECT_GE(n.duration_tick, 30u);
    }
    std::sort(want.begin(), want.end(), [](auto& a, auto& b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
    });
    EXPECT_EQ(got, want);
}

TEST(MidiExport, UnwritablePathGivesError) {
    smftest::TempDir dir;
    const std::string err = export_midi_file(kIntro, 120.0f, "x", dir.file("no/such/dir.mid"));
    EXPECT_EQ(err, "Failed to create MIDI file: No such file or directory");
}
