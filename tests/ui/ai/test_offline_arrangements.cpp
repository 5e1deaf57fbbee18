/*
 * Checks the two long built-in arrangements by applying them to a project and comparing the result
 * with a table of expected values. An arrangement is a list of actions that clears the tracks,
 * sets the tempo and then builds six tracks, a track effect and an effect clip. The main test
 * compares counters and pattern maps with a copy taken before, because ids go on counting and old
 * patterns stay. The other tests cover effect settings that depend on the effect's name, a fresh
 * project, and a second application on top of the first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ai_test_util.h"
#include "project/fx_factory.h"
#include "ui/ai/offline_arrangements.h"

namespace lyrabox::ui {
namespace {

using A = DawAction;
using ai_test::Desk;

// What one track must look like once the batch has been applied. Rows are matched to project
// tracks by position, not by name.
struct TrackGolden {
    const char* name;
    TrackInstrument type;
    float volume;
    float pan;
    std::size_t events;      // notes, or hits for the darbuka track
    std::uint32_t last_end;  // largest note end, or largest hit tick + 240
    const char* preset;      // nullptr: none
    // Must be complete: the sizes are compared as well as the values, so an empty map demands a
    // track without parameters.
    std::map<std::string, float> params;
};

struct ArrangementGolden {
    const char* name;
    // A function and not a finished list, so the steps are built inside the test that uses them.
    std::vector<DawAction> (*build)();
    std::size_t steps;
    float bpm;
    // Length of the track clips, three minutes at the arrangement's tempo. With 480 ticks a beat,
    // 165 BPM gives 495 beats or 237600 ticks, and 124 BPM gives 372 beats or 178560 ticks.
    std::uint32_t clip_ticks;
    std::vector<TrackGolden> tracks;
    const char* track_fx;
    const char* fx_clip;
    TrackFxInstance fx_clip_settings;
};

const auto studio = TrackInstrument::studio;

std::vector<ArrangementGolden> goldens() {
    // The name is an input here and not just a label, because the factory picks some filter
    // settings from words in it. A renamed clip can therefore come out with other settings.
    TrackFxInstance riser = new_fx_clip("Build-Up Filter Riser", "Filter", 0.85f, 0.7f);
    TrackFxInstance sweep = new_fx_clip("Drop Lowpass Sweep", "Filter", 0.75f, 0.6f);
    return {
        {"rave", offline_rave_arrangement, 27, 165.0f, 237600,
         {
             {"Zororu Rave Lead", studio(StudioKind::Zororu), 0.85f, 0.0f, 82, 66240, "Exo Burn Lead",
              {{"Cutoff", 4200.0f}, {"Overdrive", 0.65f}}},
             {"KeyForge Rave Piano", studio(StudioKind::KeyForge), 0.75f, -0.25f, 55, 47640, "Bright Pop Piano",
              {{"Brightness", 0.85f}}},
             {"ZororuExo Gabber Kick", studio(StudioKind::ZororuExo), 0.95f, 0.0f, 64, 61200, nullptr,
              {{"Overdrive", 0.85f}}},
             {"Biotox Acid 303", studio(StudioKind::Biotox), 0.9f, 0.15f, 24, 48000, "Acid 303 Squawk",
              {{"Resonance", 3.5f}, {"Drive", 0.75f}}},
             {"Harmia Shimmer Pad", studio(StudioKind::Harmia), 0.65f, 0.35f, 18, 46080, "Lush Shimmer Pad",
              {{"Shimmer", 0.8f}}},
             {"Hardcore Breakbeat", TrackInstrument::darbuka(), 0.85f, 0.1f, 12, 2640, nullptr, {}},
         },
         "Rave Lead Delay", "Build-Up Filter Riser", riser},
        {"anthem", offline_anthem_arrangement, 26, 124.0f, 178560,
         {
             {"Zororu Lead", studio(StudioKind::Zororu), 0.85f, 0.0f, 48, 66240, "Crystal Poly Pad",
              {{"Cutoff", 3800.0f}, {"Chorus Mix", 0.6f}}},
             {"Clarinet Expressive Solo", TrackInstrument::clarinet(), 0.8f, 0.2f, 17, 46080, nullptr,
              {{"Nasal Formant", 9.5f}, {"Reed Stiffness", 1.15f}}},
             {"KeyForge Chords", studio(StudioKind::KeyForge), 0.75f, -0.25f, 36, 38400, "Concert Grand Piano",
              {{"Lid", 0.9f}, {"Body", 0.8f}}},
             {"Biotox Sub Bass", studio(StudioKind::Biotox), 0.95f, 0.0f, 32, 48960, "Deep House Punch Bass",
              {{"Cutoff", 1400.0f}}},
             {"Harmia Shimmer Pad", studio(StudioKind::Harmia), 0.65f, 0.35f, 9, 69120, nullptr, {}},
             {"Turkish Darbuka", TrackInstrument::darbuka(), 0.85f, 0.0f, 16, 3840, nullptr, {}},
         },
         "Lead Space Reverb", "Drop Lowpass Sweep", sweep},
    };
}

TEST(OfflineArrangements, AppliedToTheDemoProject) {
    for (const ArrangementGolden& g : goldens()) {
        SCOPED_TRACE(g.name);
        const std::vector<DawAction> steps = g.build();
        ASSERT_EQ(steps.size(), g.steps);
        EXPECT_TRUE(steps[0].is<A::ClearAllTracks>());
        EXPECT_EQ(steps[1], DawAction(A::SetBpm{g.bpm}));

        // The demo project already has content, so this shows both that the old tracks go and that
        // ids continue from where they were.
        Desk d{default_project()};
        const Project before = d.project;
        const ActionOutcome out = d.apply(A::Batch{steps});
        const Project& p = d.project;
        EXPECT_TRUE(out.skipped.empty());
        EXPECT_TRUE(out.working_clip_replaced);
        EXPECT_EQ(d.requested, Workspace::Playlist);
        // The number in the status counts every step of the batch, including the clearing and the
        // tempo, not the six tracks.
        EXPECT_EQ(d.status, ai_test::check("Successfully applied " + std::to_string(g.steps) + " layers to Project"));
        EXPECT_TRUE(p.modified);
        EXPECT_FLOAT_EQ(p.bpm, g.bpm);
        EXPECT_FLOAT_EQ(d.sequencer.bpm, g.bpm);

        // Earlier tracks and clips are gone; the pattern maps keep their entries.
        ASSERT_EQ(p.tracks.size(), 6u);
        EXPECT_EQ(p.clips.size(), 7u);  // five piano clips, one darbuka clip, one effect clip
        EXPECT_EQ(p.piano_patterns.size(), before.piano_patterns.size() + 5);
        EXPECT_EQ(p.darbuka_patterns.size(), before.darbuka_patterns.size() + 1);
        EXPECT_EQ(p.fx_patterns.size(), before.fx_patterns.size() + 1);
        EXPECT_TRUE(p.piano_patterns.contains("pat_piano_1"));
        EXPECT_EQ(p.next_track_id, before.next_track_id + 6);
        EXPECT_EQ(p.next_clip_id, before.next_clip_id + 7);

        std::size_t total_notes = 0;
        for (std::size_t i = 0; i < 6; ++i) {
            const TrackGolden& t = g.tracks[i];
            SCOPED_TRACE(t.name);
            const PlaylistTrack& track = p.tracks[i];
            EXPECT_EQ(track.name, t.name);
            // The counter holds the last id given out, hence the plus one. If it stood at 4, the
            // six tracks would get 5 to 10 and the counter would end at 10.
            EXPECT_EQ(track.id, before.next_track_id + 1 + i);
            EXPECT_EQ(track.track_type, t.type);
            EXPECT_EQ(track.color_rgb, default_track_color(t.type));
            EXPECT_FLOAT_EQ(track.volume, t.volume);
            EXPECT_FLOAT_EQ(track.pan, t.pan);
            EXPECT_EQ(track.studio_preset, t.preset ? std::optional<std::string>(t.preset) : std::nullopt);
            // Equal sizes together with the lookup of each expected key mean that no extra
            // parameter can slip in.
            ASSERT_EQ(track.studio_params.size(), t.params.size());
            for (const auto& [key, value] : t.params) EXPECT_FLOAT_EQ(track.studio_params.at(key), value) << key;

            const PlaylistClip* clip = d.clip_on(track.id);
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->start_tick, 0u);
            EXPECT_EQ(clip->duration_tick, g.clip_ticks);
            if (t.type == TrackInstrument::darbuka()) {
                const DarbukaPattern& pat = p.darbuka_patterns.at(clip->pattern_id);
                EXPECT_EQ(clip->pattern_id, "pat_darbuka_ai_2");
                EXPECT_EQ(pat.length_ticks, 1920u);  // hits from tick 1920 on lie past it
                EXPECT_EQ(pat.darbuka_type, DarbukaType::TurkishHammered);
                EXPECT_EQ(pat.hits.size(), t.events);
                // The table's value is the largest tick plus 240, while this reads the last hit,
                // so the list must end with its latest hit. For the rave, 2640 means a last hit at
                // tick 2400.
                EXPECT_EQ(pat.hits.back().tick + 240, t.last_end);
                EXPECT_EQ(track.play_style, PlayStyle::Loop);
                EXPECT_EQ(p.active_pattern_id, clip->pattern_id);
            } else {
                const NoteClip& pat = p.piano_patterns.at(clip->pattern_id);
                // The piano patterns get pat_ai_2 to pat_ai_6 in track order. Using the track
                // index works because the darbuka, which is numbered apart, is the last row.
                EXPECT_EQ(clip->pattern_id, "pat_ai_" + std::to_string(2 + i));
                EXPECT_EQ(pat.name, t.name);
                EXPECT_EQ(pat.notes.size(), t.events);
                // One past the number of notes: 82 notes leave 83 as the next id.
                EXPECT_EQ(pat.next_id, t.events + 1);
                // Takes the maximum over all notes, because the note that ends last need not be
                // the last in the list.
                std::uint32_t end = 0;
                for (const Note& n : pat.notes) end = std::max(end, n.start_tick + n.duration_tick);
                EXPECT_EQ(end, t.last_end);
                // Eight bars of 1920 ticks end at 15360, and the shortest piano list in the table
                // ends at 38400.
                EXPECT_EQ(track.play_style, PlayStyle::PlayOnce);  // every list runs past bar 8
                total_notes += pat.notes.size();
            }
        }
        // Sums of the five piano rows: 82 + 55 + 64 + 24 + 18 is 243 for the rave, and 48 + 17 +
        // 36 + 32 + 9 is 142 for the anthem. The name is turned into a std::string so that the
        // text is compared and not the pointers.
        EXPECT_EQ(total_notes, g.name == std::string("rave") ? 243u : 142u);

        // The last piano pattern is the note editor's; the track effect sits on the lead.
        EXPECT_EQ(d.sequencer.pattern.name, "Harmia Shimmer Pad");
        ASSERT_TRUE(p.tracks[0].active_fx);
        EXPECT_EQ(p.tracks[0].active_fx->name, g.track_fx);
        for (std::size_t i = 1; i < 6; ++i) EXPECT_FALSE(p.tracks[i].active_fx);

        // The effect clip: bars 5-8 on the fixed track id 1, which no new track has here.
        const PlaylistClip& fx = p.clips.back();
        EXPECT_EQ(fx.track_id, 1u);
        // Four bars of 1920 ticks come before bar 5, which makes 7680, and the clip lasts four
        // more.
        EXPECT_EQ(fx.start_tick, 7680u);
        EXPECT_EQ(fx.duration_tick, 7680u);
        EXPECT_EQ(fx.pattern_id, "fx_ai_1");
        EXPECT_EQ(p.fx_patterns.at("fx_ai_1"), g.fx_clip_settings);
        // Checks the table against itself; with the comparison above, it also fixes the name
        // stored in the project.
        EXPECT_EQ(g.fx_clip_settings.name, g.fx_clip);
    }
}

TEST(OfflineArrangements, EffectSettingsDifferFromTheDefaultsOnlyWhereTheNameSays) {
    // The name "x" holds none of the words that change settings, so this instance shows the plain
    // defaults.
    const TrackFxInstance defaults = new_fx_clip("x", "x", 0.0f, 0.0f);
    // Returns a copy of the first track effect in the list. Without one it returns a
    // default-constructed instance, which the value checks below are there to catch.
    auto lead_fx = [](const std::vector<DawAction>& steps) {
        for (const DawAction& a : steps)
            if (const auto* fx = a.get_if<A::SetTrackFx>()) return fx->fx;
        return TrackFxInstance{};
    };
    const TrackFxInstance delay = lead_fx(offline_rave_arrangement());
    EXPECT_FLOAT_EQ(delay.feedback, 0.55f);
    EXPECT_FLOAT_EQ(delay.room_size, defaults.room_size);
    EXPECT_FLOAT_EQ(delay.cutoff_hz, defaults.cutoff_hz);
    const TrackFxInstance reverb = lead_fx(offline_anthem_arrangement());
    EXPECT_FLOAT_EQ(reverb.room_size, 0.85f);
    EXPECT_FLOAT_EQ(reverb.feedback, defaults.feedback);
    EXPECT_FLOAT_EQ(new_fx_clip("Build-Up Filter Riser", "Filter", 0.85f, 0.7f).cutoff_hz, 1800.0f);
    EXPECT_FLOAT_EQ(new_fx_clip("Drop Lowpass Sweep", "Filter", 0.75f, 0.6f).resonance, 2.5f);
}

// The effect clip uses the fixed track id 1. In a fresh project the lead is the first track ever
// made and gets that id; in the demo project the ids have already moved on.
TEST(OfflineArrangements, EffectClipLandsOnTheLeadOnlyInAFreshProject) {
    Desk d;
    d.apply(A::Batch{offline_anthem_arrangement()});
    EXPECT_EQ(d.project.tracks[0].id, 1u);
    EXPECT_EQ(d.project.clips.back().track_id, d.project.tracks[0].id);
}

TEST(OfflineArrangements, AppliedTwiceGivesTheSameSongWithNewIds) {
    Desk d{default_project()};
    d.apply(A::Batch{offline_rave_arrangement()});
    // A full copy, since the second application changes the project in place.
    const Project first = d.project;
    d.apply(A::Batch{offline_rave_arrangement()});
    const Project& p = d.project;

    ASSERT_EQ(p.tracks.size(), 6u);
    EXPECT_EQ(p.clips.size(), 7u);
    // The second batch clears the first one's tracks and clips, so those counts stay at 6 and 7,
    // while the pattern maps grow again.
    EXPECT_EQ(p.piano_patterns.size(), first.piano_patterns.size() + 5);
    EXPECT_EQ(p.darbuka_patterns.size(), first.darbuka_patterns.size() + 1);
    EXPECT_TRUE(p.fx_patterns.contains("fx_ai_2"));
    // Covers the six track clips. The seventh is the effect clip, whose new pattern id is checked
    // just above.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(p.tracks[i].name, first.tracks[i].name);
        EXPECT_EQ(p.tracks[i].id, first.tracks[i].id + 6);
        EXPECT_EQ(p.clips[i].id, first.clips[i].id + 7);
        EXPECT_NE(p.clips[i].pattern_id, first.clips[i].pattern_id);
    }
    // The first application's patterns are kept as they were.
    for (const auto& [id, clip] : first.piano_patterns) EXPECT_EQ(p.piano_patterns.at(id), clip) << id;
}

}  // namespace
}  // namespace lyrabox::ui
