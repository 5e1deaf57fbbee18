/*
 * Builds a fixed note clip from constant tables of chords and melody. The chords run through four
 * passes, while the melody is laid over the first pass only. Ids follow the order of adding,
 * chords first, so the note list is sorted by id and not by start time.
 */
#include "project/builtin_clips.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lyrabox {

namespace {

using PV = std::pair<int, int>;  // pitch, velocity

// One row per chord; each column takes the velocity at the same index in the table below.
constexpr std::array<std::array<int, 5>, 4> kDreamerChords = {{
    {34, 46, 53, 58, 61},
    {30, 42, 49, 54, 58},
    {37, 49, 56, 61, 65},
    {32, 44, 51, 56, 60},
}};
constexpr std::array<int, 5> kDreamerChordVelocities = {100, 85, 85, 88, 90};

// One row per phrase, starting on the same tick as the chord of that index in the first pass.
constexpr std::array<std::array<PV, 16>, 4> kDreamerMelody = {{
    {{{70, 95}, {65, 85}, {61, 80}, {65, 85}, {70, 100}, {65, 85}, {61, 80}, {65, 85},
      {73, 105}, {65, 85}, {61, 80}, {65, 85}, {70, 100}, {65, 85}, {61, 80}, {65, 85}}},
    {{{70, 95}, {66, 85}, {61, 80}, {66, 85}, {70, 100}, {66, 85}, {61, 80}, {66, 85},
      {73, 105}, {66, 85}, {61, 80}, {66, 85}, {70, 100}, {66, 85}, {61, 80}, {66, 85}}},
    {{{73, 100}, {68, 85}, {65, 80}, {68, 85}, {73, 105}, {68, 85}, {65, 80}, {68, 85},
      {77, 110}, {68, 85}, {65, 80}, {68, 85}, {73, 100}, {68, 85}, {65, 80}, {68, 85}}},
    {{{68, 95}, {63, 85}, {60, 80}, {63, 85}, {68, 100}, {63, 85}, {60, 80}, {63, 85},
      {72, 105}, {63, 85}, {60, 80}, {63, 85}, {68, 95}, {63, 85}, {70, 90}, {63, 85}}},
}};

}  // namespace

ImportedClip builtin_dreamer_clip() {
  ImportedClip clip;
  clip.name = "Brenvik - Dreamer";
  clip.bpm = 122.0f;
  // 4 passes * 4 chords * 5 notes = 80, plus 4 phrases * 16 steps = 64.
  clip.notes.reserve(144);
  std::uint64_t id = 1;
  auto add = [&](int pitch, std::uint32_t start, std::uint32_t duration, int velocity) {
    Note n;
    n.id = id++;
    n.pitch = static_cast<std::uint8_t>(pitch);
    n.start_tick = start;
    n.duration_tick = duration;
    n.velocity = static_cast<std::uint8_t>(velocity);
    n.selected = false;
    clip.notes.push_back(n);
  };
  // A pass is four chords of 1920 ticks, 7680 in all. Pass 2, chord 3 starts at 15360 + 5760 =
  // 21120 and ends 40 ticks before the next one.
  for (std::uint32_t pass = 0; pass < 4; ++pass) {
    for (std::uint32_t c = 0; c < kDreamerChords.size(); ++c) {
      for (std::size_t i = 0; i < 5; ++i)
        add(kDreamerChords[c][i], 7680 * pass + 1920 * c, 1880, kDreamerChordVelocities[i]);
    }
  }
  for (std::uint32_t phrase = 0; phrase < kDreamerMelody.size(); ++phrase) {
    for (std::uint32_t i = 0; i < 16; ++i) {
      const auto [pitch, velocity] = kDreamerMelody[phrase][i];
      // Phrase 1, step 5 starts at 1920 + 600 = 2520 and sounds for 90 of its 120 ticks. The
      // present table values already lie within both clamps.
      add(std::clamp(pitch, 21, 108), 1920 * phrase + 120 * i, 90, std::clamp(velocity, 1, 127));
    }
  }
  clip.next_id = id;
  return clip;
}

}  // namespace lyrabox
