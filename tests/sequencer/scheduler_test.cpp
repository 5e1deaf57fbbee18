/*
 * Drives a Sequencer frame by frame and checks the commands it sends to a RecordingSink, logged as
 * text such as "PianoOn 60 100". Tests set up a Project or a working clip, move the playhead with
 * step, run or a direct tick call, then compare the log or the returned drum hits with a
 * hand-worked list. The bool given to tick picks song mode (tracks and clips) or pattern mode
 * (previewed kinds). Reading the log with take also discards entries its filter leaves out.
 */
#include <gtest/gtest.h>

#include "sequencer/playlist_builders.h"
#include "sequencer/recording_sink.h"
#include "sequencer/sequencer.h"

using namespace lyrabox;
using seqtest::clip;
using seqtest::note;
using seqtest::RecordingSink;
using seqtest::track;
using Log = std::vector<std::string>;

namespace {

// A sequencer at 120 BPM (960 ticks per second), running, with an empty working clip.
Sequencer running_sequencer() {
    Sequencer s;
    // A new Sequencer starts with a built-in clip of 144 notes, which would sound in pattern mode.
    s.pattern.notes.clear();
    s.bpm = 120.0f;
    s.playing = true;
    s.running = true;
    return s;
}

// One frame that advances the playhead by exactly `ticks` (the fraction is dropped first).
std::vector<FiredHit> step(Sequencer& s, std::uint32_t ticks, bool song, const Project& p, RecordingSink& sink,
                           DarbukaPreview d = {}, const StudioPatterns& studio = {}) {
    // Each frame leaves a quarter tick behind. Without this truncation four frames would add a
    // whole tick and the expected positions would drift.
    s.position = float(as_tick(s.position));
    const float rate = s.bpm / 60.0f * 480.0f;
    // The extra quarter tick keeps float rounding from leaving the playhead just under a whole
    // tick. At 120 BPM, 96 ticks become 96.25 / 960 seconds.
    return s.tick((float(ticks) + 0.25f) / rate, song, p, d, studio, sink);
}

// Runs frames of `ticks` until the playhead reaches `until` (without wrapping) and returns the log.
Log run(Sequencer& s, std::uint32_t ticks, std::uint32_t frames, bool song, const Project& p, RecordingSink& sink,
        std::initializer_list<const char*> keep) {
    for (std::uint32_t i = 0; i < frames; ++i) step(s, ticks, song, p, sink);
    return sink.take(keep);
}

}  // namespace

TEST(Scheduler, IdleTransportDoesNothing) {
    Sequencer s = running_sequencer();
    // playing stays true, so this shows that clearing running is enough to stop time, hits and
    // even the tempo command.
    s.running = false;
    RecordingSink sink;
    Project p;
    EXPECT_TRUE(s.tick(0.1f, true, p, {}, {}, sink).empty());
    EXPECT_EQ(s.position, 0.0f);
    EXPECT_TRUE(sink.log.empty());
}

TEST(Scheduler, AdvanceAndTempoChange) {
    Sequencer s = running_sequencer();
    RecordingSink sink;
    Project p;
    s.tick(0.1f, true, p, {}, {}, sink);
    EXPECT_EQ(as_tick(s.position), 96u);  // 120 BPM, 0.1 s
    EXPECT_EQ(sink.take({"Tempo"}), (Log{"Tempo 120"}));
    // 60 BPM is 480 ticks a second, so 0.1 s adds 48 to the 96 ticks already covered; the old
    // position isn't rescaled.
    s.bpm = 60.0f;
    s.tick(0.1f, true, p, {}, {}, sink);
    EXPECT_EQ(as_tick(s.position), 144u);
    EXPECT_EQ(sink.take({"Tempo"}), (Log{"Tempo 60"}));
}

