// Built-in note clips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/patterns.h"

namespace lyrabox {

// A note clip with its tempo, as a MIDI import or a built-in clip gives it.
struct ImportedClip {
  std::string name;
  std::vector<Note> notes;
  std::uint64_t next_id = 1;
  float bpm = 120.0f;

  NoteClip to_note_clip() const { return NoteClip{name, notes, next_id}; }
  friend bool operator==(const ImportedClip&, const ImportedClip&) = default;
};

// The built-in Dreamer clip: "Brenvik - Dreamer", 144 notes (ids 1..144, none
// selected), next id 145, 122 BPM. The lookup of a Dreamer MIDI file belongs to
// the preset library, which falls back to this.
ImportedClip builtin_dreamer_clip();

}  // namespace lyrabox
