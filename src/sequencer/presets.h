// The note preset library and its cache file "presets_cache.json".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "project/builtin_clips.h"
#include "project/patterns.h"
#include "project/project.h"

namespace lyrabox {

struct PresetSourceBuiltinDreamer {
    friend bool operator==(const PresetSourceBuiltinDreamer&, const PresetSourceBuiltinDreamer&) = default;
};
struct PresetSourceBuiltinScale {
    friend bool operator==(const PresetSourceBuiltinScale&, const PresetSourceBuiltinScale&) = default;
};
struct PresetSourceMidiFile {
    std::string path;
    friend bool operator==(const PresetSourceMidiFile&, const PresetSourceMidiFile&) = default;
};
struct PresetSourceCustomClip {
    NoteClip clip;
    float bpm = 120.0f;
    friend bool operator==(const PresetSourceCustomClip&, const PresetSourceCustomClip&) = default;
};

// Variants in this order: BuiltinDreamer, BuiltinScale, MidiFile, CustomClip.
using PresetSource =
    std::variant<PresetSourceBuiltinDreamer, PresetSourceBuiltinScale, PresetSourceMidiFile, PresetSourceCustomClip>;

struct PresetItem {
    std::string id;
    std::string name;
    PresetSource source;
    friend bool operator==(const PresetItem&, const PresetItem&) = default;
};

inline constexpr const char* kPresetCacheFileName = "presets_cache.json";

struct PresetManager {
    std::vector<PresetItem> items;  // in the order shown
    std::filesystem::path path = kPresetCacheFileName;

    // Writes the whole library to `path` through a temporary file, so a failed write never
    // leaves a half-written cache.
    SaveResult save() const;

    // The edits of the preset window. Each saves when it changed the list and returns the
    // outcome; none when it changed nothing and wrote nothing.
    // Swaps items i - 1 and i (1 <= i < size).
    std::optional<SaveResult> move_up(std::size_t i);
    // Swaps items i and i + 1 (i + 1 < size).
    std::optional<SaveResult> move_down(std::size_t i);
    // Names the first item with this id.
    std::optional<SaveResult> rename(const std::string& id, const std::string& name);
    // Removes every item with this id; saves also when none had it.
    SaveResult remove(const std::string& id);
    // Appends an item with a new id "preset_{ms}": the Unix milliseconds `unix_ms` (1 before
    // 1970), raised by 1 until no item has that id. Returns the id; `saved` gets the outcome.
    std::string add_preset(std::string name, PresetSource source, std::int64_t unix_ms, SaveResult* saved = nullptr);
};

// "dreamer" (the Dreamer clip) and "c_major_scale".
std::vector<PresetItem> default_preset_items();

// The cache text: pretty JSON, {"items": [{"id", "name", "source"}, ...]}.
std::string presets_to_json(const std::vector<PresetItem>& items);

// Reads a cache text by the strict rules; an error text on any fault.
struct PresetReadResult {
    std::vector<PresetItem> items;
    std::string error;
    bool ok() const { return error.empty(); }
};
PresetReadResult presets_from_json(std::string_view text);

// A cache larger than this is not read (it is kept aside as unreadable).
inline constexpr std::uint64_t kPresetCacheMaxBytes = 64u << 20;

// Start-up: reads the cache at `path` (removing the temporary files an interrupted save left).
// When it is missing or unreadable the default library is used and written back at once, and
// `written` (when given) receives the outcome; a failed write says so on standard error. An
// unreadable file (also a FIFO, a device, a dangling link, never waited on, or a file past
// kPresetCacheMaxBytes) is first renamed aside (name plus ".unreadable-" and the UTC time) and
// one standard-error line names it and the reason. When it cannot be renamed, the defaults are
// not written and the file is held: no later save writes over it before keeping it aside.
PresetManager load_preset_manager(const std::filesystem::path& path = kPresetCacheFileName,
                                  const WallClock& clock = system_clock_unix_ms, SaveResult* written = nullptr);

// The clip of the first item with this id, or none.
std::optional<ImportedClip> resolve_preset(const std::vector<PresetItem>& items, const std::string& id);

// The same, with the reason when there is no clip: "no preset {id}", or for a MIDI-file preset
// "{path}: {the reader's error}".
struct PresetResolution {
    std::optional<ImportedClip> clip;
    std::string error;
};
PresetResolution resolve_preset_reporting(const std::vector<PresetItem>& items, const std::string& id);

// Where the Dreamer MIDI file is looked for first (a setting; empty disables the lookup). The
// default is "assets/midi/dreamer.mid" under the working directory.
std::filesystem::path& dreamer_midi_path();

// The Dreamer clip: the MIDI file at dreamer_midi_path() when it imports, else the built-in clip.
ImportedClip dreamer_clip();

// "C Major Scale", 110 BPM, eight notes.
ImportedClip c_major_scale_pattern();

}  // namespace lyrabox
