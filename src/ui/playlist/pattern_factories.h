// The factories that add a new, empty pattern to one of the project's pattern maps and make it the
// active pattern, the ids new patterns and pool items take, and the length of a note pattern.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "project/project.h"
#include "ui/playlist/grid_edits.h"

namespace lyrabox::ui {

// The pattern kinds the playlist and the picker create.
enum class PatternKind : std::uint8_t { Piano, Darbuka, Solar42, Clarinet, Flute, Studio };

// prefix + n for the smallest n >= count + 1 that no pattern map holds, no audio-pool item has
// and no clip names, so a new item never replaces another nor adopts a clip left behind by a
// deleted one.
std::string unused_item_id(const Project& project, std::string_view prefix, std::size_t count);

// The map of a kind, its id prefix ("pat_piano_" ...) and its number of patterns.
std::string_view pattern_prefix(PatternKind kind);
std::size_t pattern_count(const Project& project, PatternKind kind);

// Adds an empty pattern of `kind` named `name` under a new id (the kind's prefix counted from its
// map's size), makes it the active pattern, saves, and returns the id. A darbuka pattern is an
// Egyptian cast aluminium drum one bar long that carries its id; a note pattern has next_id 1.
std::string new_pattern(Project& project, PatternKind kind, std::string name, const PlaylistSaver& saver);

inline std::string new_piano_pattern(Project& p, std::string name, const PlaylistSaver& s) {
    return new_pattern(p, PatternKind::Piano, std::move(name), s);
}
inline std::string new_darbuka_pattern(Project& p, std::string name, const PlaylistSaver& s) {
    return new_pattern(p, PatternKind::Darbuka, std::move(name), s);
}
inline std::string new_solar42_pattern(Project& p, std::string name, const PlaylistSaver& s) {
    return new_pattern(p, PatternKind::Solar42, std::move(name), s);
}
inline std::string new_studio_pattern(Project& p, std::string name, const PlaylistSaver& s) {
    return new_pattern(p, PatternKind::Studio, std::move(name), s);
}

// The note pattern of a kind (nullptr for Darbuka or an id its map lacks).
NoteClip* find_note_pattern(Project& project, PatternKind kind, const std::string& id);
const NoteClip* find_note_pattern(const Project& project, PatternKind kind, const std::string& id);

// The largest note end (start plus duration, saturating), 7680 (four bars) without notes.
std::uint32_t note_clip_length(const std::vector<Note>& notes);

}  // namespace lyrabox::ui
