// The project document: one per run, a plain record with value semantics.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/arrangement.h"
#include "project/audio_pool.h"
#include "project/chat.h"
#include "project/clock.h"
#include "project/darbuka_settings.h"
#include "project/enums.h"
#include "project/fx.h"
#include "project/patterns.h"

namespace lyrabox {

inline constexpr std::string_view kAutosaveFileName = "project_autosave.json";

// Outcome of writing a file: empty error on success.
struct SaveResult {
  std::string error;
  bool ok() const { return error.empty(); }
};

struct Project {
  // Members in declaration order, which is the JSON key order.
  std::string name;
  float bpm = 120.0f;
  std::vector<PlaylistTrack> tracks;  // display order
  std::vector<PlaylistClip> clips;
  NoteClipMap piano_patterns;
  DarbukaPatternMap darbuka_patterns;
  NoteClipMap solar42_patterns;
  NoteClipMap clarinet_patterns;
  NoteClipMap flute_patterns;
  NoteClipMap studio_patterns;
  std::vector<AudioSampleItem> audio_pool;
  std::string default_midi_import_instrument;
  std::string active_pattern_id;
  std::optional<DarbukaAudioSettings> darbuka_settings;
  FxPatternMap fx_patterns;
  std::optional<TrackFxInstance> global_fx;
  std::vector<ChatSession> ai_chats;
  std::optional<std::string> active_ai_chat_id;
  std::uint64_t next_clip_id = 0;
  std::uint64_t next_track_id = 0;

  // Unsaved-edits flag; never written or read.
  bool modified = false;

  // ---- Edit operations (GUI thread) ----

  // Moves the track with this id by `step` places, clamped to the list. Sets
  // `modified` when it moved; writes nothing. Unknown id: no-op.
  void move_track(std::uint64_t track_id, std::int32_t step);

  // The next clip / track id, advancing the counter. A counter read from a file may lag behind
  // the ids in use; a taken id is skipped, so a new clip or track never shares an id.
  std::uint64_t take_clip_id();
  std::uint64_t take_track_id();

  // Splits the clip at `tick` when start < tick < end: the clip keeps the left
  // part, a right part with the next clip id and the same mute is appended. Saves the
  // project when it split. Returns whether it split; `save_result` (optional)
  // receives the outcome of the save.
  bool split_clip(std::uint64_t clip_id, std::uint32_t tick,
                  const std::filesystem::path& autosave_file = kAutosaveFileName,
                  SaveResult* save_result = nullptr);

  // Appends a track of this type with its default name, numbered after the
  // tracks of the same type, and its default colour; always saves. Returns the
  // new track's id.
  std::uint64_t add_track(TrackInstrument type,
                          const std::filesystem::path& autosave_file = kAutosaveFileName,
                          SaveResult* save_result = nullptr);

  // The session that receives the next AI message: the active one, else the
  // first one (made active), else a new "New Chat" session (made active).
  // Never saves and never touches `modified`.
  ChatSession& active_chat_or_new(const WallClock& clock = system_clock_unix_ms);

  friend bool operator==(const Project&, const Project&) = default;
};

// Default name of a new track's type ("Piano Track", "Fluxa Studio", ...).
std::string default_track_name(TrackInstrument type);

// Default colour of a new track's type.
ColorRgb default_track_color(TrackInstrument type);

// "chat_" + Unix ms, made unique among the project's chats (one ms later while taken).
std::string unique_chat_id(const Project& project, std::int64_t unix_ms);

// prefix ("msg_" or "msg_err_") + Unix ms, unique among all messages of the project.
std::string unique_message_id(const Project& project, std::string_view prefix,
                              std::int64_t unix_ms);

// A new pattern id: prefix + (number of patterns in the map + 1); when that key is
// taken, the next free number.
std::string new_pattern_id(const NoteClipMap& map, std::string_view prefix);
std::string new_pattern_id(const DarbukaPatternMap& map, std::string_view prefix);
std::string new_pattern_id(const FxPatternMap& map, std::string_view prefix);

// The project a chat message keeps as its snapshot source: a copy without chats
// (ai_chats empty, active_ai_chat_id none).
Project snapshot_source(const Project& project);

}  // namespace lyrabox