TEST(Scheduler, LoopWrapSilencesThenClicksBeatZero) {
    Sequencer s = running_sequencer();
    s.playing = false;
    s.start_preview(13);
    // The note would last until 8000, past the loop end at 7680, so it is still sounding when the
    // playhead wraps.
    s.pattern.notes = {note(1, 60, 7000, 1000)};
    s.pattern_length = 7680;
    s.metronome_enabled = true;
    s.position = 6999.0f;
    RecordingSink sink;
    Project p;
    step(s, 96, false, p, sink);
    EXPECT_EQ(sink.take({"PianoOn"}), (Log{"PianoOn 60 100"}));
    s.position = 7650.0f;
    step(s, 96, false, p, sink);
    EXPECT_EQ(as_tick(s.position), 66u);
    EXPECT_EQ(sink.take(), (Log{"PianoOff 60", "Click 0.8 accent"}));
}

TEST(Scheduler, LoopOffRunsPastTheEndWithoutSkippingClicks) {
    Sequencer s = running_sequencer();
    s.loop_enabled = false;
    s.metronome_enabled = true;
    // The first frame reaches 15420 and would wrap if looping were on. Beat 32 starts at 32 * 480
    // = 15360 and opens a bar of four, hence the accent; beat 34 at 16320 is not reached.
    s.position = 15300.0f;
    RecordingSink sink;
    Project p;  // empty arrangement: the end is 15360
    const Log clicks = run(s, 120, 8, true, p, sink, {"Click"});
    EXPECT_EQ(as_tick(s.position), 16260u);
    EXPECT_EQ(clicks, (Log{"Click 0.8 accent", "Click 0.8"}));  // beats 32 and 33
}

TEST(Scheduler, EmptyArrangementLoopsAt15360) {
    Sequencer s = running_sequencer();
    s.position = 15300.0f;
    RecordingSink sink;
    Project p;
    step(s, 100, true, p, sink);
    EXPECT_EQ(as_tick(s.position), 40u);
}

TEST(Scheduler, MetronomeClicksEveryBeatAccentingBars) {
    Sequencer s = running_sequencer();
    s.metronome_enabled = true;
    s.metronome_volume = 0.5f;
    RecordingSink sink;
    Project p;
    // Three frames make one beat, yet each beat clicks once, in the frame that reaches it. The
    // last frame ends exactly on beat 5 at tick 2400, which counts as reached. Beats 0 and 4 open
    // bars.
    const Log clicks = run(s, 160, 15, true, p, sink, {"Click"});  // ticks 0..2400
    EXPECT_EQ(clicks, (Log{"Click 0.5 accent", "Click 0.5", "Click 0.5", "Click 0.5", "Click 0.5 accent", "Click 0.5"}));
}

// A one-note pattern (tick 0, 480 long) in a 1920-tick clip, by play style.
TEST(Scheduler, PianoClipRepeatsByPlayStyle) {
    struct Case {
        PlayStyle style;
        std::uint32_t note_len;
        int plays;
    } cases[] = {
        {PlayStyle::Loop, 480, 4},
        {PlayStyle::PlayOnce, 480, 1},
        {PlayStyle::Loop, 300, 4},  // a pattern ending at 300 still repeats every 480
    };
    for (const Case& c : cases) {
        Sequencer s = running_sequencer();
        Project p;
        p.tracks = {track(1, TrackInstrument::piano())};
        p.tracks[0].play_style = c.style;
        // The second clip has no pattern to play. It moves the end of the arrangement to 3100;
        // without it the song would wrap at 1920 and the 2400-tick run would play the first note
        // again.
        p.clips = {clip(10, 1, 0, 1920, "pat_piano_1"), clip(11, 1, 3000, 100, "none")};
        p.piano_patterns["pat_piano_1"].notes = {note(1, 60, 0, c.note_len)};
        RecordingSink sink;
        const Log log = run(s, 60, 40, true, p, sink, {"PianoOn", "PianoOff"});  // 0..2400
        Log expected;
        // Loop starts the note at 0, 480, 960 and 1440. Repeating the shorter pattern every 300
        // ticks would give seven starts instead of four.
        for (int i = 0; i < c.plays; ++i) expected.insert(expected.end(), {"PianoOn 60 100", "PianoOff 60"});
        EXPECT_EQ(log, expected) << int(c.style) << " " << c.note_len;
    }
}

