/*
 * Checks the content the program starts with: the built-in piano clip, the maqsum pattern, the
 * demo project made from them, and what start-up does with a missing or unreadable project file.
 * The tests pin exact notes, ids and counters, because later edits take their ids from those
 * counters. File tests work in a temporary folder of their own. The start-up test also compares
 * the written file with a stored one, so a change to the demo or to the JSON layout needs that
 * file updated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "model_test_util.h"
#include "project/builtin_clips.h"
#include "project/darbuka_rhythms.h"
#include "project/demo_project.h"
#include "project/project_json.h"
#include "project/project_store.h"

using namespace lyrabox;

namespace {

TEST(DreamerClip, BuiltInClipHasItsNotesInOrder) {
  const ImportedClip c = builtin_dreamer_clip();
  EXPECT_EQ(c.name, "Brenvik - Dreamer");
  EXPECT_EQ(c.bpm, 122.0f);
  // Must stop the test on a mismatch, since fixed indices up to 143 are read below.
  ASSERT_EQ(c.notes.size(), 144u);
  EXPECT_EQ(c.next_id, 145u);
  std::uint32_t end = 0;
  for (std::size_t i = 0; i < c.notes.size(); ++i) {
    EXPECT_EQ(c.notes[i].id, i + 1);
    EXPECT_FALSE(c.notes[i].selected);
    // The latest end is searched over all notes, because the list isn't sorted by time: note 34
    // starts at 11520 and note 80 at 0. The last entry ends at 7560 + 90 = 7650, far before 30680.
    end = std::max(end, c.notes[i].start_tick + c.notes[i].duration_tick);
  }
  EXPECT_EQ(end, 30680u);
  // Second pass, third chord, lowest note first; then the first and last melody notes.
  EXPECT_EQ(c.notes[30], (Note{31, 37, 7680 + 3840, 1880, 100, false}));
  EXPECT_EQ(c.notes[34], (Note{35, 65, 7680 + 3840, 1880, 90, false}));
  EXPECT_EQ(c.notes[80], (Note{81, 70, 0, 90, 95, false}));
  EXPECT_EQ(c.notes[143], (Note{144, 63, 5760 + 15 * 120, 90, 85, false}));
  EXPECT_EQ(c.notes[142].pitch, 70);
}

TEST(MaqsumPattern, EightHitsAscendingAndAFreshPatternEachCall) {
  DarbukaPattern m = maqsum_pattern();
  EXPECT_EQ(m.id, "pat_maqsum");
  EXPECT_EQ(m.name, "Maqsum Rhythm (4/4)");
  EXPECT_EQ(m.darbuka_type, DarbukaType::EgyptianCastAluminum);
  EXPECT_EQ(m.length_ticks, 1920u);
  ASSERT_EQ(m.hits.size(), 8u);
  EXPECT_EQ(m.next_id, 9u);
  for (std::size_t i = 0; i < m.hits.size(); ++i) {
    EXPECT_EQ(m.hits[i].id, i + 1);
    EXPECT_EQ(m.hits[i].tick % 120, 0u);
    if (i > 0) {
      // Strictly ascending, so two hits on the same tick fail too.
      EXPECT_LT(m.hits[i - 1].tick, m.hits[i].tick);
    }
  }
  EXPECT_EQ(m.hits[2], (DarbukaHitEvent{3, DarbukaStroke::Ka, 360, 85}));
  m.hits.clear();
  EXPECT_EQ(maqsum_pattern().hits.size(), 8u);
}

TEST(DemoProject, FirstEditsTakeTheCountersAndCallsAreIndependent) {
  model_test::TempDir dir;
  Project p = default_project();
  EXPECT_FALSE(p.modified);
  EXPECT_EQ(p.darbuka_patterns.at("pat_darbuka_1").id, "pat_maqsum");
  EXPECT_EQ(p.clips[1].pattern_id, "pat_darbuka_1");
  // at() throws when the active id names no piano pattern, so this also checks that link.
  EXPECT_EQ(p.piano_patterns.at(p.active_pattern_id).notes.size(), 144u);
  EXPECT_EQ(p.default_midi_import_instrument, "Piano");

  Project q = default_project();
  // Has to come before the edit below, which then proves that the two projects share no notes.
  EXPECT_EQ(p, q);
  q.piano_patterns.at("pat_piano_1").notes.clear();
  EXPECT_NE(p, q);

  ASSERT_TRUE(p.split_clip(1, 7680, dir / "a.json"));
  // The new part takes the demo's next clip id, and the track added below takes its next track id,
  // 3.
  EXPECT_EQ(p.clips.back().id, 20u);
  const std::uint64_t id = p.add_track(TrackInstrument::piano(), dir / "a.json");
  EXPECT_EQ(id, 3u);
  EXPECT_EQ(p.tracks.back().name, "Piano Track 2");
}

TEST(DemoProject, TakesTheTempoAndPianoPatternOfTheDreamerClipGiven) {
  ImportedClip imported{"Brenvik - Dreamer", {{1, 60, 0, 480, 100, false}}, 2, 98.5f};
  const Project p = default_project(imported);
  EXPECT_EQ(p.bpm, 98.5f);
  EXPECT_EQ(p.piano_patterns.at("pat_piano_1"), imported.to_note_clip());
  // A tempo that isn't finite or positive falls back to 122, the built-in clip's own tempo, while
  // 98.5 above is kept as given.
  for (float bad : {std::nanf(""), -std::numeric_limits<float>::infinity(), 0.0f}) {
    imported.bpm = bad;
    EXPECT_EQ(default_project(imported).bpm, 122.0f) << bad;
  }
}

TEST(StartupProject, WritesTheDemoProjectOnlyWhenTheFileIsMissing) {
  model_test::TempDir dir;
  const auto file = dir / "project_autosave.json";
  StartupProject s = load_startup_project(file);
  EXPECT_TRUE(s.save.ok()) << s.save.error;
  // Writing the demo at start-up must not leave it marked as having unsaved changes.
  EXPECT_FALSE(s.project.modified);
  EXPECT_EQ(model_test::read_file(file),
            model_test::read_file(std::string(LYRABOX_TEST_DATA) +
                                  "/project/demo_project_expected.json"));

  // An existing file is never overwritten: an unreadable one is kept aside first.
  model_test::write_file(file, "{ not touched }");
  // The text has no quoted key, so it isn't valid JSON and start-up moves on to keeping it aside.
  s = load_startup_project(file);
  // Guards the dereference of kept_as in the next line.
  ASSERT_TRUE(s.kept_as);
  EXPECT_EQ(model_test::read_file(*s.kept_as), "{ not touched }");
}

}  // namespace
