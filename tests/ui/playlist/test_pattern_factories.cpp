// The factories of new patterns and the ids new patterns and pool items take.
#include <gtest/gtest.h>

#include "project/project_json.h"
#include "ui/app_harness.h"
#include "ui/playlist/pattern_factories.h"

using namespace uitest;

TEST(PatternFactories, NewIdsCountFromTheMapAndSkipEveryIdInUse) {
    Project p;
    for (const char* id : {"a", "b", "c"}) p.piano_patterns[id] = NoteClip{};
    // The search starts at the given count plus one: three patterns under other names give 4,
    // though no "pat_piano_" id exists yet.
    EXPECT_EQ(unused_item_id(p, "pat_piano_", p.piano_patterns.size()), "pat_piano_4");
    p.piano_patterns["pat_piano_4"] = NoteClip{};                 // taken in its own map
    p.fx_patterns["pat_piano_5"] = TrackFxInstance{};              // one id never lives in two maps
    p.clips.push_back({1, 1, 0, 1920, "pat_piano_6", false});     // a clip left by a deleted pattern
    p.audio_pool.emplace_back().id = "pat_piano_7";
    // The count passed stays 3, so the search begins at 4 and must pass the piano map, the effect
    // map, the clip and the pool item in turn to reach 8.
    EXPECT_EQ(unused_item_id(p, "pat_piano_", 3), "pat_piano_8");
}

TEST(PatternFactories, EachFactoryAddsAnEmptyActivePatternAndSaves) {
    TempDir dir;
    const PlaylistSaver saver{dir.path / "project_autosave.json", {}};
    Project p;
    p.active_pattern_id = "pat_other";
    const std::pair<PatternKind, const char*> cases[] = {
        {PatternKind::Piano, "pat_piano_1"},     {PatternKind::Darbuka, "pat_darbuka_1"},
        {PatternKind::Solar42, "pat_solar42_1"}, {PatternKind::Clarinet, "pat_clarinet_1"},
        {PatternKind::Flute, "pat_flute_1"},     {PatternKind::Studio, "pat_studio_1"},
    };
    for (const auto& [kind, id] : cases) {
        EXPECT_EQ(new_pattern(p, kind, "Same Name", saver), id);
        EXPECT_EQ(p.active_pattern_id, id);
        EXPECT_FALSE(p.modified);
        // The file must equal the project as the call leaves it, so the new pattern and the active
        // id have to be set before the save.
        EXPECT_EQ(read_file(saver.file), project_to_json(p, JsonLayout::Pretty)) << id;
    }
    EXPECT_EQ(p.darbuka_patterns.at("pat_darbuka_1"),
              (DarbukaPattern{"pat_darbuka_1", "Same Name", DarbukaType::EgyptianCastAluminum, 1920, {}, 1}));
    EXPECT_EQ(p.flute_patterns.at("pat_flute_1"), (NoteClip{"Same Name", {}, 1}));
    EXPECT_EQ(new_piano_pattern(p, "Same Name", saver), "pat_piano_2");  // names may repeat, ids do not
}

TEST(PatternFactories, NoteClipLengthIsTheLastNoteEnd) {
    // Without notes the length is four bars of 1920 ticks, not zero.
    EXPECT_EQ(note_clip_length({}), 7680u);
    EXPECT_EQ(note_clip_length({{1, 60, 480, 240, 100, false}}), 720u);
    // The first note ends at 2000 and the later one at 1100, so the greatest end counts, not that
    // of the last note listed.
    EXPECT_EQ(note_clip_length({{1, 60, 0, 2000, 100, false}, {2, 60, 1000, 100, 100, false}}), 2000u);
    // In 32 bits this sum would wrap to 240.
    EXPECT_EQ(note_clip_length({{1, 60, 0xFFFFFFF0u, 0x100, 100, false}}), 0xFFFFFFFFu);  // saturates
}
