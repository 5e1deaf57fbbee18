/*
 * Applies co-producer actions to a project and transport held by a Desk, then checks the project,
 * the requested workspace, the status line and the returned outcome. The first tests cover what
 * each kind of action writes: tracks, patterns, clips, ids, clamped values and text. Later ones
 * cover what must not be written, namely actions with non-finite numbers or too many entries, and
 * batches that would make the project file too large. Desk::apply clears the requested workspace
 * before each action but keeps the status line, so a test can tell an action that reports nothing
 * from one that does. The last tests call the name matching and number helpers directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ai_test_util.h"
#include "project/fx_factory.h"
#include "project/project_json.h"

namespace lyrabox::ui {
namespace {

using A = DawAction;
using ai_test::check;
using ai_test::Desk;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

PlaylistTrack named_track(std::uint64_t id, std::string name, TrackInstrument type = TrackInstrument::piano()) {
    PlaylistTrack t;
    t.id = id;
    t.name = std::move(name);
    t.track_type = type;
    return t;
}

// A project with tracks of these names, ids from 1.
Desk desk_with(const std::vector<std::string>& names) {
    Desk d;
    // The id is taken from the size before the push, so the first name gets 1 and the second gets
    // 2.
    for (const std::string& n : names) d.project.tracks.push_back(named_track(d.project.tracks.size() + 1, n));
    // The counter is advanced before use, so the next new track skips one number: with one name
    // the counter is 2 and the first added track gets id 3.
    d.project.next_track_id = names.size() + 1;
    return d;
}

// The actions of a batch run in order, each on the result of the one before: the notes land on the
// track added just before them, so one track and one clip remain. A batch asks for the playlist
// even when it holds notes, whereas a single notes action opens the piano roll.
TEST(ApplyDawAction, BatchClearTempoTrackAndNotes) {
    Desk d{default_project()};
    d.apply(A::Batch{{A::ClearAllTracks{}, A::SetBpm{124.0f}, A::AddTrack{"Lead", "Zororu", "synth", {}, {}},
                      A::AddPianoNotes{"Lead", "Zororu", {{60, 0, 480, 100}}}}});
    ASSERT_EQ(d.project.tracks.size(), 1u);
    EXPECT_EQ(d.project.tracks[0].name, "Lead");
    ASSERT_EQ(d.project.clips.size(), 1u);
    EXPECT_EQ(d.project.clips[0].duration_tick, 178560u);  // three minutes at 124 BPM
    EXPECT_EQ(d.requested, Workspace::Playlist);
    EXPECT_EQ(d.status, check("Successfully applied 4 layers to Project"));

    // An empty batch still reports and asks for the playlist.
    d.apply(A::Batch{});
    EXPECT_EQ(d.status, check("Successfully applied 0 layers to Project"));
    EXPECT_EQ(d.requested, Workspace::Playlist);
    // A nested batch is one layer; its elements still run.
    d.apply(A::Batch{{A::Batch{{A::SetBpm{100.0f}, A::SetBpm{110.0f}}}, A::ClearAllTracks{}}});
    EXPECT_EQ(d.status, check("Successfully applied 2 layers to Project"));
    // The nested tempos run in order too, so the second one, 110, is what remains.
    EXPECT_FLOAT_EQ(d.project.bpm, 110.0f);
}

TEST(ApplyDawAction, SinglePianoNotesOpenTheEditorOnTheNewPattern) {
    Desk d{default_project()};
    // Cleared first, so that the flag checked below can only come from the action.
    d.project.modified = false;
    // Each note gives pitch, start, duration and velocity. The first has its duration raised from
    // 10 to 30 and its velocity from 0 to 1, the second has pitch 130 lowered to 108 and velocity
    // 200 to 127, and the third has pitch 10 raised to 21.
    const ActionOutcome out = d.apply(A::AddPianoNotes{"Hook", "KeyForge", {{64, 0, 10, 0}, {130, 480, 480, 200}, {10, 960, 30, 127}}});
    EXPECT_EQ(d.requested, Workspace::PianoRoll);
    EXPECT_TRUE(out.working_clip_replaced);
    EXPECT_TRUE(d.project.modified);
    EXPECT_EQ(d.project.active_pattern_id, "pat_ai_2");
    const NoteClip& pat = d.project.piano_patterns.at("pat_ai_2");
    // The new pattern is also loaded as the transport's working clip, which is what
    // working_clip_replaced tells the caller.
    EXPECT_EQ(d.sequencer.pattern, pat);
    EXPECT_EQ(d.sequencer.clip_generation, 1u);  // the note editor's history of the old clip goes
    // Clamps: duration at least 30, pitch 21..108, velocity 1..127; ids in tuple order.
    const std::vector<Note> want = {{1, 64, 0, 30, 1, false}, {2, 108, 480, 480, 127, false}, {3, 21, 960, 30, 127, false}};
    EXPECT_EQ(pat.notes, want);
    // One past the last id given out, so a note added later cannot repeat an id.
    EXPECT_EQ(pat.next_id, 4u);
    EXPECT_EQ(d.status, check("Composed 3 notes for 'Hook' (Arrangement timeline)"));

    // A new KeyForge track (no track's name holds "keyforge"), with its colour, looping its short pattern.
    const PlaylistTrack* t = d.track("Hook");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->id, 4u);  // the counter is advanced before use
    EXPECT_EQ(t->track_type, TrackInstrument::studio(StudioKind::KeyForge));
    EXPECT_EQ(t->color_rgb, (ColorRgb{230, 226, 210}));
    // The pattern ends at 960 + 30 = 990 ticks, far short of the three-minute clip, so it has to
    // repeat to fill it.
    EXPECT_EQ(t->play_style, PlayStyle::Loop);
    const PlaylistClip* c = d.clip_on(4);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->id, 21u);
    EXPECT_EQ(c->duration_tick, three_minute_ticks(d.project.bpm));
}

TEST(ApplyDawAction, PianoNotesFindTheirTrackByNameOrInstrument) {
    Desk d = desk_with({"Drums", "Zororu Rave Lead"});
    // No track name holds "Lead Melody", so the instrument name decides: "Zororu" is found in the
    // second track's name and no new track is made.
    d.apply(A::AddPianoNotes{"Lead Melody", "Zororu", {{60, 0, 480, 100}}});
    EXPECT_EQ(d.project.tracks.size(), 2u);
    EXPECT_EQ(d.project.clips.at(0).track_id, 2u);

    // The name alone is enough here; the instrument "Nothing" fits no track.
    d.apply(A::AddPianoNotes{"dRUMS", "Nothing", {{60, 0, 480, 100}}});  // ASCII case folding
    EXPECT_EQ(d.project.clips.at(1).track_id, 1u);

    // No notes: an empty pattern, a clip of three minutes and a looping track.
    Desk e;
    e.apply(A::AddPianoNotes{"Empty", "Piano", {}});
    const NoteClip& pat = e.project.piano_patterns.at("pat_ai_1");
    EXPECT_TRUE(pat.notes.empty());
    EXPECT_EQ(pat.next_id, 1u);
    EXPECT_EQ(e.project.clips.at(0).duration_tick, three_minute_ticks(e.project.bpm));
    EXPECT_EQ(e.project.tracks.at(0).play_style, PlayStyle::Loop);
    EXPECT_EQ(e.project.tracks.at(0).track_type, TrackInstrument::piano());
}

// The pattern end, start plus duration, decides both results. Below 15360 ticks the track loops,
// from there on it plays once. The clip is three minutes long or as long as the pattern, whichever
// is greater: at 60 BPM three minutes are 86400 ticks, so a pattern of 100000 ticks sets the
// length itself. In the last row the end is 4294968000, which would wrap to 704 in 32 bits, so it
// is held at 4294967295.
TEST(ApplyDawAction, PlayStyleAndClipLengthFromThePatternEnd) {
    struct Case {
        const char* name;
        float bpm;
        std::uint32_t start, duration;
        PlayStyle style;
        std::uint32_t clip;
    };
    const Case cases[] = {
        {"short pattern loops", 120.0f, 0, 480, PlayStyle::Loop, 172800},
        {"ends at 15360: once", 120.0f, 14880, 480, PlayStyle::PlayOnce, 172800},
        {"longer than three minutes", 60.0f, 0, 100000, PlayStyle::PlayOnce, 100000},
        // Sums are 64-bit and saturate: no wrap to a short clip.
        {"end past the tick range", 120.0f, 4294967000u, 1000, PlayStyle::PlayOnce, 4294967295u},
    };
    for (const Case& c : cases) {
        // A fresh desk for each row makes at(0) the track and clip of that row.
        Desk d;
        d.project.bpm = c.bpm;
        d.apply(A::AddPianoNotes{"P", "Piano", {{60, c.start, c.duration, 100}}});
        EXPECT_EQ(d.project.tracks.at(0).play_style, c.style) << c.name;
        EXPECT_EQ(d.project.clips.at(0).duration_tick, c.clip) << c.name;
    }
}

TEST(ApplyDawAction, DarbukaHitsOnTheFirstDarbukaTrack) {
    Desk d = desk_with({"Keys"});
    // The id 7 differs from the track's position, so the clip check below shows that the id is
    // stored and not the index.
    d.project.tracks.push_back(named_track(7, "Egyptian Darbuka", TrackInstrument::darbuka()));
    const ActionOutcome out =
        d.apply(A::AddDarbukaHits{"Groove", {{2400, 1, 90}, {0, 4, 0}, {0, 9, 200}, {240, 2, 100}, {0, 0, 127}}});
    // Darbuka hits go to their own pattern map and leave the transport's note clip alone.
    EXPECT_FALSE(out.working_clip_replaced);
    EXPECT_EQ(d.project.tracks.size(), 2u);
    const DarbukaPattern& pat = d.project.darbuka_patterns.at("pat_darbuka_ai_1");
    EXPECT_EQ(pat.id, "pat_darbuka_ai_1");
    EXPECT_EQ(pat.name, "Groove");
    EXPECT_EQ(pat.length_ticks, 1920u);  // whatever the hits
    // One past the five ids given to the hits.
    EXPECT_EQ(pat.next_id, 6u);
    // Sorted by tick, then stroke; the ids keep the input order.
    const std::vector<DarbukaHitEvent> want = {{5, DarbukaStroke::Doum, 0, 127}, {2, DarbukaStroke::Roll, 0, 1},
                                               {3, DarbukaStroke::Roll, 0, 127}, {4, DarbukaStroke::Ka, 240, 100},
                                               {1, DarbukaStroke::Tek, 2400, 90}};
    // Each input hit is tick, stroke and velocity. Stroke 9 is out of range and becomes the last
    // one, Roll; velocity 0 becomes 1 and 200 becomes 127. The two Roll hits at tick 0 tie, and
    // the one given first stays first.
    EXPECT_EQ(pat.hits, want);
    const PlaylistClip& c = d.project.clips.at(0);
    EXPECT_EQ(c.track_id, 7u);
    EXPECT_EQ(c.duration_tick, three_minute_ticks(d.project.bpm));
    EXPECT_EQ(d.project.tracks[1].play_style, PlayStyle::Loop);
    EXPECT_EQ(d.project.active_pattern_id, "pat_darbuka_ai_1");
    EXPECT_EQ(d.requested, Workspace::Darbuka);
    EXPECT_EQ(d.status, check("Added 5 Darbuka hits for 'Groove' (Arrangement timeline)"));

    // Without a darbuka track one is made, named for the action.
    Desk e;
    // The last possible tick, so that adding a hit's length would overflow 32 bits.
    e.apply(A::AddDarbukaHits{"Beat", {{4294967295u, 0, 100}}});
    ASSERT_EQ(e.project.tracks.size(), 1u);
    EXPECT_EQ(e.project.tracks[0].name, "Beat");
    EXPECT_EQ(e.project.tracks[0].color_rgb, (ColorRgb{230, 140, 60}));
    EXPECT_EQ(e.project.clips.at(0).duration_tick, 4294967295u);  // tick + 240 saturates
    EXPECT_EQ(e.project.tracks[0].play_style, PlayStyle::PlayOnce);
}

// Volume and pan go to every track whose name holds the wanted text, whatever its case. That
// includes "Mislead", because a match need not start at a word.
TEST(ApplyDawAction, VolumeAndPanOnEveryMatchingTrack) {
    Desk d = desk_with({"Lead", "LEAD 2", "Pad", "Mislead"});
    // The stored volume is limited to 1.2, though 1.5 was asked for.
    d.apply(A::SetTrackVolume{"lead", 1.5f});
    EXPECT_FLOAT_EQ(d.project.tracks[0].volume, 1.2f);
    EXPECT_FLOAT_EQ(d.project.tracks[1].volume, 1.2f);
    EXPECT_FLOAT_EQ(d.project.tracks[2].volume, 1.0f);
    EXPECT_FLOAT_EQ(d.project.tracks[3].volume, 1.2f);
    EXPECT_EQ(d.status, check("Set 'lead' volume to 150%"));  // the request, not the clamp

    // text is what the status line says of the requested pan, stored is the clamped value. A pan
    // of 2.0 reads "200% R" but is stored as 1.0, and 0.05 to either side reads "Center" while the
    // small offset is still stored.
    struct Pan {
        float pan;
        const char* text;
        float stored;
    };
    const Pan pans[] = {{-0.3f, "30% L", -0.3f}, {0.05f, "Center", 0.05f}, {-0.05f, "Center", -0.05f},
                        {2.0f, "200% R", 1.0f},  {0.0f, "Center", 0.0f}};
    for (const Pan& p : pans) {
        d.apply(A::SetTrackPan{"Pad", p.pan});
        EXPECT_EQ(d.status, check(std::string("Set 'Pad' pan to ") + p.text));
        EXPECT_FLOAT_EQ(d.project.tracks[2].pan, p.stored);
    }

    // No match: nothing changes, the status line keeps its text.
    Desk e = desk_with({"Lead"});
    // A full copy, so the comparison below catches a change in any field that project equality
    // covers.
    const Project before = e.project;
    e.apply(A::SetTrackVolume{"bass", 0.5f});
    e.apply(A::SetTrackPan{"bass", 0.5f});
    e.apply(A::SetTrackFx{"bass", new_fx_clip("Echo", "Delay", 0.5f, 0.5f)});
    e.apply(A::SetStudioParam{"bass", "", "Cutoff", 0.5f});
    e.apply(A::SetStudioPreset{"bass", "Riffer", "Crunch"});
    EXPECT_EQ(e.project, before);
    EXPECT_FALSE(e.project.modified);
    EXPECT_EQ(e.status, "previous status");
    EXPECT_FALSE(e.requested);
}

TEST(ApplyDawAction, TracksEffectsAndStudioSettings) {
    Desk d = desk_with({"Zororu Lead"});
    // Both values are out of range: volume 3.0 is stored as 1.2 and pan -4.0 as -1.0.
    d.apply(A::AddTrack{"Bass", "Biotox", "synth", 3.0f, -4.0f});
    // The same name again makes a second track instead of changing the first. The empty volume and
    // pan leave the defaults, 1.0 for the volume.
    d.apply(A::AddTrack{"Bass", "Biotox", "synth", {}, {}});
    ASSERT_EQ(d.project.tracks.size(), 3u);
    // Same name, consecutive ids; the counter (2 here) is advanced before use.
    EXPECT_EQ(d.project.tracks[1].id, 3u);
    EXPECT_EQ(d.project.tracks[2].id, 4u);
    EXPECT_FLOAT_EQ(d.project.tracks[1].volume, 1.2f);
    EXPECT_FLOAT_EQ(d.project.tracks[1].pan, -1.0f);
    EXPECT_FLOAT_EQ(d.project.tracks[2].volume, 1.0f);
    EXPECT_EQ(d.project.tracks[2].play_style, PlayStyle::PlayOnce);
    EXPECT_EQ(d.project.tracks[2].color_rgb, (ColorRgb{150, 240, 70}));
    EXPECT_EQ(d.requested, Workspace::Playlist);
    EXPECT_EQ(d.status, check("Added track 'Bass' (Biotox)"));

    const TrackFxInstance echo = new_fx_clip("Dub Echo", "Delay", 0.4f, 0.6f);
    // The lower-case name reaches both tracks called "Bass" and passes over "Zororu Lead".
    d.apply(A::SetTrackFx{"bass", echo});
    EXPECT_EQ(d.project.tracks[1].active_fx, echo);
    EXPECT_EQ(d.project.tracks[2].active_fx, echo);
    EXPECT_FALSE(d.project.tracks[0].active_fx);
    EXPECT_EQ(d.status, check("Applied FX 'Dub Echo' to track 'bass'"));
    // Unlike adding a track, an effect change does not ask for another workspace.
    EXPECT_FALSE(d.requested);

    // A studio setting also lands on tracks whose name holds the studio's name.
    d.apply(A::SetStudioParam{"Nobody", "zororu", "Cutoff", 1234.5678f});
    // The value is stored in full; only the status text below is rounded, to 1234.57.
    EXPECT_FLOAT_EQ(d.project.tracks[0].studio_params.at("Cutoff"), 1234.5678f);
    EXPECT_TRUE(d.project.tracks[1].studio_params.empty());
    EXPECT_EQ(d.status, with_icon(0xE432, "Set Nobody parameter 'Cutoff' to 1234.57"));
    d.apply(A::SetStudioParam{"Nobody", "", "Cutoff", 1.0f});  // an empty studio names no track
    EXPECT_FLOAT_EQ(d.project.tracks[0].studio_params.at("Cutoff"), 1234.5678f);
    // The empty studio adds no tracks, so the match comes from the name, again without regard to
    // case.
    d.apply(A::SetStudioPreset{"BASS", "", "Acid Squelch"});
    EXPECT_EQ(d.project.tracks[1].studio_preset, "Acid Squelch");
    EXPECT_EQ(d.status, with_icon(0xE564, "Loaded preset 'Acid Squelch' for BASS"));

    // Effect clips: fixed track id, times unchanged, consecutive free pattern ids.
    d.apply(A::Batch{{A::AddFxClip{9, 100, 50, "Riser", new_fx_clip("Riser", "Filter", 0.5f, 0.5f)},
                      A::AddFxClip{1, 0, 3840, "Sweep", new_fx_clip("Sweep", "Filter", 0.5f, 0.5f)}}});
    // The second clip of the batch must see the pattern added by the first, or both would claim
    // the same id.
    EXPECT_TRUE(d.project.fx_patterns.contains("fx_ai_1"));
    EXPECT_TRUE(d.project.fx_patterns.contains("fx_ai_2"));
    // The track id is stored as given, although the tracks here have ids 1, 3 and 4 and none has
    // 9.
    EXPECT_EQ(d.project.clips.at(0).track_id, 9u);
    EXPECT_EQ(d.project.clips.at(0).start_tick, 100u);
    EXPECT_EQ(d.project.clips.at(0).duration_tick, 50u);
    d.apply(A::AddFxClip{9, 0, 10, "Riser", new_fx_clip("Riser", "Filter", 0.5f, 0.5f)});
    EXPECT_EQ(d.status, check("Inserted FX clip 'Riser' into Track 9"));
    EXPECT_EQ(d.requested, Workspace::Playlist);
}

TEST(ApplyDawAction, TempoGoesThroughTheProjectClamp) {
    // One request gives two limited values: the project takes 20 to 400 BPM and the transport 50
    // to 220. A request of 1000 is therefore stored as 400 and 220. The status shows the project's
    // value as a whole number, not the request.
    struct Case {
        float bpm;
        float project;
        float transport;
        const char* text;
    };
    const Case cases[] = {
        {128.4f, 128.4f, 128.4f, "Tempo set to 128 BPM"},
        {0.0f, 20.0f, 50.0f, "Tempo set to 20 BPM"},
        {1000.0f, 400.0f, 220.0f, "Tempo set to 400 BPM"},
        {-5.0f, 20.0f, 50.0f, "Tempo set to 20 BPM"},
    };
    for (const Case& c : cases) {
        Desk d;
        d.apply(A::SetBpm{c.bpm});
        EXPECT_FLOAT_EQ(d.project.bpm, c.project) << c.bpm;
        EXPECT_FLOAT_EQ(d.sequencer.bpm, c.transport) << c.bpm;
        EXPECT_EQ(d.status, check(c.text));
        EXPECT_FALSE(d.requested);
    }
    // A later clip of the same batch is three minutes at the clamped tempo, never under 60 BPM.
    Desk d;
    // The tempo of 0 is stored as 20 BPM, but the clip length counts with 60: three minutes are
    // 180 beats of 480 ticks, which is 86400.
    d.apply(A::Batch{{A::SetBpm{0.0f}, A::AddPianoNotes{"P", "Piano", {{60, 0, 480, 100}}}}});
    EXPECT_EQ(d.project.clips.at(0).duration_tick, 86400u);
}

// A refused action changes neither the project nor the transport, asks for no workspace and is
// named with its reason in both the outcome and the status line.
TEST(ApplyDawAction, InvalidActionsAreSkippedWithoutTouchingTheProject) {
    std::vector<ActionNote> many_notes(20000, ActionNote{60, 0, 480, 100});
    // One more than the limit, which fixes 10000 as the largest count allowed.
    std::vector<ActionHit> many_hits(10001, ActionHit{0, 0, 100});
    TrackFxInstance bad_fx = new_fx_clip("Echo", "Delay", 0.5f, 0.5f);
    // A valid effect with a single bad field, so the refusal must come from looking at the fields
    // inside the effect.
    bad_fx.cutoff_hz = kNaN;
    struct Case {
        DawAction action;
        const char* named;
    };
    // The last row holds ten actions of exactly 10000 notes, each allowed by itself, in a nested
    // batch, plus one hit outside it. Their sum of 100001 is one over the total limit, so the
    // outer batch is refused as a whole before any part of it is applied.
    const Case cases[] = {
        {A::SetBpm{kNaN}, "SetBpm (tempo is not a finite number)"},
        {A::SetBpm{kInf}, "SetBpm (tempo is not a finite number)"},
        {A::AddTrack{"T", "Zororu", "synth", kNaN, {}}, "AddTrack (volume is not a finite number)"},
        {A::AddTrack{"T", "Zororu", "synth", {}, -kInf}, "AddTrack (pan is not a finite number)"},
        {A::SetTrackVolume{"Lead", kNaN}, "SetTrackVolume (volume is not a finite number)"},
        {A::SetTrackPan{"Lead", kInf}, "SetTrackPan (pan is not a finite number)"},
        {A::AddPianoNotes{"Lead", "Zororu", many_notes}, "AddPianoNotes (20000 notes (at most 10000))"},
        {A::AddDarbukaHits{"D", many_hits}, "AddDarbukaHits (10001 hits (at most 10000))"},
        {A::AddFxClip{1, 0, 3840, "Echo", bad_fx}, "AddFxClip (cutoff_hz is not a finite number)"},
        {A::SetTrackFx{"Lead", bad_fx}, "SetTrackFx (cutoff_hz is not a finite number)"},
        {A::SetStudioParam{"Lead", "", "Cutoff", kInf}, "SetStudioParam (value is not a finite number)"},
        {A::Batch{std::vector<DawAction>(10001, A::ClearAllTracks{})}, "Batch (10001 actions (at most 10000))"},
        // One reply's notes and hits over all its actions, nested batches included.
        {A::Batch{{A::Batch{std::vector<DawAction>(10, A::AddPianoNotes{"L", "Zororu", std::vector<ActionNote>(10000)})},
                   A::AddDarbukaHits{"D", {ActionHit{0, 0, 100}}}}},
         "Batch (100001 notes and hits (at most 100000))"},
    };
    for (const Case& c : cases) {
        Desk d{default_project()};
        const Project before = d.project;
        // The transport keeps its own tempo next to the project's, so it is compared separately.
        const float tempo = d.sequencer.bpm;
        const ActionOutcome out = d.apply(c.action);
        EXPECT_EQ(d.project, before) << c.named;
        EXPECT_FLOAT_EQ(d.sequencer.bpm, tempo) << c.named;
        EXPECT_FALSE(d.requested) << c.named;
        // The list holds exactly one entry: a refused batch is named once, not once for each
        // action in it.
        EXPECT_EQ(out.skipped, std::vector<std::string>{c.named});
        EXPECT_EQ(d.status, with_icon(0xE4E0, std::string("Skipped invalid ") + c.named));
    }

    // Inside a batch the others are applied and the skipped one is named in the summary.
    Desk d{default_project()};
    // A bad number inside a batch drops only that action. The clear and the later tempo still run,
    // so the summary counts two layers and one skipped.
    d.apply(A::Batch{{A::ClearAllTracks{}, A::SetBpm{kNaN}, A::SetBpm{130.0f}}});
    EXPECT_TRUE(d.project.tracks.empty());
    EXPECT_FLOAT_EQ(d.project.bpm, 130.0f);
    EXPECT_EQ(d.status,
              check("Successfully applied 2 layers to Project (skipped 1 invalid: SetBpm (tempo is not a finite number))"));
}

// A chat whose one message makes the project file `bytes` long (the chats are part of the file).
void fill_file_to(Project& p, std::uint64_t bytes) {
    // The message is added empty and the file measured first; the missing bytes are then filled
    // with 'x'. That letter needs no escape in JSON, so each one adds exactly one byte.
    ChatSession chat;
    chat.id = "chat_big";
    chat.title = "Big";
    ChatMessage m;
    m.id = "msg_big";
    chat.messages.push_back(m);
    p.ai_chats.push_back(chat);
    const std::uint64_t base = project_to_json(p, JsonLayout::Pretty).size();
    // Without this check the unsigned difference below could wrap to a huge length.
    ASSERT_LT(base, bytes);
    p.ai_chats.back().messages.back().text.assign(bytes - base, 'x');
    // Confirms the result by writing the project out again, since the tests below depend on the
    // exact distance to the cap.
    ASSERT_EQ(project_to_json(p, JsonLayout::Pretty).size(), bytes);
}

TEST(ApplyDawAction, ApplyThatWouldGrowTheFilePastItsCapIsGivenBackWhole) {
    // The 10000 notes are what makes this batch large. The tempo and track before them are small
    // changes that must be undone too when the batch is refused.
    const DawAction big = A::Batch{{A::SetBpm{90.0f}, A::AddTrack{"Keys", "KeyForge", "piano", {}, {}},
                                    A::AddPianoNotes{"Keys", "KeyForge", std::vector<ActionNote>(10000, {60, 0, 480, 100})}}};
    {
        Desk d{default_project()};
        // Leaves 50,000 bytes of room, only five bytes for each of the 10000 notes.
        fill_file_to(d.project, kMaxProjectFileBytes - 50'000);
        // The state is saved in four parts because the transport's tempo, working clip and clip
        // generation are not part of the project.
        const Project before = d.project;
        const float tempo = d.sequencer.bpm;
        const NoteClip clip = d.sequencer.pattern;
        const std::uint64_t generation = d.sequencer.clip_generation;
        const ActionOutcome out = d.apply(big);
        EXPECT_EQ(d.project, before);
        EXPECT_FLOAT_EQ(d.sequencer.bpm, tempo);
        EXPECT_EQ(d.sequencer.pattern, clip);
        // An unchanged generation means the note editor keeps its history, as if no clip had been
        // loaded.
        EXPECT_EQ(d.sequencer.clip_generation, generation);
        EXPECT_FALSE(d.requested);
        ASSERT_TRUE(out.refused);
        // The notes were given back with the rest, so the caller must not treat the working clip
        // as new.
        EXPECT_FALSE(out.working_clip_replaced);
        // Only the first digit of the new size is checked, so the test does not depend on how many
        // bytes the notes take.
        EXPECT_EQ(d.status.rfind(with_icon(0xE4E0, "Not applied: the project file would grow to 6"), 0), 0u) << d.status;
        EXPECT_NE(d.status.find("(at most 64.0 MiB)"), std::string::npos) << d.status;

        // What does not grow the file past the cap is applied.
        const ActionOutcome tempo_only = d.apply(A::SetBpm{90.0f});
        EXPECT_FALSE(tempo_only.refused);
        EXPECT_FLOAT_EQ(d.project.bpm, 90.0f);
    }
    {
        // A file already past the cap takes an edit that does not make it larger.
        Desk d{default_project()};
        // Starts 1000 bytes over the cap, so a plain limit on the size would refuse even the
        // clearing of tracks.
        fill_file_to(d.project, kMaxProjectFileBytes + 1000);
        EXPECT_FALSE(d.apply(A::ClearAllTracks{}).refused);
        EXPECT_TRUE(d.project.tracks.empty());
        EXPECT_TRUE(d.apply(A::AddTrack{"Lead", "Zororu", "synth", {}, {}}).refused);
        EXPECT_TRUE(d.project.tracks.empty());
    }
    // With room in the file the same action is applied.
    Desk d{default_project()};
    // The same batch succeeds without the filler, which shows that the earlier refusal was about
    // size and not about the actions.
    EXPECT_FALSE(d.apply(big).refused);
    EXPECT_FLOAT_EQ(d.project.bpm, 90.0f);
    EXPECT_NE(d.track("Keys"), nullptr);
}

// A new id must be unused in the pattern maps and unnamed by the clips. Otherwise a new pattern
// could overwrite one still in use, or an existing clip could start playing it.
TEST(ApplyDawAction, NewPatternIdsAreFreeAcrossMapsAndClips) {
    // {pat_piano_1, pat_ai_2}: removing the first leaves one pattern, so the counted id would be
    // pat_ai_2, which a clip plays; the next free number is used instead.
    Desk d;
    d.project.piano_patterns["pat_piano_1"] = NoteClip{"Piano", {}, 1};
    d.project.piano_patterns["pat_ai_2"] = NoteClip{"Kept", {{1, 60, 0, 480, 100, false}}, 2};
    d.project.tracks.push_back(named_track(1, "Keys"));
    d.project.clips.push_back(PlaylistClip{1, 1, 0, 1920, "pat_ai_2", false});
    // Leaves one pattern, whose number is higher than the count.
    d.project.piano_patterns.erase("pat_piano_1");
    const NoteClip kept = d.project.piano_patterns.at("pat_ai_2");

    d.apply(A::AddPianoNotes{"New", "Piano", {{62, 0, 480, 100}}});
    // The pattern that the older clip plays must keep its notes.
    EXPECT_EQ(d.project.piano_patterns.at("pat_ai_2"), kept);
    EXPECT_TRUE(d.project.piano_patterns.contains("pat_ai_3"));
    EXPECT_EQ(d.project.clips.back().pattern_id, "pat_ai_3");

    // Nor an id another map holds, nor one a clip still names after its pattern was deleted.
    Desk e;
    // Each kind of new pattern meets number 1 already taken in a different way: by another map, by
    // a clip whose pattern does not exist, and by its own map. All three therefore move on to
    // number 2.
    e.project.studio_patterns["pat_ai_1"] = NoteClip{};
    e.project.clips.push_back(PlaylistClip{1, 5, 0, 1920, "pat_darbuka_ai_1", false});
    e.project.fx_patterns["fx_ai_1"] = TrackFxInstance{};
    e.apply(A::AddPianoNotes{"N", "Piano", {}});
    e.apply(A::AddDarbukaHits{"D", {{0, 0, 100}}});
    e.apply(A::AddFxClip{1, 0, 10, "F", TrackFxInstance{}});
    EXPECT_TRUE(e.project.piano_patterns.contains("pat_ai_2"));
    EXPECT_TRUE(e.project.darbuka_patterns.contains("pat_darbuka_ai_2"));
    EXPECT_TRUE(e.project.fx_patterns.contains("fx_ai_2"));
    // New clip and track ids also skip ids in use when the counters lag behind.
    Desk f;
    // Track and clip are added by hand without touching the counters, so counting alone would hand
    // out id 1 again.
    f.project.tracks.push_back(named_track(1, "Old"));
    f.project.clips.push_back(PlaylistClip{1, 1, 0, 10, "x", false});
    f.apply(A::AddDarbukaHits{"D", {{0, 0, 100}}});
    EXPECT_EQ(f.project.tracks.back().id, 2u);
    EXPECT_EQ(f.project.clips.back().id, 2u);
}

// The wanted text must equal the track's name or be contained in it, not the other way round:
// "Lead" does not match "Lead Melody". Empty wanted text is contained in any name and so matches.
TEST(TrackNameMatching, AsciiEqualityOrUnicodeContainment) {
    struct Case {
        const char* name;
        const char* wanted;
        bool match;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // without the split, the D of "DIR" would become part of the escape. Both sides are compared
    // in lower case, so a letter whose lower-case form is two code points matches only text that
    // holds both.
    const Case cases[] = {
        {"Lead", "lead", true},
        {"Zororu Rave Lead", "rave", true},
        {"Lead", "Lead Melody", false},
        {"anything", "", true},
        {"I\xC4\x9E" "DIR Bass", "\xC4\x9F" "dir", true},     // İĞDIR-style capitals lower-case for the test
        {"\xC4\xB0stanbul Keys", "i\xCC\x87stanbul", true},  // İ lower-cases to i + dot above
        {"\xC4\xB0stanbul Keys", "istanbul", false},
        {"STRASSE", "stra\xC3\x9F" "e", false},             // no case folding of ß to ss
        {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82", true},  // ΣΑΣ: final sigma at the end
    };
    for (const Case& c : cases) EXPECT_EQ(matches_track_name(c.name, c.wanted), c.match) << c.name << " / " << c.wanted;
}

TEST(ExecutorNumbers, ThreeMinutesAndPrintedValues) {
    // Three minutes are three times the tempo in beats, at 480 ticks a beat: 3 x 124 x 480 =
    // 178560. Tempos under 60 and NaN count as 60, which gives 86400, while 400 BPM is used as it
    // is.
    EXPECT_EQ(three_minute_ticks(124.0f), 178560u);
    EXPECT_EQ(three_minute_ticks(165.0f), 237600u);
    EXPECT_EQ(three_minute_ticks(60.0f), 86400u);
    EXPECT_EQ(three_minute_ticks(20.0f), 86400u);
    EXPECT_EQ(three_minute_ticks(kNaN), 86400u);
    EXPECT_EQ(three_minute_ticks(400.0f), 576000u);
    // The part of a beat is dropped before the multiplication, so the length is a whole number of
    // beats.
    EXPECT_EQ(three_minute_ticks(122.1f), 366u * 480u);  // 366.3 beats

    EXPECT_EQ(whole_number_text(124.0), "124");
    EXPECT_EQ(whole_number_text(85.000002), "85");
    // A small negative value rounds to zero and is printed without a minus sign; two_decimals_text
    // does the same with -0.001.
    EXPECT_EQ(whole_number_text(-0.4), "0");
    EXPECT_EQ(two_decimals_text(0.6), "0.60");
    EXPECT_EQ(two_decimals_text(-0.001), "0.00");
    EXPECT_EQ(two_decimals_text(4200.0), "4200.00");
    // With true the side is written out as "Left" or "Right", whereas the pan status line uses "L"
    // and "R". The width of the centre is the same: 0.05 still reads "Center".
    EXPECT_EQ(pan_position_text(-0.5f, true), "50% Left");
    EXPECT_EQ(pan_position_text(0.25f, true), "25% Right");
    EXPECT_EQ(pan_position_text(0.05f, true), "Center");
}

}  // namespace
}  // namespace lyrabox::ui
