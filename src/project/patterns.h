// Note patterns and darbuka rhythms.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "project/enums.h"

namespace lyrabox {

struct Note {
  std::uint64_t id = 0;
  std::uint8_t pitch = 60;          // MIDI key number
  std::uint32_t start_tick = 0;     // from the start of the pattern, 480 per beat
  std::uint32_t duration_tick = 0;
  std::uint8_t velocity = 100;
  bool selected = false;

  friend bool operator==(const Note&, const Note&) = default;
};

struct NoteClip {
  std::string name;
  std::vector<Note> notes;  // stored order
  std::uint64_t next_id = 1;

  friend bool operator==(const NoteClip&, const NoteClip&) = default;
};

struct DarbukaHitEvent {
  std::uint64_t id = 0;
  DarbukaStroke stroke = DarbukaStroke::Doum;
  std::uint32_t tick = 0;
  std::uint8_t velocity = 100;

  friend bool operator==(const DarbukaHitEvent&, const DarbukaHitEvent&) = default;
};

struct DarbukaPattern {
  std::string id;  // the pattern's own id; need not equal its map key
  std::string name;
  DarbukaType darbuka_type = DarbukaType::EgyptianCastAluminum;
  std::uint32_t length_ticks = 1920;  // one 4/4 bar
  std::vector<DarbukaHitEvent> hits;  // stored order (ascending tick by convention)
  std::uint64_t next_id = 1;

  friend bool operator==(const DarbukaPattern&, const DarbukaPattern&) = default;
};

using NoteClipMap = std::unordered_map<std::string, NoteClip>;
using DarbukaPatternMap = std::unordered_map<std::string, DarbukaPattern>;

}  // namespace lyrabox