TEST(Scheduler, LoopingClipStopsEachRepetitionAtItsEnd) {
    Sequencer s = running_sequencer();
    Project p;
    p.tracks = {track(1, TrackInstrument::piano())};
    p.clips = {clip(10, 1, 0, 960, "pat"), clip(11, 1, 5000, 10, "x")};
    p.piano_patterns["pat"].notes = {note(1, 60, 0, 480)};
    RecordingSink sink;
    step(s, 100, true, p, sink);
    EXPECT_EQ(sink.take({"Piano"}), (Log{"PianoOn 60 100"}));
    // The note fills its whole repetition, so the next copy is due as the old one ends. The
    // release has to go out first, or it would silence the new note on the same key.
    s.position = 470.0f;
    step(s, 20, true, p, sink);  // 490: left the first repetition, entered the second
    EXPECT_EQ(sink.take({"Piano"}), (Log{"PianoOff 60", "PianoOn 60 100"}));
    s.position = 950.0f;
    step(s, 20, true, p, sink);  // past the clip's end
    EXPECT_EQ(sink.take({"Piano"}), (Log{"PianoOff 60"}));
}

TEST(Scheduler, VelocityScaledByTrackVolume) {
    // Velocity 100 is multiplied by the volume: 1.5 gives 150, capped at 127, the highest MIDI
    // velocity. Volume 0 gives 1, since a MIDI note-on with velocity 0 would read as a note-off.
    const std::pair<float, const char*> cases[] = {{1.5f, "PianoOn 60 127"}, {0.0f, "PianoOn 60 1"}, {0.5f, "PianoOn 60 50"}};
    for (const auto& [volume, expected] : cases) {
        Sequencer s = running_sequencer();
        Project p;
        p.tracks = {track(1, TrackInstrument::piano())};
        p.tracks[0].volume = volume;
        p.clips = {clip(10, 1, 0, 1920, "pat")};
        p.piano_patterns["pat"].notes = {note(1, 60, 0, 480, 100)};
        RecordingSink sink;
        step(s, 50, true, p, sink);
        EXPECT_EQ(sink.take({"PianoOn"}), (Log{expected}));
    }
}

// Which command each pattern kind plays through, by track type.
TEST(Scheduler, EachPatternKindPlaysOnItsInstrument) {
    struct Case {
        TrackInstrument type;
        // Names the Project map that gets the pattern. Map and track type decide the instrument
        // together: a clarinet pattern stays a clarinet on a piano track, but a piano pattern on a
        // Solar42 track plays through Solar42. A studio pattern on a piano track uses Zororu.
        const char* map;
        Log expected;
    } cases[] = {
        {TrackInstrument::piano(), "piano", {"PianoOn 60 100", "PianoOff 60"}},
        {TrackInstrument::solar42(), "piano", {"Solar42On 60 100", "Solar42Off 60"}},
        {TrackInstrument::piano(), "clarinet", {"ClarinetOn 60 100", "ClarinetOff 60"}},
        {TrackInstrument::flute(), "flute", {"FluteOn 60 100", "FluteOff 60"}},
        {TrackInstrument::studio(StudioKind::Sazra), "studio", {"StudioOn Sazra 60 100", "StudioOff Sazra 60"}},
        {TrackInstrument::piano(), "studio", {"StudioOn Zororu 60 100", "StudioOff Zororu 60"}},
        {TrackInstrument::solar42(), "solar42", {"Solar42On 60 100", "Solar42Off 60"}},
        {TrackInstrument::piano(), "solar42", {"Solar42On 60 100", "Solar42Off 60"}},  // as a clarinet one would
    };
    for (const Case& c : cases) {
        Sequencer s = running_sequencer();
        Project p;
        p.tracks = {track(1, c.type)};
        p.clips = {clip(10, 1, 0, 1920, "pat")};
        const std::string map = c.map;
        NoteClip pat;
        pat.notes = {note(1, 60, 100, 200)};
        if (map == "piano") p.piano_patterns["pat"] = pat;
        if (map == "clarinet") p.clarinet_patterns["pat"] = pat;
        if (map == "flute") p.flute_patterns["pat"] = pat;
        if (map == "studio") p.studio_patterns["pat"] = pat;
        if (map == "solar42") p.solar42_patterns["pat"] = pat;
        RecordingSink sink;
        const Log log = run(s, 50, 10, true, p, sink, {"Piano", "Solar42On", "Solar42Off", "Clarinet", "Flute", "Studio"});
        EXPECT_EQ(log, c.expected) << c.map << " on " << int(c.type.code());
    }
}

