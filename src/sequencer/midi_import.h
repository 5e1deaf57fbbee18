// Standard MIDI File import: one clip of notes at 480 ticks per beat, with a tempo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/builtin_clips.h"
#include "sequencer/smf.h"

namespace lyrabox {

struct MidiImportOptions {
    std::optional<std::size_t> track;        // import only this track
    std::optional<float> bpm_override;       // tempo of the result, used unchanged
    std::optional<std::uint32_t> quantize;   // grid in ticks for starts and lengths
    bool apply_tempo = true;                 // use the file's tempo; else 120
    bool merge_note_tracks = true;           // with no track chosen, read only tracks that sound a note
    std::int8_t transpose = 0;               // semitones added to every pitch
};

struct MidiImportResult {
    std::optional<ImportedClip> clip;
    std::string error;  // set when clip is empty
    bool ok() const { return clip.has_value(); }
};

// Largest file the reader accepts.
inline constexpr std::uint64_t kMaxMidiFileBytes = 64ull * 1024 * 1024;

// Reads a whole regular file of at most kMaxMidiFileBytes. Directories, FIFOs, devices and larger
// files are refused without blocking. Returns an empty text on success, else the reason.
std::string read_midi_file_bytes(const std::string& path, std::vector<std::uint8_t>& out);

// The clip name for a path: its file name without the last extension, "Imported Track" without one.
std::string imported_clip_name(const std::string& path);

// A file's tempo as an import takes it: the earliest tempo event of 20..400 BPM (rounded to 0.1)
// on any track, at equal times the earlier track's; 120 when there is none.
float file_tempo_bpm(const SmfFile& file);

// The notes and tempo of a parsed file. `name` becomes the clip's name; the tempo is the file's
// (file_tempo_bpm), whichever tracks are read.
ImportedClip import_smf(const SmfFile& file, const MidiImportOptions& options, std::string name);

// Parses and converts a whole file held in memory, checking its events as it reads them: the same
// clip as read_smf then import_smf, or "Failed to parse MIDI SMF: {}" with read_smf's error.
MidiImportResult import_midi_bytes(std::vector<std::uint8_t> bytes, const MidiImportOptions& options,
                                   std::string name);

// Reads, parses and converts a file. Errors: "Failed to read file: {}", "Failed to parse MIDI SMF: {}".
MidiImportResult import_midi_file(const std::string& path, const MidiImportOptions& options = {});

}  // namespace lyrabox
