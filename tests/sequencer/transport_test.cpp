/*
 * Checks the Sequencer's state changes outside of tick: starting and stopping previews, stopping
 * the transport, recording live keys and loading a clip. Tests set fields such as position and
 * active_notes by hand, so time moves only when a test says so. Live presses are held until a key
 * release or stop turns them into notes of the working clip, and the RecordingSink log shows what
 * was sent meanwhile.
 */
#include <gtest/gtest.h>

#include "sequencer/recording_sink.h"
#include "sequencer/sequencer.h"

using namespace lyrabox;
using seqtest::RecordingSink;
using Log = std::vector<std::string>;

namespace {

// Instrument kinds share one number range with the studio kinds below, so a single byte can name
// either in a preview or a sounding note.
constexpr std::uint8_t kPiano = 13, kDarbuka = 14, kFlute = 17;
constexpr std::uint8_t kFluxa = 0, kSazra = 11;

ActiveNote sounding(std::uint8_t kind, std::uint8_t key) { return ActiveNote{kind, key, key, kPreviewSource}; }

Sequencer empty_clip_sequencer() {
    Sequencer s;
    s.pattern.notes.clear();
    // The start clip is not empty, so both its notes and its id counter are reset to make recorded
    // notes and ids predictable.
    s.pattern.next_id = 1;
    return s;
}

}  // namespace

TEST(Transport, StartValues) {
    Sequencer s;
    EXPECT_EQ(s.pattern.name, "Brenvik - Dreamer");
    EXPECT_EQ(s.pattern.notes.size(), 144u);
    EXPECT_EQ(s.bpm, 122.0f);
    EXPECT_EQ(s.pattern_length, 30680u);  // the clip is longer than 15360
    EXPECT_EQ(s.last_beat, -1);
    EXPECT_TRUE(s.loop_enabled);
    EXPECT_FALSE(s.running || s.playing || s.recording || s.metronome_enabled);
    EXPECT_EQ(s.metronome_volume, 0.8f);
    EXPECT_EQ(s.editor_kind, kPiano);
}

TEST(Transport, AllNotesOffSendsOneNoteOffPerKind) {
    Sequencer s;
    RecordingSink sink;
    s.all_notes_off(sink);
    EXPECT_TRUE(sink.log.empty());
    // Six notes but five note-offs: the darbuka entry is removed from the list without sending
    // anything.
    s.active_notes = {sounding(kPiano, 60), sounding(kDarbuka, 1), sounding(15, 61), sounding(16, 62),
                      sounding(kFlute, 63), sounding(kSazra, 64)};
    s.all_notes_off(sink);
    EXPECT_TRUE(s.active_notes.empty());
    EXPECT_EQ(sink.take(), (Log{"PianoOff 60", "Solar42Off 61", "ClarinetOff 62", "FluteOff 63", "StudioOff Sazra 64"}));
}

TEST(Transport, PreviewSetAndRunningFlag) {
    Sequencer s;
    RecordingSink sink;
    s.start_preview(kFluxa);
    s.start_preview(kFluxa);
    EXPECT_EQ(s.preview_kinds.size(), 1u);
    EXPECT_TRUE(s.running && s.is_previewing(kFluxa) && !s.is_previewing(kSazra));
    s.active_notes = {sounding(kFluxa, 50), sounding(kSazra, 51), sounding(kPiano, 52)};
    // The result tells whether the transport still runs. With Fluxa stopped, no preview and no
    // playback are left, so it is false; the Sazra note stays in the list because only the given
    // kind is silenced.
    EXPECT_FALSE(s.stop_preview(kFluxa, sink));  // only that studio's notes
    EXPECT_EQ(sink.take(), (Log{"StudioOff Fluxa 50"}));
    EXPECT_FALSE(s.stop_preview(kPiano, sink));  // not previewed: still silenced
    EXPECT_EQ(sink.take(), (Log{"PianoOff 52"}));
    ASSERT_EQ(s.active_notes.size(), 1u);
    s.playing = true;
    EXPECT_TRUE(s.stop_preview(kSazra, sink));  // playing keeps the transport running
}

TEST(Transport, StopRewindsSilencesAndEndsRecording) {
    Sequencer s = empty_clip_sequencer();
    RecordingSink sink;
    s.playing = true;
    s.running = true;
    s.set_recording(true);
    s.position = 1000.0f;
    s.live_note_on(60, 90, sink);
    s.live_note_on(64, 0, sink);
    // Both keys are still down when stop is called, so stop itself has to finish their notes, 50
    // ticks after the press. It uses a minimum of 120 ticks, while an ordinary key release uses
    // 60.
    s.position = 1050.0f;
    s.last_beat = 2;
    // This stands for a note started by playback. It gets its own note-off, while the two live
    // keys are covered by the closing AllNotesOff.
    s.active_notes = {sounding(kPiano, 70)};
    sink.log.clear();
    s.stop(sink);
    EXPECT_EQ(sink.take(), (Log{"PianoOff 70", "AllNotesOff"}));
    ASSERT_EQ(s.pattern.notes.size(), 2u);
    EXPECT_EQ(s.pattern.notes[0].duration_tick, 120u);  // held 50 ticks, raised to 120
    EXPECT_EQ(s.pattern.notes[1].velocity, 1u);
    EXPECT_EQ(s.pattern_length, 7680u);
    EXPECT_FALSE(s.running || s.playing || s.recording);
    EXPECT_TRUE(s.preview_kinds.empty());
    EXPECT_EQ(s.position, 0.0f);
    EXPECT_EQ(s.last_beat, -1);

    // Not recording: the clip and its length stay.
    s.pattern_length = 99;
    s.stop(sink);
    EXPECT_EQ(s.pattern.notes.size(), 2u);
    EXPECT_EQ(s.pattern_length, 99u);
}