TEST(Scheduler, DarbukaClipRepeatsAndStopsAtClipEnd) {
    Sequencer s = running_sequencer();
    Project p;
    p.tracks = {track(1, TrackInstrument::darbuka())};
    p.tracks[0].play_style = PlayStyle::PlayOnce;  // darbuka repeats whatever the style
    // The clip at 8000 keeps the song from looping within the 5000 ticks played.
    p.clips = {clip(10, 1, 0, 4000, "drum"), clip(11, 1, 8000, 10, "x")};
    DarbukaPattern d;
    d.length_ticks = 1920;
    d.darbuka_type = DarbukaType::ClayCeramic;
    DarbukaHitEvent doum{1, DarbukaStroke::Doum, 0, 100}, tek{2, DarbukaStroke::Tek, 480, 90}, ka{3, DarbukaStroke::Ka, 1000, 80};
    d.hits = {doum, tek, ka};
    p.darbuka_patterns["drum"] = d;
    RecordingSink sink;
    std::vector<FiredHit> fired;
    for (int i = 0; i < 50; ++i) {
        for (const FiredHit& h : step(s, 100, true, p, sink)) fired.push_back(h);
    }
    // Three passes; the third (from 3840) only has its hit at 3840 before the clip ends at 4000.
    EXPECT_EQ(fired, (std::vector<FiredHit>{{0, 100}, {1, 90}, {2, 80}, {0, 100}, {1, 90}, {2, 80}, {0, 100}}));
    EXPECT_EQ(sink.take({"Hit"}).front(), "Hit 26 100 0 2");
}

TEST(Scheduler, MuteAndSolo) {
    struct Case {
        bool mute_a, solo_b;
        Log expected;
    } cases[] = {
        {false, false, {"Mix 1 1 0", "PianoOn 60 100", "Mix 2 1 0", "PianoOn 64 100"}},
        {true, false, {"Mix 2 1 0", "PianoOn 64 100"}},
        {false, true, {"Mix 2 1 0", "PianoOn 64 100"}},
    };
    for (const Case& c : cases) {
        Sequencer s = running_sequencer();
        Project p;
        p.tracks = {track(1, TrackInstrument::piano()), track(2, TrackInstrument::piano())};
        p.tracks[0].muted = c.mute_a;
        p.tracks[1].solo = c.solo_b;
        p.clips = {clip(10, 1, 0, 1920, "a"), clip(11, 2, 0, 1920, "b")};
        p.piano_patterns["a"].notes = {note(1, 60, 0, 480)};
        p.piano_patterns["b"].notes = {note(1, 64, 0, 480)};
        RecordingSink sink;
        step(s, 50, true, p, sink);
        // Solo on track 2 silences track 1 although it isn't muted. A silent track sends no Mix
        // either; a sounding one sends Mix before its notes, so the level is set when they start.
        EXPECT_EQ(sink.take({"Mix", "Piano"}), c.expected);
    }
}

