/*
 * Drives a LiveKeyRouter with presses and releases and compares the text log its RecordingSink
 * collects. A press names the instrument kind but a release names only the key, so the router must
 * remember where each sounding key went.
 */
#include <gtest/gtest.h>

#include "sequencer/live_keys.h"
#include "sequencer/recording_sink.h"

using namespace lyrabox;
using seqtest::RecordingSink;
using Log = std::vector<std::string>;

// A key released after the view changed is released where it started.
TEST(LiveKeys, ReleaseGoesWhereTheKeyStarted) {
    LiveKeyRouter keys;
    RecordingSink sink;
    keys.note_on(60, 90, 13, sink);                          // piano
    keys.note_on(62, 80, std::uint8_t(StudioKind::Riffer), sink);
    keys.note_on(64, 70, 17, sink);                          // flute
    keys.note_on(66, 70, 14, sink);                          // darbuka: no held note
    EXPECT_EQ(keys.note_off(62, sink), std::uint8_t(StudioKind::Riffer));
    EXPECT_EQ(keys.note_off(66, sink), std::nullopt);
    EXPECT_EQ(keys.note_off(99, sink), std::nullopt);
    // Only 60 and 64 are still held here: 62 has been released, and 66 never counted as held.
    keys.release_all(sink);
    EXPECT_EQ(sink.take(), (Log{"PianoOn 60 90", "StudioOn Riffer 62 80", "FluteOn 64 70", "StudioOff Riffer 62",
                                "PianoOff 60", "FluteOff 64"}));
    EXPECT_EQ(keys.held_kind(60), std::nullopt);
}

TEST(LiveKeys, PressingAHeldKeyAgainReleasesItFirst) {
    LiveKeyRouter keys;
    RecordingSink sink;
    keys.note_on(60, 90, 16, sink);  // clarinet
    // Without the clarinet's release first, its note would hang, since the later note_off reaches
    // only the newer instrument.
    keys.note_on(60, 50, 15, sink);  // now Solar 42
    keys.note_off(60, sink);
    EXPECT_EQ(sink.take(), (Log{"ClarinetOn 60 90", "ClarinetOff 60", "Solar42On 60 50", "Solar42Off 60"}));
}