TEST(Recording, NoteLengthsKeysAndIds) {
    struct Press {
        std::uint8_t key;
        float down, up;
    };
    // Pitches are stored within 21 to 108, the range of an 88-key piano, while the sink gets the
    // key as played: 110 sounds as 110 and is stored as 108. A release at 20 after a press at 7000
    // would give a negative length, so the minimum of 60 is used.
    struct Case {
        const char* what;
        Press press;
        std::uint8_t pitch;
        std::uint32_t start, length;
    } cases[] = {
        {"10 ticks", {60, 1000, 1010}, 60, 1000, 60},
        {"long", {61, 1000, 1500}, 61, 1000, 500},
        {"released after a wrap", {62, 7000, 20}, 62, 7000, 60},
        {"key above the range", {110, 0, 480}, 108, 0, 480},
        {"key below the range", {15, 0, 480}, 21, 0, 480},
    };
    for (const Case& c : cases) {
        Sequencer s = empty_clip_sequencer();
        RecordingSink sink;
        s.set_recording(true);
        s.position = c.press.down;
        s.live_note_on(c.press.key, 100, sink);
        s.position = c.press.up;
        s.live_note_off(c.press.key, sink);
        ASSERT_EQ(s.pattern.notes.size(), 1u) << c.what;
        const Note& n = s.pattern.notes[0];
        EXPECT_EQ(n.pitch, c.pitch) << c.what;
        EXPECT_EQ(n.start_tick, c.start) << c.what;
        EXPECT_EQ(n.duration_tick, c.length) << c.what;
        EXPECT_EQ(sink.take(), (Log{"PianoOn " + std::to_string(c.press.key) + " 100",
                                    "PianoOff " + std::to_string(c.press.key)}));
    }
}

TEST(Recording, ConsecutiveIdsAndPatternLength) {
    Sequencer s = empty_clip_sequencer();
    s.pattern.next_id = 7;
    RecordingSink sink;
    s.set_recording(true);
    EXPECT_TRUE(s.running && s.is_previewing(kPiano));
    s.position = 1000;
    s.live_note_on(60, 80, sink);
    s.position = 2000;
    s.live_note_off(60, sink);
    // The length doesn't drop below 7680 while recording; the second note, ending at 9000, extends
    // it.
    EXPECT_EQ(s.pattern_length, 7680u);  // a note ending at 2000
    s.position = 8000;
    s.live_note_on(62, 80, sink);
    s.position = 9000;
    s.live_note_off(62, sink);
    EXPECT_EQ(s.pattern_length, 9000u);
    ASSERT_EQ(s.pattern.notes.size(), 2u);
    EXPECT_EQ(s.pattern.notes[0].id, 7u);
    EXPECT_EQ(s.pattern.notes[1].id, 8u);
    EXPECT_EQ(s.pattern.next_id, 9u);
}

TEST(Recording, NoteOffWhileNotArmedAddsNothing) {
    Sequencer s = empty_clip_sequencer();
    RecordingSink sink;
    // Setting the field directly skips set_recording, which would also arm the held notes. The
    // release still sends its note-off and recomputes the length, raising 1 to 7680.
    s.recording = true;  // armed is clear
    s.pattern_length = 1;
    s.live_note_off(60, sink);
    EXPECT_EQ(sink.take(), (Log{"PianoOff 60"}));
    EXPECT_TRUE(s.pattern.notes.empty());
    EXPECT_EQ(s.pattern_length, 7680u);
}

TEST(Recording, HeldNoteHelpers) {
    HeldNotes held;
    EXPECT_EQ(hold_note(held, 60, 10, 90), std::nullopt);
    EXPECT_EQ(hold_note(held, 60, 20, 80), (HeldNote{10, 90}));  // a second press replaces the first
    EXPECT_EQ(take_held_note(held, 60), (HeldNote{20, 80}));
    EXPECT_EQ(take_held_note(held, 60), std::nullopt);
    NoteClip clip;
    hold_note(held, 61, 0, 50);
    flush_held_notes(held, 500, clip);  // not armed: nothing happens
    EXPECT_TRUE(clip.notes.empty());
    // The key stays held, so flushing while not armed loses nothing.
    EXPECT_EQ(held.keys.size(), 1u);
    EXPECT_EQ(fold_into_loop(4000, 3840), 160u);
    // A loop length of 0 returns the tick unchanged, which avoids a division by zero.
    EXPECT_EQ(fold_into_loop(100, 0), 100u);
}

TEST(Transport, LoadingAClipStopsAndTakesItsTempoInRange) {
    Sequencer s;
    RecordingSink sink;
    s.playing = s.running = true;
    s.position = 500.0f;
    // Tempos are limited to 50 to 220 BPM. Only the first pass starts from a running transport;
    // the later ones load into a stopped one.
    const std::pair<float, float> tempos[] = {{130.0f, 130.0f}, {20.0f, 50.0f}, {400.0f, 220.0f}};
    for (const auto& [given, taken] : tempos) {
        ImportedClip clip{"Imported", {}, 1, given};
        Note n;
        n.id = 1;
        n.start_tick = 960;
        n.duration_tick = 100;
        clip.notes = {n};
        clip.next_id = 2;
        s.load_clip(clip, sink);
        EXPECT_EQ(s.bpm, taken);
        EXPECT_EQ(s.pattern, clip.to_note_clip());
        // The note ends at 960 + 100 = 1060, and loading doesn't apply the 7680 minimum used in
        // recording.
        EXPECT_EQ(s.pattern_length, 1060u);  // the clip's own length
        EXPECT_FALSE(s.running);
        EXPECT_EQ(s.position, 0.0f);
    }
}
