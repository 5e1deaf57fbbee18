// JSON writing of the project and its records, and the autosave file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "project/file_io.h"
#include "project/json_writer.h"
#include "project/project.h"

namespace lyrabox {

// Record writers: each writes one value at the writer's current position.
void write_json(JsonWriter& w, const TrackInstrument& v);
void write_json(JsonWriter& w, const ColorRgb& v);
void write_json(JsonWriter& w, const StudioParams& v);
void write_json(JsonWriter& w, const PlaylistTrack& v);
void write_json(JsonWriter& w, const PlaylistClip& v);
void write_json(JsonWriter& w, const Note& v);
void write_json(JsonWriter& w, const NoteClip& v);
void write_json(JsonWriter& w, const DarbukaHitEvent& v);
void write_json(JsonWriter& w, const DarbukaPattern& v);
void write_json(JsonWriter& w, const NoteClipMap& v);
void write_json(JsonWriter& w, const DarbukaPatternMap& v);
void write_json(JsonWriter& w, const AudioSampleItem& v);
void write_json(JsonWriter& w, const StrokeEnvelope& v);
void write_json(JsonWriter& w, const AntiMachineGunConfig& v);
void write_json(JsonWriter& w, const DarbukaAudioSettings& v);
void write_json(JsonWriter& w, const TrackFxInstance& v);
void write_json(JsonWriter& w, const FxPatternMap& v);
void write_json(JsonWriter& w, const DawAction& v);
void write_json(JsonWriter& w, const AiClarification& v);
void write_json(JsonWriter& w, const ChatMessage& v);
void write_json(JsonWriter& w, const ChatSession& v);
void write_json(JsonWriter& w, const Project& v);

// The NoteClip object (also used by the preset cache).
inline void write_note_clip_json(const NoteClip& clip, JsonWriter& w) { write_json(w, clip); }

// The whole project in either layout.
std::string project_to_json(const Project& project, JsonLayout layout);

// The compact text of the whole project as given.
std::string project_to_json_bytes(const Project& project);

// The compact text a user's chat message keeps: the project without its chats
// (ai_chats written empty, active_ai_chat_id null), so snapshots never nest.
std::string project_snapshot_text(const Project& project);

// Writes the project as pretty JSON to the autosave file. Does not touch `modified`.
SaveResult autosave_project(const Project& project,
                            const std::filesystem::path& file = kAutosaveFileName);

// The saving step of the edits: autosave; `modified` is cleared on success and
// stays set on failure (so the close request still asks).
SaveResult save_project(Project& project,
                        const std::filesystem::path& file = kAutosaveFileName);

}  // namespace lyrabox