// Muting a track releases the notes it was sounding.
TEST(Scheduler, MutingReleasesSoundingNotes) {
    Sequencer s = running_sequencer();
    Project p;
    p.tracks = {track(1, TrackInstrument::studio(StudioKind::Fluxa))};
    p.clips = {clip(10, 1, 0, 1920, "st")};
    p.studio_patterns["st"].notes = {note(1, 50, 0, 1900)};
    RecordingSink sink;
    step(s, 50, true, p, sink);
    EXPECT_EQ(sink.take({"Studio"}), (Log{"StudioOn Fluxa 50 100"}));
    // The note would last until 1900 and this frame ends at 100, so the note-off can only come
    // from the mute.
    p.tracks[0].muted = true;
    step(s, 50, true, p, sink);
    EXPECT_EQ(sink.take({"Studio", "Mix"}), (Log{"StudioOff Fluxa 50"}));
    EXPECT_TRUE(s.active_notes.empty());
}

// The same pattern on two tracks, and two patterns with the same note ids, all sound.
TEST(Scheduler, NotesOfDifferentClipsNeverSwallowEachOther) {
    Sequencer s = running_sequencer();
    Project p;
    p.tracks = {track(1, TrackInstrument::piano()), track(2, TrackInstrument::piano())};
    // Two clips share pattern "a" on different tracks, and two clips on track 2 hold notes with
    // equal id and key. Telling notes apart by pattern, track or note id alone would merge some of
    // them.
    p.clips = {clip(10, 1, 0, 1920, "a"), clip(11, 2, 0, 1920, "a"), clip(12, 2, 0, 1920, "b")};
    p.piano_patterns["a"].notes = {note(1, 60, 0, 480)};
    p.piano_patterns["b"].notes = {note(1, 60, 0, 240)};  // same id and key as "a"
    RecordingSink sink;
    step(s, 50, true, p, sink);
    EXPECT_EQ(sink.take({"Piano"}), (Log{"PianoOn 60 100", "PianoOn 60 100", "PianoOn 60 100"}));
    s.position = 300.0f;
    step(s, 50, true, p, sink);
    EXPECT_EQ(sink.take({"Piano"}), (Log{"PianoOff 60"}));  // only the short one ended
    // All three notes use key 60, so the number of entries left shows that both 480-tick notes are
    // still held at 350.
    EXPECT_EQ(s.active_notes.size(), 2u);
}

TEST(Scheduler, NoteShorterThanAFrameTriggersOnce) {
    Sequencer s = running_sequencer();
    Project p;
    p.tracks = {track(1, TrackInstrument::piano())};
    p.clips = {clip(10, 1, 0, 1920, "a")};
    // Tick 100 is both the end of the first frame and the start of the second, so it must count
    // for just one of them or the note would sound twice. Note 2 has no length and still gets an
    // on and an off. The pattern repeats at 480, bringing note 1 back at 580, after the run ends
    // at 500.
    p.piano_patterns["a"].notes = {note(1, 60, 100, 10), note(2, 62, 200, 0)};
    RecordingSink sink;
    // Frames end exactly on the notes' starts.
    const Log log = run(s, 100, 5, true, p, sink, {"Piano"});
    EXPECT_EQ(log, (Log{"PianoOn 60 100", "PianoOff 60", "PianoOn 62 100", "PianoOff 62"}));
    EXPECT_TRUE(s.active_notes.empty());
}

TEST(Scheduler, LoopWrapSilencesSolar42TrackWithItsOwnNoteOff) {
    Sequencer s = running_sequencer();
    Project p;
    p.tracks = {track(1, TrackInstrument::solar42())};
    p.clips = {clip(10, 1, 0, 1920, "a")};
    // The note would end at 2200, beyond the arrangement. It is a piano pattern played through
    // Solar42, so a PianoOff at the wrap would leave it hanging.
    p.piano_patterns["a"].notes = {note(1, 48, 1800, 400)};
    RecordingSink sink;
    s.position = 1790.0f;
    step(s, 20, true, p, sink);
    EXPECT_EQ(sink.take({"Solar42"}), (Log{"Solar42On 48 100"}));
    step(s, 200, true, p, sink);  // the arrangement ends at 1920
    EXPECT_EQ(sink.take({"Solar42"}).front(), "Solar42Off 48");
}

