// Standard MIDI File export: format 0, one track at 480 ticks per quarter note, channel 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/patterns.h"

namespace lyrabox {

// The bytes of the exported file: tempo and track name at tick 0, then one note-on and one
// note-off per note. At one tick, note-offs come before note-ons (a zero-length note keeps its
// own on/off pair together); velocities are clamped to 1..127; a tempo that is not positive is
// written as 120 BPM.
std::vector<std::uint8_t> encode_midi_export(const std::vector<Note>& notes, float bpm,
                                             const std::string& track_name);

// Writes encode_midi_export() to `path`, truncating an existing file. Returns an empty text on
// success, else "Failed to create MIDI file: {}" or "Failed to write MIDI file: {}".
std::string export_midi_file(const std::vector<Note>& notes, float bpm, const std::string& track_name,
                             const std::string& path);

// The track name written for a clip: "Lyrabox:Piano - " and the clip's name.
std::string export_track_name(const std::string& clip_name);

}  // namespace lyrabox
