// A Standard MIDI File read into a summary for the import window and the playlist's instrument
// detection: format, resolution, tempo and each track's name and note count. Reads through the
// bounds-checked reader, only regular files of at most 64 MiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sequencer/smf.h"

namespace lyrabox {

struct MidiTrackInfo {
    std::string name;            // the track's name event, trimmed; "Track {n}" (from 1) without one
    std::size_t index = 0;       // position in the file, from 0
    std::size_t note_count = 0;  // note-ons with a velocity above 0
    friend bool operator==(const MidiTrackInfo&, const MidiTrackInfo&) = default;
};

struct MidiFileInfo {
    std::string file_name;    // the path as given, ill-formed UTF-8 replaced
    std::string format_name;  // "Single Track (Type 0)", "Multi-Track Synchronous (Type 1)", ...
    std::vector<MidiTrackInfo> tracks;
    std::size_t total_notes = 0;
    float tempo_bpm = 120.0f;  // the tempo an import takes from the file
    std::uint32_t ppq = 480;   // ticks per quarter note; 480 for time-code files
    friend bool operator==(const MidiFileInfo&, const MidiFileInfo&) = default;
};

struct MidiInspection {
    std::optional<MidiFileInfo> info;
    std::string error;  // "Failed to read file: {}" or "Failed to parse MIDI SMF: {}" without info
    bool ok() const { return info.has_value(); }
};

// The summary of a parsed file, named `path`.
MidiFileInfo describe_smf(const SmfFile& file, const std::string& path);

// Reads and parses the file at `path`; no side effects.
MidiInspection inspect_midi_file(const std::string& path);

}  // namespace lyrabox