TEST(Scheduler, GlobalAndTrackEffects) {
    TrackFxInstance echo;
    echo.name = "Echo";
    echo.is_active = true;
    TrackFxInstance off = echo;
    off.name = "Off";
    off.is_active = false;
    TrackFxInstance verb = echo;
    verb.name = "Verb";
    Project p;
    p.global_fx = verb;
    p.fx_patterns = {{"fx_echo", echo}, {"fx_off", off}};
    p.tracks = {track(1, TrackInstrument::piano(), "Lead"), track(2, TrackInstrument::piano(), "MASTER bus")};
    // Two effect clips start together on track 2. The inactive one is listed first and must be
    // passed over, not taken as "no effect", for Echo to be found.
    p.clips = {clip(10, 1, 0, 960, "fx_echo"), clip(11, 2, 480, 960, "fx_off"), clip(12, 2, 480, 960, "fx_echo")};
    Sequencer s = running_sequencer();
    RecordingSink sink;
    step(s, 100, true, p, sink);
    EXPECT_EQ(sink.take({"GlobalFx", "TrackFx"}), (Log{"GlobalFx Verb", "TrackFx 1 Echo", "TrackFx 2 none"}));
    s.position = 500.0f;
    step(s, 100, true, p, sink);  // under the master track's active effect clip
    EXPECT_EQ(sink.take({"GlobalFx", "TrackFx"}), (Log{"GlobalFx Echo", "TrackFx 1 Echo", "TrackFx 2 Echo"}));
    p.tracks[0].active_fx = off;  // inactive: the clip's effect still applies
    // An active effect set on the track itself wins over the clip, so track 2 changes to Verb
    // while its Echo clip still covers the playhead.
    p.tracks[1].active_fx = verb;
    step(s, 100, true, p, sink);
    EXPECT_EQ(sink.take({"TrackFx"}), (Log{"TrackFx 1 Echo", "TrackFx 2 Verb"}));
}

TEST(Scheduler, EffectsOfMutedOrDeletedTracksAreTakenOutOfTheMix) {
    TrackFxInstance brake;
    brake.name = "Brake";
    brake.is_active = true;
    Project p;
    p.tracks = {track(1, TrackInstrument::piano(), "A"), track(2, TrackInstrument::piano(), "B")};
    p.tracks[0].active_fx = brake;
    p.tracks[1].active_fx = brake;
    Sequencer s = running_sequencer();
    RecordingSink sink;
    step(s, 100, true, p, sink);
    EXPECT_EQ(sink.take({"TrackFx"}), (Log{"TrackFx 1 Brake", "TrackFx 2 Brake"}));
    p.tracks[0].muted = true;
    // An audible track sends its effect every frame, but a newly muted one sends "none" once. This
    // takes a memory, kept between frames, of which tracks had an effect in the mix.
    step(s, 100, true, p, sink);
    EXPECT_EQ(sink.take({"TrackFx"}), (Log{"TrackFx 1 none", "TrackFx 2 Brake"}));
    step(s, 100, true, p, sink);  // taken out once
    EXPECT_EQ(sink.take({"TrackFx"}), (Log{"TrackFx 2 Brake"}));
    // The project no longer lists track 2, so its "none" can only come from what the sequencer
    // remembers of earlier frames.
    p.tracks.erase(p.tracks.begin() + 1);  // track 2 deleted
    step(s, 100, true, p, sink);
    EXPECT_EQ(sink.take({"TrackFx"}), (Log{"TrackFx 2 none"}));
    p.tracks[0].muted = false;
    step(s, 100, true, p, sink);
    EXPECT_EQ(sink.take({"TrackFx"}), (Log{"TrackFx 1 Brake"}));
}

