/*
 * Compares the built-in darbuka rhythms with a table of expected values. Each row pairs a builder
 * function with the id, name, drum type, length and hits that its pattern must have, and both
 * tests walk the same rows. The first checks the content of one freshly built pattern, the second
 * that changing such a pattern doesn't affect later calls. A new rhythm is covered by both once it
 * has a row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/darbuka_rhythms.h"

using namespace lyrabox;

namespace {

using S = DarbukaStroke;

struct Hit {
  std::uint32_t tick;
  S stroke;
  std::uint8_t velocity;
};

struct Rhythm {
  // A plain function pointer, so a row can build its pattern as often as a test needs.
  DarbukaPattern (*make)();
  std::string id, name;
  DarbukaType type;
  std::uint32_t length;
  std::vector<Hit> hits;
};

const std::vector<Rhythm>& library() {
  // Built on the first call and shared by both tests, hence const.
  static const std::vector<Rhythm> all = {
      {maqsum_pattern, "pat_maqsum", "Maqsum Rhythm (4/4)", DarbukaType::EgyptianCastAluminum, 1920,
       {{0, S::Doum, 115}, {240, S::Tek, 100}, {360, S::Ka, 85}, {600, S::Tek, 100},
        {960, S::Doum, 110}, {1200, S::Tek, 105}, {1320, S::Ka, 85}, {1680, S::Tek, 95}}},
      {baladi_pattern, "pat_baladi", "Baladi Rhythm (4/4)", DarbukaType::EgyptianCastAluminum, 1920,
       {{0, S::Doum, 115}, {240, S::Doum, 110}, {720, S::Tek, 105}, {840, S::Ka, 85},
        {960, S::Doum, 115}, {1440, S::Tek, 105}, {1680, S::Ka, 85}}},
      {malfuf_pattern, "pat_malfuf", "Malfuf Rhythm (2/4)", DarbukaType::TurkishHammered, 960,
       {{0, S::Doum, 115}, {360, S::Tek, 105}, {720, S::Tek, 100}, {840, S::Roll, 90}}},
      {saidi_pattern, "pat_saidi", "Sa'idi Rhythm (4/4)", DarbukaType::EgyptianCastAluminum, 1920,
       {{0, S::Doum, 120}, {240, S::Tek, 100}, {360, S::Ka, 80}, {720, S::Doum, 115},
        {960, S::Doum, 120}, {1440, S::Tek, 105}, {1680, S::Ka, 85}}},
      {chiftitelli_pattern, "pat_chiftitelli", "Chiftitelli Rhythm (4/4)", DarbukaType::VintageArabian, 1920,
       {{0, S::Doum, 115}, {360, S::Tek, 95}, {600, S::Tek, 100}, {960, S::Doum, 110},
        {1200, S::Doum, 105}, {1440, S::Tek, 100}, {1680, S::Ka, 85}}},
  };
  return all;
}

TEST(RhythmLibrary, EachRhythmHoldsItsTableOfHitsOnTheStepGrid) {
  for (const Rhythm& r : library()) {
    SCOPED_TRACE(r.id);
    const DarbukaPattern p = r.make();
    EXPECT_EQ(p.id, r.id);
    EXPECT_EQ(p.name, r.name);
    EXPECT_EQ(p.darbuka_type, r.type);
    EXPECT_EQ(p.length_ticks, r.length);
    // Stops the test here, because the loop below indexes both lists with one counter and would
    // run past the shorter one.
    ASSERT_EQ(p.hits.size(), r.hits.size());
    // Ids run from 1 without gaps, so the next free one is the count plus one: 8 hits in maqsum
    // give 9.
    EXPECT_EQ(p.next_id, r.hits.size() + 1);
    for (std::size_t i = 0; i < r.hits.size(); ++i) {
      const Hit& h = r.hits[i];
      EXPECT_EQ(p.hits[i], (DarbukaHitEvent{i + 1, h.stroke, h.tick, h.velocity})) << "hit " << i;
      // 120 ticks is one sixteenth of the 1920-tick length, so a 4/4 pattern has 16 steps and the
      // 960-tick malfuf has 8.
      EXPECT_EQ(p.hits[i].tick % 120, 0u);
      EXPECT_LT(p.hits[i].tick, p.length_ticks);
    }
  }
}

TEST(RhythmLibrary, EveryCallBuildsAFreshPattern) {
  for (const Rhythm& r : library()) {
    DarbukaPattern edited = r.make();
    edited.hits.clear();
    edited.name = "mine";
    // If the builder handed out shared data, the clear() above would show here as 0 hits.
    EXPECT_EQ(r.make().hits.size(), r.hits.size());
    EXPECT_EQ(r.make().name, r.name);
  }
}

}  // namespace
