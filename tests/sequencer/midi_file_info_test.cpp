// The summary of a MIDI file: format, resolution, tempo and each track's name and note count, and
// what a file that can't be read or parsed says.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sequencer/midi_file_info.h"
#include "sequencer/smf_builder.h"

using namespace lyrabox;
using namespace smftest;

namespace {

MidiFileInfo describe(const Bytes& bytes, const std::string& path = "x.mid") {
    SmfReadResult r = read_smf(bytes);
    EXPECT_TRUE(r.ok()) << r.error;
    return describe_smf(r.file, path);
}

TEST(MidiInspection, SummaryOfFormatTempoResolutionAndTracks) {
    Bytes first;  // twelve counted notes and a note-on with velocity 0, no name
    for (int i = 0; i < 12; ++i) first = cat({first, beat_note(60)});
    first = cat({first, {0x00, 0x90, 61, 0}, kEnd});
    const Bytes blank_name = cat({name_event("   "), beat_note(62), kEnd});
    const Bytes renamed = cat({name_event(" Bass "), name_event("Lead\xFF"), kEnd});
    const MidiFileInfo info = describe(smf(1, 96, {first, blank_name, renamed}), "dir/A\xFE.mid");
    EXPECT_EQ(info.file_name, "dir/A\xEF\xBF\xBD.mid");  // the whole path, ill-formed bytes replaced
    EXPECT_EQ(info.format_name, "Multi-Track Synchronous (Type 1)");
    EXPECT_EQ(info.ppq, 96u);
    EXPECT_EQ(info.total_notes, 13u);
    EXPECT_EQ(info.tracks, (std::vector<MidiTrackInfo>{
                               {"Track 1", 0, 12}, {"Track 2", 1, 1}, {"Lead\xEF\xBF\xBD", 2, 0}}));

    EXPECT_EQ(describe(smf(0, 480, {kEnd})).format_name, "Single Track (Type 0)");
    EXPECT_EQ(describe(smf(2, 480, {kEnd})).format_name, "Multi-Track Asynchronous (Type 2)");
    EXPECT_EQ(describe(smf(0, 0xE728, {kEnd})).ppq, 480u);  // time-code timing

    const std::pair<std::vector<std::uint32_t>, float> tempos[] = {
        {{631579}, 95.0f}, {{6000000}, 120.0f}, {{120000}, 120.0f}, {{}, 120.0f},
        {{6000000, 631579}, 95.0f},  // 10 BPM is ignored, the next one counts
    };
    for (const auto& [us, bpm] : tempos) {
        Bytes track;
        for (std::uint32_t t : us) track = cat({track, tempo_event(t)});
        EXPECT_FLOAT_EQ(describe(smf(0, 480, {cat({track, kEnd})})).tempo_bpm, bpm);
    }
}

TEST(MidiInspection, ErrorsSayWhatFailed) {
    smftest::TempDir dir;
    const std::string junk = dir.write("junk.mid", {'R', 'I', 'F', 'F', 0, 0, 0, 0});
    EXPECT_EQ(inspect_midi_file(dir.file("missing.mid")).error, "Failed to read file: No such file or directory");
    EXPECT_EQ(inspect_midi_file(junk).error.rfind("Failed to parse MIDI SMF: ", 0), 0u);
    EXPECT_FALSE(inspect_midi_file(junk).ok());
    EXPECT_EQ(inspect_midi_file(dir.path().string()).error, "Failed to read file: Is a directory");
}

}  // namespace
