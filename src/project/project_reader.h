// Readers of the project document and of every record in it, over the strict pull reader
// (json_reader.h), so the autosave file and a snapshot text are read by the same rules.
//
// Each record reader starts before a value (white space may come first), reads exactly that
// value and leaves the reader just behind it. On failure it returns false and the reader holds
// the error; nothing of the partly read value is meant to be kept. Records accept their object
// and array forms with the required fields and defaults of their types; see json_record.h.
//
// Values that read fine but could not be written back never get in: a float beyond the 32-bit
// range becomes the largest finite float of its sign, and the project's tempo is clamped to the
// transport's range (tempo.h).
#pragma once

#include <cstdio>
#include <string_view>

#include "project/json_reader.h"
#include "project/project.h"

namespace lyrabox {

using ProjectReadResult = json::ReadResult<Project>;

// A whole project from an open file (read from its current position to its end) or from a
// text, such as a chat message's snapshot. Only white space may follow the project. The result
// has `modified` false. Neither writes anything.
ProjectReadResult read_project_from_file(std::FILE* file);
ProjectReadResult read_project_from_str(std::string_view text);

// Reverting a chat turn to a message's snapshot: on success `project` takes everything from the
// snapshot except `ai_chats` and `active_ai_chat_id`, which keep their current values, and true
// is returned; on failure `project` is left exactly as it was. Saving is the caller's.
bool restore_project_from_snapshot(Project& project, std::string_view snapshot);

// The project record itself, for a reader the caller made (finish() is not called).
bool read_project(json::Reader& r, Project& out);

// One NoteClip value, as the preset cache stores a custom preset's clip.
bool read_note_clip(json::Reader& r, NoteClip& out);
inline bool read_note_clip_from_file(json::Reader& r, NoteClip& out) { return read_note_clip(r, out); }

// Arrangement.
bool read_track_list(json::Reader& r, std::vector<PlaylistTrack>& out);
bool read_clip_list(json::Reader& r, std::vector<PlaylistClip>& out);
bool read_playlist_track(json::Reader& r, PlaylistTrack& out);
bool read_playlist_clip(json::Reader& r, PlaylistClip& out);
bool read_track_instrument(json::Reader& r, TrackInstrument& out);
bool read_studio_kind(json::Reader& r, StudioKind& out);
bool read_play_style(json::Reader& r, PlayStyle& out);
bool read_start_sync(json::Reader& r, StartSync& out);
bool read_studio_params(json::Reader& r, StudioParams& out);
bool read_color_rgb(json::Reader& r, ColorRgb& out);

// Patterns.
bool read_note_clip_map(json::Reader& r, NoteClipMap& out);
bool read_darbuka_pattern_map(json::Reader& r, DarbukaPatternMap& out);
bool read_note_list(json::Reader& r, std::vector<Note>& out);
bool read_note(json::Reader& r, Note& out);
bool read_darbuka_pattern(json::Reader& r, DarbukaPattern& out);
bool read_darbuka_hit_list(json::Reader& r, std::vector<DarbukaHitEvent>& out);
bool read_darbuka_hit_event(json::Reader& r, DarbukaHitEvent& out);
bool read_darbuka_type(json::Reader& r, DarbukaType& out);
bool read_darbuka_stroke(json::Reader& r, DarbukaStroke& out);

// Audio pool and darbuka sound settings.
bool read_audio_pool(json::Reader& r, std::vector<AudioSampleItem>& out);
bool read_audio_sample_item(json::Reader& r, AudioSampleItem& out);
bool read_peaks(json::Reader& r, std::vector<float>& out);
bool read_darbuka_settings(json::Reader& r, std::optional<DarbukaAudioSettings>& out);  // null: none
bool read_stroke_envelope(json::Reader& r, StrokeEnvelope& out);
bool read_anti_machine_gun_config(json::Reader& r, AntiMachineGunConfig& out);

// Effects.
bool read_track_fx_instance(json::Reader& r, TrackFxInstance& out);
bool read_optional_track_fx(json::Reader& r, std::optional<TrackFxInstance>& out);  // null: none
bool read_fx_pattern_map(json::Reader& r, FxPatternMap& out);

// AI conversations and edit commands.
bool read_chat_session_list(json::Reader& r, std::vector<ChatSession>& out);
bool read_chat_session(json::Reader& r, ChatSession& out);
bool read_chat_message(json::Reader& r, ChatMessage& out);
bool read_ai_clarification(json::Reader& r, AiClarification& out);
bool read_daw_action(json::Reader& r, DawAction& out);
bool read_piano_note_tuples(json::Reader& r, std::vector<ActionNote>& out);
bool read_darbuka_hit_tuples(json::Reader& r, std::vector<ActionHit>& out);

}  // namespace lyrabox