TEST(Scheduler, InstrumentParametersByName) {
    struct Case {
        TrackInstrument type;
        // Spellings vary in case, underscores and extra words. The name is looked up for the
        // track's own instrument, so "Lid Angle" works on a piano while "lid" on a darbuka sends
        // nothing.
        const char* name;
        const char* expected;  // empty: nothing sent
    } cases[] = {
        {TrackInstrument::piano(), "Lid Angle", "Lid 0.7"},
        {TrackInstrument::piano(), "string_reso", "StringResonance 0.7"},
        {TrackInstrument::piano(), "Hall Reverb", "AcousticReverb 0.7"},
        {TrackInstrument::piano(), "brightness", ""},
        {TrackInstrument::solar42(), "pitch", "Solar42PitchMix 0.7 0.5"},
        {TrackInstrument::solar42(), "Master", "Solar42Level 0.7"},
        {TrackInstrument::clarinet(), "air", "ClarinetAir 0.7"},
        {TrackInstrument::clarinet(), "bite", "ClarinetNasal 0.7"},
        {TrackInstrument::clarinet(), "reed", "ClarinetReed 0.7"},
        {TrackInstrument::clarinet(), "attack", "ClarinetChatter 0.7"},
        {TrackInstrument::flute(), "pressure", "FluteAir 0.7"},
        {TrackInstrument::flute(), "embouchure", "FluteEmbouchure 0.7"},
        {TrackInstrument::flute(), "chiff", "FluteChiff 0.7"},
        {TrackInstrument::flute(), "flutter", "FluteFlutter on"},
        {TrackInstrument::darbuka(), "lid", ""},
    };
    for (const Case& c : cases) {
        Project p;
        p.tracks = {track(1, c.type)};
        // Most controls receive 0.7 as it is, but flutter is a switch and arrives as "on", and
        // pitch shares a command with a second value, sent as 0.5.
        p.tracks[0].studio_params[c.name] = 0.7f;
        Sequencer s = running_sequencer();
        RecordingSink sink;
        step(s, 10, true, p, sink);
        Log log = sink.take();
        // Tempo, global effect, track effect, mix, then the parameter.
        const Log params(log.begin() + 4, log.end());
        // There are no clips and no metronome, so only parameter commands can follow the first
        // four. Comparing the whole rest catches a name that sets two controls.
        EXPECT_EQ(params, c.expected[0] ? Log{c.expected} : Log{}) << c.name;
    }
}

TEST(Scheduler, StudioParameterNamesMatchExactlyBeforePartly) {
    // Static so that the lambda below can use the table without a capture and the span it returns
    // stays valid.
    static const ParamSpec specs[] = {
        {ParamKind::Unit, "Cutoff", 0, 1, {}},
        {ParamKind::Unit, "Filter Cutoff", 0, 1, {}},
        {ParamKind::Unit, "Resonance", 0, 1, {}},
    };
    // "Cutoff" at index 0 is contained in this name, so it would win if partial matches were
    // accepted on the way; exact matches have to be tried over the whole table first.
    EXPECT_EQ(find_studio_param(specs, "filter_cutoff"), 1u);
    EXPECT_EQ(find_studio_param(specs, "CUTOFF"), 0u);
    EXPECT_EQ(find_studio_param(specs, "reso"), 2u);          // contained in a name
    EXPECT_EQ(find_studio_param(specs, "resonance amount"), 2u);  // holds a name
    EXPECT_EQ(find_studio_param(specs, "drive"), std::nullopt);

    Project p;
    p.tracks = {track(1, TrackInstrument::studio(StudioKind::Biotox))};
    p.tracks[0].studio_params["filter_cutoff"] = 0.25f;
    Sequencer s = running_sequencer();
    s.studio_params_table = [](StudioKind) { return std::span<const ParamSpec>(specs); };
    RecordingSink sink;
    step(s, 10, true, p, sink);
    EXPECT_EQ(sink.take({"StudioParam"}), (Log{"StudioParam Biotox 1 0.25"}));
}

