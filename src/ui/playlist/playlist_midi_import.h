// MIDI files into the arrangement: the instrument a file is for (from its track names, then its
// file name), an import onto an existing lane (a new pattern of the lane's kind, one clip at the
// lane's start or after its clips), an import as a chosen instrument (a new pattern, track and
// clip at the song's start), and the bodies of the two windows that offer them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/builtin_clips.h"
#include "project/project.h"
#include "ui/playlist/grid_edits.h"
#include "ui/playlist/pattern_factories.h"
#include "ui/playlist/playlist_state.h"
#include "ui/widgets/text_fit.h"

namespace lyrabox::ui {

// One destination of an import as an instrument: its key, its label in the list, what pattern it
// makes and the kind of its new track.
struct InstrumentKeyRow {
    std::string_view key;
    std::string_view label;
    char32_t icon;
    PatternKind pattern;
    TrackInstrument track;
};
// The 17 keys in list order: "Piano" ... "Riffer".
const std::array<InstrumentKeyRow, 17>& instrument_key_rows();
// The row of a key (exact, letter case counts); any other key imports as the Zororu studio.
const InstrumentKeyRow& instrument_row_for(const std::string& key);

// The key whose keyword the names hold first: each track name in file order through the keyword
// table, then the file stem; lower-cased with Unicode rules.
std::optional<std::string> detect_instrument_in(const std::vector<std::string>& track_names,
                                                const std::string& stem);
// The last path component without its extension ("" when there is none; ".x" and ".." stay).
std::string midi_path_stem(const std::string& path);
// The names of a file's tracks as the import window reads them (the last non-blank name event,
// trimmed; "Track {n}" without one); none when the file can't be read (only regular files up to
// 64 MiB are opened) or parsed.
std::optional<std::vector<std::string>> midi_track_names(const std::string& path);

// Where an import onto a lane starts: after the lane's clips, rounded up to a bar, when one of them
// starts at 0; else at 0.
std::uint32_t lane_import_start(const Project& project, std::uint64_t track_id);

// Darbuka hits of imported notes: stroke = pitch mod 5, velocity 1..127, sorted by tick and stroke
// (equal ones keep their order), ids from `next_id`.
std::vector<DarbukaHitEvent> hits_of_notes(const std::vector<Note>& notes, std::uint64_t& next_id);
// A pattern as long as its hits, in whole bars (one bar without hits).
std::uint32_t darbuka_length_for(const std::vector<DarbukaHitEvent>& hits);

// Makes a pattern of `kind` named `name` and fills it with the clip (notes and next_id, or darbuka
// hits); saved. Returns its id.
std::string import_into_new_pattern(Project& project, PatternKind kind, const std::string& name,
                                    const ImportedClip& clip, const PlaylistSaver& saver);

// Reads `path` and imports it into a new pattern, track and clip of `key` at tick 0; reports in
// import_status.
void import_midi_notes_as(PlaylistViewState& view, Project& project, const std::string& key, const std::string& path,
                          const PlaylistSaver& saver, double now);
// Reads `import_path` into a new pattern of the target lane's kind and one clip on it; reports in
// import_status and closes the window.
void import_midi_into_lane(PlaylistViewState& view, Project& project, const PlaylistSaver& saver, double now);

// The confirm button's text in `width` px: "Import into '{track}' Lane" or "Import into New {key}
// Track" (after the icon), the name cut with "…" so the words around it stay whole.
std::string import_button_text(std::optional<std::string_view> lane_track, std::optional<std::string_view> key,
                               float width, const CharWidth& width_of);

// The button row at the bottom of the playlist MIDI window.
void import_midi_to_playlist(PlaylistViewState& view, Project& project, const PlaylistSaver& saver, double now);

}  // namespace lyrabox::ui
