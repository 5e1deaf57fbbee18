/*
 * Builds ready-made drum patterns from short tables of hits. One helper fills in the pattern and
 * numbers its hits, so the public functions hold only data and return a fresh pattern on each
 * call. The tables list hits in rising tick order, on multiples of 120, and each hit starts before
 * the pattern's length.
 */
#include "project/darbuka_rhythms.h"

#include <initializer_list>

namespace lyrabox {

namespace {

// The field order is the column order of the tables below; swapping fields here would change what
// their numbers mean.
struct HitRow {
  std::uint32_t tick;
  DarbukaStroke stroke;
  std::uint8_t velocity;
};

// Ids count up from 1 in row order, and `next_id` ends one past the last: eight rows get 1 to 8
// and leave 9. The initialiser for a hit puts the stroke before the tick, unlike the rows.
DarbukaPattern make_rhythm(const char* id, const char* name, DarbukaType type,
                           std::uint32_t length, std::initializer_list<HitRow> rows) {
  DarbukaPattern p;
  p.id = id;
  p.name = name;
  p.darbuka_type = type;
  p.length_ticks = length;
  p.hits.reserve(rows.size());
  std::uint64_t next = 1;
  for (const auto& r : rows) p.hits.push_back({next++, r.stroke, r.tick, r.velocity});
  p.next_id = next;
  return p;
}

}  // namespace

// Eight hits, with the two Doum strokes at the start and at the halfway tick, 960.
DarbukaPattern maqsum_pattern() {
  using S = DarbukaStroke;
  return make_rhythm("pat_maqsum", "Maqsum Rhythm (4/4)", DarbukaType::EgyptianCastAluminum, 1920,
                     {{0, S::Doum, 115},
                      {240, S::Tek, 100},
                      {360, S::Ka, 85},
                      {600, S::Tek, 100},
                      {960, S::Doum, 110},
                      {1200, S::Tek, 105},
                      {1320, S::Ka, 85},
                      {1680, S::Tek, 95}});
}

// Opens with two Doum strokes 240 ticks apart; the third falls on the halfway tick.
DarbukaPattern baladi_pattern() {
  using S = DarbukaStroke;
  return make_rhythm("pat_baladi", "Baladi Rhythm (4/4)", DarbukaType::EgyptianCastAluminum, 1920,
                     {{0, S::Doum, 115},
                      {240, S::Doum, 110},
                      {720, S::Tek, 105},
                      {840, S::Ka, 85},
                      {960, S::Doum, 115},
                      {1440, S::Tek, 105},
                      {1680, S::Ka, 85}});
}

// Half the length of the other patterns, so its ticks must stay below 960. The closing Roll starts
// 120 ticks before the end.
DarbukaPattern malfuf_pattern() {
  using S = DarbukaStroke;
  return make_rhythm("pat_malfuf", "Malfuf Rhythm (2/4)", DarbukaType::TurkishHammered, 960,
                     {{0, S::Doum, 115}, {360, S::Tek, 105}, {720, S::Tek, 100}, {840, S::Roll, 90}});
}

// The Doum strokes at 720 and 960 form a pair across the middle, and the loudest hits, at 120,
// open each half.
DarbukaPattern saidi_pattern() {
  using S = DarbukaStroke;
  return make_rhythm("pat_saidi", "Sa'idi Rhythm (4/4)", DarbukaType::EgyptianCastAluminum, 1920,
                     {{0, S::Doum, 120},
                      {240, S::Tek, 100},
                      {360, S::Ka, 80},
                      {720, S::Doum, 115},
                      {960, S::Doum, 120},
                      {1440, S::Tek, 105},
                      {1680, S::Ka, 85}});
}

// The paired Doum strokes come at 960 and 1200, in the second half, and the only Ka closes the
// pattern.
DarbukaPattern chiftitelli_pattern() {
  using S = DarbukaStroke;
  return make_rhythm("pat_chiftitelli", "Chiftitelli Rhythm (4/4)", DarbukaType::VintageArabian, 1920,
                     {{0, S::Doum, 115},
                      {360, S::Tek, 95},
                      {600, S::Tek, 100},
                      {960, S::Doum, 110},
                      {1200, S::Doum, 105},
                      {1440, S::Tek, 100},
                      {1680, S::Ka, 85}});
}

}  // namespace lyrabox
