/*
 * Holds two complete songs as constant data and turns either into a list of actions. Notes and
 * hits sit in tables of their own; a table of Step rows per song refers to them and adds tempo,
 * tracks, presets, parameters and effects. build walks such a table and action_of converts each
 * row, so the actions come out in row order. That order matters: the song clears the project
 * first, and a track is added before the rows that name it.
 */
#include "ui/ai/offline_arrangements.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "project/fx_factory.h"

namespace lyrabox::ui {

namespace {

// Ticks: 480 a beat, 1920 a 4/4 bar, bar 1 at tick 0. Every tuple lies within the executor's clamps.
// "Zororu Rave Lead": 82 notes (pitch, start, duration, velocity).
constexpr ActionNote kRaveLead[] = {
    {76,0,240,110}, {79,240,240,110}, {83,480,480,115}, {86,960,240,110}, {88,1200,240,115}, {86,1440,240,110}, {83,1680,240,110}, {81,1920,480,115},
    {79,2400,480,110}, {76,2880,960,115}, {76,3840,240,110}, {79,4080,240,110}, {83,4320,480,115}, {86,4800,240,110}, {88,5040,240,115}, {91,5280,480,120},
    {88,5760,960,115}, {81,7680,240,115}, {84,7920,240,115}, {86,8160,240,120}, {88,8400,240,120}, {89,8640,240,122}, {91,8880,240,125}, {93,9120,240,125},
    {95,9360,240,127}, {88,9600,240,120}, {91,9840,240,125}, {88,10080,240,120}, {86,10320,240,115}, {84,10560,480,120}, {81,11040,480,115}, {83,11520,960,120},
    {76,15360,240,125}, {79,15600,240,120}, {81,15840,240,125}, {84,16080,240,125}, {81,16320,240,120}, {79,16560,240,120}, {76,16800,240,115}, {74,17040,240,115},
    {76,17280,240,125}, {79,17520,240,120}, {81,17760,240,125}, {86,18000,240,127}, {84,18240,480,125}, {81,18720,480,120}, {79,19200,960,120}, {72,30720,960,105},
    {76,31680,960,110}, {79,32640,960,112}, {77,33600,960,108}, {74,34560,960,105}, {77,35520,960,110}, {81,36480,960,115}, {79,37440,960,110}, {76,38400,960,108},
    {79,39360,960,112}, {83,40320,960,118}, {81,41280,960,112}, {77,42240,960,108}, {76,43200,960,105}, {74,44160,960,102}, {72,45120,960,100}, {88,46080,240,127},
    {91,46320,240,125}, {93,46560,240,127}, {96,46800,240,127}, {93,47040,240,125}, {91,47280,240,125}, {88,47520,240,120}, {86,47760,240,120}, {88,48000,240,127},
    {91,48240,240,125}, {93,48480,240,127}, {98,48720,240,127}, {96,48960,480,127}, {93,49440,480,125}, {91,49920,960,125}, {76,61440,960,100}, {74,62400,960,95},
    {72,63360,960,90}, {69,64320,1920,85},
};
// "ZororuExo Gabber Kick": key 36 on every beat of bars 9-16 and 25-32.
constexpr auto kRaveGabberKick = [] {
    // 64 notes in two runs of 32: the first half of the array holds bars 9-16, the second half
    // bars 25-32. The lambda runs at compile time, which makes the result a constant table that a
    // Step can refer to like the handwritten ones.
    std::array<ActionNote, 64> a{};
    // Eight bars of four beats give 32 kicks a run.
    for (std::uint32_t k = 0; k < 32; ++k) {
        // Bar 9 starts at 8 * 1920 = 15360. Kicks are 480 ticks apart and last 240, so the run's
        // last one (k = 31) starts at 30240 and ends at 30480, before bar 17 begins at 30720.
        a[k] = {36, 15360 + 480 * k, 240, 127};
        // The same run from bar 25, 24 * 1920 = 46080. Its last kick ends at 61200, before bar 33
        // at 61440. Slots from 32 up keep the whole array sorted by start.
        a[32 + k] = {36, 46080 + 480 * k, 240, 127};
    }
    return a;
}();
// "KeyForge Rave Piano": 55 notes (pitch, start, duration, velocity).
constexpr ActionNote kRavePiano[] = {
    {69,0,480,105}, {72,0,480,100}, {76,0,480,110}, {69,480,240,95}, {72,480,240,90}, {76,480,240,100}, {65,960,480,105}, {69,960,480,100},
    {72,960,480,110}, {60,1920,480,105}, {64,1920,480,100}, {67,1920,480,110}, {67,2880,480,105}, {71,2880,480,100}, {74,2880,480,110}, {69,15360,240,110},
    {72,15360,240,105}, {76,15360,240,115}, {69,15720,240,105}, {72,15720,240,100}, {76,15720,240,110}, {65,16320,240,110}, {69,16320,240,105}, {72,16320,240,115},
    {65,16680,240,105}, {69,16680,240,100}, {72,16680,240,110}, {62,30720,1920,85}, {65,30720,1920,80}, {69,30720,1920,85}, {72,30720,1920,90}, {57,32640,1920,85},
    {60,32640,1920,80}, {64,32640,1920,85}, {67,32640,1920,90}, {53,34560,1920,85}, {57,34560,1920,80}, {60,34560,1920,85}, {64,34560,1920,90}, {55,36480,1920,85},
    {59,36480,1920,80}, {62,36480,1920,85}, {67,36480,1920,90}, {69,46080,240,118}, {72,46080,240,115}, {76,46080,240,120}, {69,46440,240,115}, {72,46440,240,112},
    {76,46440,240,118}, {65,47040,240,118}, {69,47040,240,115}, {72,47040,240,120}, {65,47400,240,115}, {69,47400,240,112}, {72,47400,240,118},
};
// "Biotox Acid 303": 24 notes (pitch, start, duration, velocity).
constexpr ActionNote kRaveAcid[] = {
    {33,7680,240,120}, {45,7920,240,115}, {33,8160,240,125}, {36,8400,240,110}, {38,8640,240,120}, {33,8880,240,110}, {45,9120,240,125}, {43,9360,240,115},
    {33,15360,240,125}, {33,15600,240,120}, {45,15840,240,127}, {36,16080,240,115}, {38,16320,240,125}, {41,16560,240,120}, {43,16800,240,125}, {45,17040,240,127},
    {33,46080,240,127}, {45,46320,240,125}, {33,46560,240,127}, {36,46800,240,120}, {38,47040,240,127}, {45,47280,240,125}, {48,47520,240,127}, {43,47760,240,120},
};
// "Harmia Shimmer Pad": 18 notes (pitch, start, duration, velocity).
constexpr ActionNote kRavePad[] = {
    {57,0,3840,75}, {60,0,3840,70}, {64,0,3840,78}, {53,3840,3840,75}, {57,3840,3840,70}, {60,3840,3840,78}, {62,30720,3840,80}, {65,30720,3840,75},
    {69,30720,3840,82}, {57,34560,3840,80}, {60,34560,3840,75}, {64,34560,3840,82}, {53,38400,3840,80}, {57,38400,3840,75}, {60,38400,3840,82}, {55,42240,3840,80},
    {59,42240,3840,75}, {62,42240,3840,82},
};
// "Hardcore Breakbeat": 12 hits (tick, stroke, velocity).
constexpr ActionHit kRaveBreakbeat[] = {
    {0,0,120}, {240,1,105}, {360,4,95}, {480,3,120}, {720,1,105}, {960,0,120}, {1200,1,110}, {1440,3,125},
    {1680,4,90}, {1920,0,120}, {2160,1,105}, {2400,3,120},
};
// "Zororu Lead": 48 notes (pitch, start, duration, velocity).
constexpr ActionNote kAnthemLead[] = {
    {76,0,960,100}, {79,960,960,95}, {81,1920,960,105}, {79,2880,960,100}, {76,3840,960,100}, {79,4800,960,95}, {74,5760,960,100}, {72,6720,960,95},
    {72,7680,480,100}, {76,8160,480,105}, {79,8640,480,110}, {81,9120,480,112}, {83,9600,480,115}, {86,10080,480,115}, {88,10560,960,120}, {86,11520,960,115},
    {76,15360,480,120}, {76,15840,240,115}, {79,16080,240,115}, {81,16320,960,125}, {79,17280,480,118}, {76,17760,480,115}, {74,18240,960,120}, {76,19200,480,120},
    {79,19680,480,115}, {81,20160,480,122}, {84,20640,480,125}, {81,21120,960,120}, {79,22080,960,115}, {76,23040,1920,120}, {88,46080,480,127}, {88,46560,240,122},
    {91,46800,240,122}, {93,47040,960,127}, {91,48000,480,125}, {88,48480,480,120}, {86,48960,960,125}, {88,49920,480,127}, {91,50400,480,122}, {93,50880,480,125},
    {96,51360,480,127}, {93,51840,960,125}, {91,52800,960,120}, {88,53760,1920,125}, {76,61440,960,95}, {74,62400,960,90}, {72,63360,960,85}, {69,64320,1920,80},
};
// "Clarinet Expressive Solo": 17 notes (pitch, start, duration, velocity).
constexpr ActionNote kAnthemClarinet[] = {
    {69,30720,960,90}, {71,31680,480,88}, {72,32160,480,92}, {74,32640,960,95}, {76,33600,1440,100}, {74,35040,480,90}, {72,35520,960,88}, {71,36480,960,85},
    {69,37440,1920,92}, {72,39360,960,90}, {74,40320,480,92}, {76,40800,480,95}, {77,41280,960,98}, {79,42240,1440,102}, {77,43680,480,92}, {76,44160,960,90},
    {74,45120,960,88},
};
// "KeyForge Chords": 36 notes (pitch, start, duration, velocity).
constexpr ActionNote kAnthemChords[] = {
    {57,0,1920,90}, {60,0,1920,85}, {64,0,1920,92}, {53,1920,1920,90}, {57,1920,1920,85}, {60,1920,1920,92}, {48,3840,1920,90}, {52,3840,1920,85},
    {55,3840,1920,92}, {55,5760,1920,90}, {59,5760,1920,85}, {62,5760,1920,92}, {57,15360,960,100}, {60,15360,960,95}, {64,15360,960,100}, {53,17280,960,100},
    {57,17280,960,95}, {60,17280,960,100}, {48,19200,960,100}, {52,19200,960,95}, {55,19200,960,100}, {55,21120,960,100}, {59,21120,960,95}, {62,21120,960,100},
    {50,30720,1920,85}, {53,30720,1920,80}, {57,30720,1920,85}, {45,32640,1920,85}, {48,32640,1920,80}, {52,32640,1920,85}, {41,34560,1920,85}, {45,34560,1920,80},
    {48,34560,1920,85}, {43,36480,1920,85}, {47,36480,1920,80}, {50,36480,1920,85},
};
// "Biotox Sub Bass": 32 notes (pitch, start, duration, velocity).
constexpr ActionNote kAnthemBass[] = {
    {33,7680,480,115}, {33,8160,480,110}, {33,8640,480,115}, {33,9120,480,110}, {29,9600,480,115}, {29,10080,480,110}, {29,10560,480,115}, {29,11040,480,110},
    {33,15360,240,125}, {33,15600,240,120}, {33,15840,240,125}, {36,16080,240,115}, {29,17280,240,125}, {29,17520,240,120}, {29,17760,240,125}, {33,18000,240,115},
    {24,19200,240,125}, {24,19440,240,120}, {24,19680,240,125}, {28,19920,240,115}, {31,21120,240,125}, {31,21360,240,120}, {31,21600,240,125}, {35,21840,240,115},
    {33,46080,240,127}, {33,46320,240,125}, {45,46560,240,125}, {36,46800,240,120}, {29,48000,240,127}, {29,48240,240,125}, {41,48480,240,125}, {33,48720,240,120},
};
// "Harmia Shimmer Pad": 9 notes (pitch, start, duration, velocity).
constexpr ActionNote kAnthemPad[] = {
    {57,0,7680,75}, {60,0,7680,70}, {64,0,7680,78}, {50,30720,7680,80}, {53,30720,7680,75}, {57,30720,7680,82}, {57,61440,7680,70}, {60,61440,7680,65},
    {64,61440,7680,72},
};
// "Turkish Darbuka": 16 hits (tick, stroke, velocity).
constexpr ActionHit kAnthemDarbuka[] = {
    {0,0,115}, {240,1,95}, {480,2,90}, {720,1,100}, {960,0,110}, {1200,1,95}, {1440,3,105}, {1680,4,85},
    {1920,0,115}, {2160,1,95}, {2400,2,90}, {2640,1,100}, {2880,0,110}, {3120,1,95}, {3360,3,105}, {3600,4,85},
};

// Selects which fields of a Step are read and which action it becomes. A new kind needs its own
// case in action_of.
enum class StepKind : std::uint8_t { Clear, Tempo, Track, Notes, Hits, Preset, Param, TrackFx, FxClip };

// One step of an arrangement. Fields by kind:
//   Tempo: a = bpm. Track: track, studio, text = track type, a = volume, b = pan.
//   Notes: track, studio = instrument, notes. Hits: track, hits.
//   Preset: track, studio, text = preset. Param: track, studio, text = parameter, a = value.
//   TrackFx: track, text = effect name, category, a = depth, b = param.
//   FxClip: text = effect name, category, a = depth, b = param, start, length (on track id 1).
struct Step {
    // The song tables fill Steps by position, so the order of the fields is part of their format:
    // moving one shifts the values of every longer row. Fields left off at the end take their
    // defaults, which is why {K::Clear} is a complete row.
    StepKind kind;
    // The name is the link between rows: a Track row introduces it, and the later rows for that
    // track must repeat it exactly. It is a view of a string literal, which lives as long as the
    // program.
    std::string_view track = {};
    std::string_view studio = {};
    // Holds a different thing for each kind, such as "synth" for a Track, "Acid 303 Squawk" for a
    // Preset or "Cutoff" for a Param.
    std::string_view text = {};
    // Has no common range, since the kind gives it its meaning: 165 is a tempo, 0.85 a volume and
    // 4200 a Cutoff value.
    float a = 0.0f;
    // Pan for a Track, where -0.25 occurs for the KeyForge tracks, but the second effect value for
    // TrackFx and FxClip.
    float b = 0.0f;
    // Stands before the spans, so Notes and Hits rows write 0, 0, {} just to get past a, b and
    // this field.
    std::string_view category = {};
    // Refers to a constant table without owning it. A span lets tables of different lengths, from
    // 9 to 82 notes, share one field type.
    std::span<const ActionNote> notes = {};
    std::span<const ActionHit> hits = {};
    // In ticks. Both songs use 7680 for start and length: the clip begins at bar 5, lasts four
    // bars and ends at 15360, the start of bar 9.
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

using K = StepKind;

// The acid line enters at bar 5 and the gabber kick at bar 9; kick and acid rest from bar 17,
// where the long pad chords return, and come back at bar 25. From bar 33 only the lead goes on.
// Where a track has a preset and parameters, the preset row comes first, so that when the steps
// run in order the explicit values are set last. Keep that when adding rows.
constexpr Step kRave[] = {
    {K::Clear},
    {K::Tempo, {}, {}, {}, 165.0f},
    {K::Track, "Zororu Rave Lead", "Zororu", "synth", 0.85f, 0.0f},
    {K::Notes, "Zororu Rave Lead", "Zororu", {}, 0, 0, {}, kRaveLead},
    {K::Preset, "Zororu Rave Lead", "Zororu", "Exo Burn Lead"},
    {K::Param, "Zororu Rave Lead", "Zororu", "Cutoff", 4200.0f},
    {K::Param, "Zororu Rave Lead", "Zororu", "Overdrive", 0.65f},
    {K::Track, "KeyForge Rave Piano", "KeyForge", "piano", 0.75f, -0.25f},
    {K::Preset, "KeyForge Rave Piano", "KeyForge", "Bright Pop Piano"},
    {K::Param, "KeyForge Rave Piano", "KeyForge", "Brightness", 0.85f},
    {K::Notes, "KeyForge Rave Piano", "KeyForge", {}, 0, 0, {}, kRavePiano},
    {K::Track, "ZororuExo Gabber Kick", "ZororuExo", "synth", 0.95f, 0.0f},
    {K::Param, "ZororuExo Gabber Kick", "ZororuExo", "Overdrive", 0.85f},
    {K::Notes, "ZororuExo Gabber Kick", "ZororuExo", {}, 0, 0, {}, kRaveGabberKick},
    {K::Track, "Biotox Acid 303", "Biotox", "synth", 0.9f, 0.15f},
    {K::Notes, "Biotox Acid 303", "Biotox", {}, 0, 0, {}, kRaveAcid},
    {K::Preset, "Biotox Acid 303", "Biotox", "Acid 303 Squawk"},
    {K::Param, "Biotox Acid 303", "Biotox", "Resonance", 3.5f},
    {K::Param, "Biotox Acid 303", "Biotox", "Drive", 0.75f},
    {K::Track, "Harmia Shimmer Pad", "Harmia", "synth", 0.65f, 0.35f},
    {K::Preset, "Harmia Shimmer Pad", "Harmia", "Lush Shimmer Pad"},
    {K::Param, "Harmia Shimmer Pad", "Harmia", "Shimmer", 0.8f},
    {K::Notes, "Harmia Shimmer Pad", "Harmia", {}, 0, 0, {}, kRavePad},
    {K::Track, "Hardcore Breakbeat", "Darbuka", "darbuka", 0.85f, 0.1f},
    {K::Hits, "Hardcore Breakbeat", {}, {}, 0, 0, {}, {}, kRaveBreakbeat},
    {K::TrackFx, "Zororu Rave Lead", {}, "Rave Lead Delay", 0.65f, 0.45f, "Delay"},
    {K::FxClip, {}, {}, "Build-Up Filter Riser", 0.85f, 0.7f, "Filter", {}, {}, 7680, 7680},
};

// The lead rests from tick 24960 until bar 25. The clarinet solo fills bars 17-24 of that gap, and
// its last note ends at 45120 + 960 = 46080, exactly where the lead returns. The bass joins at bar
// 5. The pad's last chord starts at bar 33 and ends at 69120, after the lead's last note at 66240.
// Moving one part means checking the others against these points.
constexpr Step kAnthem[] = {
    {K::Clear},
    {K::Tempo, {}, {}, {}, 124.0f},
    {K::Track, "Zororu Lead", "Zororu", "synth", 0.85f, 0.0f},
    {K::Notes, "Zororu Lead", "Zororu", {}, 0, 0, {}, kAnthemLead},
    {K::Preset, "Zororu Lead", "Zororu", "Crystal Poly Pad"},
    {K::Param, "Zororu Lead", "Zororu", "Cutoff", 3800.0f},
    {K::Param, "Zororu Lead", "Zororu", "Chorus Mix", 0.6f},
    {K::Track, "Clarinet Expressive Solo", "Clarinet", "clarinet", 0.8f, 0.2f},
    {K::Notes, "Clarinet Expressive Solo", "Clarinet", {}, 0, 0, {}, kAnthemClarinet},
    {K::Param, "Clarinet Expressive Solo", "Clarinet", "Nasal Formant", 9.5f},
    {K::Param, "Clarinet Expressive Solo", "Clarinet", "Reed Stiffness", 1.15f},
    {K::Track, "KeyForge Chords", "KeyForge", "piano", 0.75f, -0.25f},
    {K::Notes, "KeyForge Chords", "KeyForge", {}, 0, 0, {}, kAnthemChords},
    {K::Preset, "KeyForge Chords", "KeyForge", "Concert Grand Piano"},
    {K::Param, "KeyForge Chords", "KeyForge", "Lid", 0.9f},
    {K::Param, "KeyForge Chords", "KeyForge", "Body", 0.8f},
    {K::Track, "Biotox Sub Bass", "Biotox", "synth", 0.95f, 0.0f},
    {K::Notes, "Biotox Sub Bass", "Biotox", {}, 0, 0, {}, kAnthemBass},
    {K::Preset, "Biotox Sub Bass", "Biotox", "Deep House Punch Bass"},
    {K::Param, "Biotox Sub Bass", "Biotox", "Cutoff", 1400.0f},
    {K::Track, "Harmia Shimmer Pad", "Harmia", "synth", 0.65f, 0.35f},
    {K::Notes, "Harmia Shimmer Pad", "Harmia", {}, 0, 0, {}, kAnthemPad},
    {K::Track, "Turkish Darbuka", "Darbuka", "darbuka", 0.85f, 0.0f},
    {K::Hits, "Turkish Darbuka", {}, {}, 0, 0, {}, {}, kAnthemDarbuka},
    {K::TrackFx, "Zororu Lead", {}, "Lead Space Reverb", 0.65f, 0.5f, "Reverb"},
    {K::FxClip, {}, {}, "Drop Lowpass Sweep", 0.75f, 0.6f, "Filter", {}, {}, 7680, 7680},
};

// The conversion from string_view to std::string is explicit in C++, so the views can't be passed
// as strings directly.
std::string str(std::string_view s) { return std::string(s); }

// Reads only the fields that belong to the kind; values in other fields of a row have no effect.
// The switch has no default, so compilers can warn when a kind lacks a case.
DawAction action_of(const Step& s) {
    switch (s.kind) {
        case K::Clear: return DawAction::ClearAllTracks{};
        case K::Tempo: return DawAction::SetBpm{s.a};
        // The "KeyForge Rave Piano" row becomes a track of studio "KeyForge" and type "piano",
        // with volume 0.75 and pan -0.25.
        case K::Track: return DawAction::AddTrack{str(s.track), str(s.studio), str(s.text), s.a, s.b};
        case K::Notes:
            // The iterator pair copies the notes out of the constant table, so changing the action
            // later can't alter the song data.
            return DawAction::AddPianoNotes{str(s.track), str(s.studio), {s.notes.begin(), s.notes.end()}};
        // The studio isn't passed on here, which is why Hits rows leave it empty.
        case K::Hits: return DawAction::AddDarbukaHits{str(s.track), {s.hits.begin(), s.hits.end()}};
        case K::Preset: return DawAction::SetStudioPreset{str(s.track), str(s.studio), str(s.text)};
        case K::Param: return DawAction::SetStudioParam{str(s.track), str(s.studio), str(s.text), s.a};
        // Builds the effect from name, category, depth and param: "Rave Lead Delay", "Delay", 0.65
        // and 0.45 in the rave song.
        case K::TrackFx: return DawAction::SetTrackFx{str(s.track), new_fx_clip(str(s.text), str(s.category), s.a, s.b)};
        case K::FxClip:
            // The text is used twice, for the clip and for the effect inside it. The track is
            // given by the fixed id 1 rather than by name, so a name in an FxClip row would be
            // ignored.
            return DawAction::AddFxClip{1, s.start, s.length, str(s.text),
                                        new_fx_clip(str(s.text), str(s.category), s.a, s.b)};
    }
    // Not reached for the kinds listed above; it is there because an enum can hold other values
    // and every path has to return an action.
    return DawAction::ClearAllTracks{};
}

// One action per step, in the same order; an empty table gives an empty list.
std::vector<DawAction> build(std::span<const Step> steps) {
    std::vector<DawAction> out;
    // The final size is known, so the vector doesn't have to grow and move its actions.
    out.reserve(steps.size());
    for (const Step& s : steps) out.push_back(action_of(s));
    return out;
}

}  // namespace

// Each call builds a new list that belongs to the caller, who may move or change it freely; the
// constant table converts to a span without a copy.
std::vector<DawAction> offline_rave_arrangement() { return build(kRave); }
std::vector<DawAction> offline_anthem_arrangement() { return build(kAnthem); }

}  // namespace lyrabox::ui