TEST(Scheduler, PatternModePlaysTheWorkingClip) {
    Sequencer s = running_sequencer();
    s.playing = false;
    s.start_preview(13);
    s.pattern.notes = {note(1, 60, 0, 200, 77), note(2, 64, 100, 200, 90)};
    Project p;
    RecordingSink sink;
    step(s, 50, false, p, sink);
    EXPECT_EQ(sink.take(), (Log{"PianoOn 60 77"}));  // stored velocity, no song commands
    step(s, 100, false, p, sink);
    EXPECT_EQ(sink.take(), (Log{"PianoOn 64 90"}));
    // The playhead moves from 150 to 160 and this note would last until 200, so its release comes
    // from its absence in the clip. Note 2 stays on.
    s.pattern.notes.erase(s.pattern.notes.begin());  // a note deleted while sounding
    step(s, 10, false, p, sink);
    EXPECT_EQ(sink.take(), (Log{"PianoOff 60"}));
}

TEST(Scheduler, PatternModeDarbukaPreview) {
    Sequencer s = running_sequencer();
    s.playing = false;
    s.start_preview(14);
    DarbukaPattern d;
    d.length_ticks = 960;  // the loop end becomes 1920
    // The slap at 1500 lies past length_ticks and would not be reached if the loop ended at 960.
    // The 25 frames cover 2500 ticks: one full pass and 580 more, so the doum fires twice.
    d.hits = {{1, DarbukaStroke::Doum, 0, 110}, {2, DarbukaStroke::Slap, 1500, 60}};
    Project p;
    RecordingSink sink;
    std::vector<FiredHit> fired;
    for (int i = 0; i < 25; ++i) {
        s.position = float(as_tick(s.position));
        for (const FiredHit& h : s.tick((100.0f + 0.25f) / 960.0f, false, p, {&d, 31.5f}, {}, sink)) fired.push_back(h);
    }
    EXPECT_EQ(fired, (std::vector<FiredHit>{{0, 110}, {3, 60}, {0, 110}}));
    EXPECT_EQ(sink.take({"Hit"}).front(), "Hit 31.5 110 0 0");
}

TEST(Scheduler, PatternModeStudioPreviewLoopsEvery3840) {
    Sequencer s = running_sequencer();
    s.playing = false;
    s.start_preview(std::uint8_t(StudioKind::Harmia));
    // Studio previews read this map, not s.pattern. The 67 note would run to 3900 and is cut at
    // the loop end; the 40 note lasts 5 ticks, less than a frame. They are listed out of time
    // order but sound by start tick.
    StudioPatterns live{{StudioKind::Harmia, {note(5, 67, 3800, 100), note(6, 40, 100, 5)}}};
    // Longer than the whole run, so a loop that followed pattern_length would not wrap here and
    // each note would sound once.
    s.pattern_length = 100000;
    Project p;
    RecordingSink sink;
    // 8000 ticks are two passes of 3840 plus 320 ticks, enough for the note at 100 a third time
    // but not the one at 3800.
    for (int i = 0; i < 80; ++i) step(s, 100, false, p, sink, {}, live);  // 0..8000
    EXPECT_EQ(sink.take({"Studio"}),
              (Log{"StudioOn Harmia 40 100", "StudioOff Harmia 40", "StudioOn Harmia 67 100", "StudioOff Harmia 67",
                   "StudioOn Harmia 40 100", "StudioOff Harmia 40", "StudioOn Harmia 67 100", "StudioOff Harmia 67",
                   "StudioOn Harmia 40 100", "StudioOff Harmia 40"}));
}
