/*
 * Turns a project into JSON text and stores that text as the autosave file. write_project lays
 * down the top-level object and hands nested records to the write_json overloads, which call one
 * another down to single numbers and strings. They share one JsonWriter, whose position moves
 * forward with each call, so the order of the calls is the order of the text and a key must be
 * followed by exactly one value. The text is built completely in memory before the file is
 * touched. Only save_project changes the project, and only its `modified` flag.
 */
#include "project/project_json.h"

#include <algorithm>
#include <vector>

namespace lyrabox {

namespace {

// Meant to follow a field_key call: an empty optional still writes null, so the key always gets
// its value.
template <typename T>
void write_optional(JsonWriter& w, const std::optional<T>& v) {
  if (v) {
    write_json(w, *v);
  } else {
    w.value_null();
  }
}

// Keeps the vector's own order, which for tracks is the display order; an empty vector becomes an
// empty array.
template <typename T>
void write_list(JsonWriter& w, const std::vector<T>& list) {
  w.begin_array();
  for (const auto& e : list) write_json(w, e);
  w.end_array();
}

// The map's entries in byte order of their keys, so the text never depends on the hash order.
template <typename Map>
std::vector<const typename Map::value_type*> entries_by_key(const Map& map) {
  // Holds pointers into the map instead of copies, so the map must not change while the result is
  // in use.
  std::vector<const typename Map::value_type*> entries;
  entries.reserve(map.size());
  for (const auto& e : map) entries.push_back(&e);
  // Keys compare as text, not as numbers: p_10 comes before p_2. Map keys are unique, so no tie
  // can make the order vary.
  std::sort(entries.begin(), entries.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  return entries;
}

// The same map contents give the same text on each save, whatever order the entries were inserted
// in.
template <typename Map>
void write_map(JsonWriter& w, const Map& map) {
  w.begin_object();
  for (const auto* e : entries_by_key(map)) {
    w.key(e->first);
    write_json(w, e->second);
  }
  w.end_object();
}

void write_unit_variant(JsonWriter& w, std::string_view name) { w.value_string(name); }

// The key is written even without a value, so "not given" appears as null and stays distinct from
// 0.
void write_optional_f32(JsonWriter& w, std::string_view k, const std::optional<float>& v) {
  w.field_key(k);
  if (v) {
    w.value_f32(*v);
  } else {
    w.value_null();
  }
}

// `with_chats` changes only the values of the two chat fields; their keys are written either way,
// so both forms have the same set of keys. A new Project member needs a line here at its place in
// the declaration order, or it is silently left out of the file.
void write_project(JsonWriter& w, const Project& p, bool with_chats) {
  w.begin_object();
  w.field_string("name", p.name);
  w.field_f32("bpm", p.bpm);
  w.field_key("tracks");
  write_list(w, p.tracks);
  w.field_key("clips");
  write_list(w, p.clips);
  w.field_key("piano_patterns");
  write_json(w, p.piano_patterns);
  w.field_key("darbuka_patterns");
  write_json(w, p.darbuka_patterns);
  w.field_key("solar42_patterns");
  write_json(w, p.solar42_patterns);
  w.field_key("clarinet_patterns");
  write_json(w, p.clarinet_patterns);
  w.field_key("flute_patterns");
  write_json(w, p.flute_patterns);
  w.field_key("studio_patterns");
  write_json(w, p.studio_patterns);
  w.field_key("audio_pool");
  write_list(w, p.audio_pool);
  w.field_string("default_midi_import_instrument", p.default_midi_import_instrument);
  w.field_string("active_pattern_id", p.active_pattern_id);
  w.field_key("darbuka_settings");
  write_optional(w, p.darbuka_settings);
  w.field_key("fx_patterns");
  write_json(w, p.fx_patterns);
  w.field_key("global_fx");
  write_optional(w, p.global_fx);
  w.field_key("ai_chats");
  if (with_chats) {
    write_list(w, p.ai_chats);
  } else {
    w.begin_array();
    w.end_array();
  }
  w.field_key("active_ai_chat_id");
  if (with_chats && p.active_ai_chat_id) {
    w.value_string(*p.active_ai_chat_id);
  } else {
    w.value_null();
  }
  w.field_u64("next_clip_id", p.next_clip_id);
  w.field_u64("next_track_id", p.next_track_id);
  w.end_object();
}

// Rough size of the pretty text, to reserve the buffer once.
std::size_t estimated_size(const Project& p) {
  // Only the usual bulk is counted, since the result merely sizes a reserve; a low guess costs a
  // reallocation, not correctness. Ten notes, two tracks and three clips without audio or chats
  // give 8192 + 2000 + 1200 + 600 = 11992 bytes.
  std::size_t notes = 0;
  for (const auto* m : {&p.piano_patterns, &p.solar42_patterns, &p.clarinet_patterns,
                        &p.flute_patterns, &p.studio_patterns})
    for (const auto& [k, clip] : *m) notes += clip.notes.size();
  std::size_t chats = 0;
  for (const auto& c : p.ai_chats)
    for (const auto& m : c.messages)
      chats += m.text.size() + (m.project_snapshot ? m.project_snapshot->size() * 9 / 8 : 0) + 400;
  return 8192 + notes * 200 + p.tracks.size() * 600 + p.clips.size() * 200 +
         p.audio_pool.size() * 1200 + chats;
}

}  // namespace

// Takes two shapes: a studio track becomes an object with the single key "Studio" and the kind's
// name as value, while the other types become a bare string.
void write_json(JsonWriter& w, const TrackInstrument& v) {
  if (auto kind = v.studio_kind()) {
    w.begin_object();
    w.field_string("Studio", variant_name(*kind));
    w.end_object();
  } else {
    write_unit_variant(w, variant_name(v.variant()));
  }
}

// The channels are told apart by position alone, so the order red, green, blue is part of the
// format: Fluxa's colour is written as 90, 200, 250.
void write_json(JsonWriter& w, const ColorRgb& v) {
  w.begin_array();
  w.value_u64(v.r);
  w.value_u64(v.g);
  w.value_u64(v.b);
  w.end_array();
}

// Sorted like the other maps, but the values are plain floats, so they go straight to value_f32
// instead of through write_map.
void write_json(JsonWriter& w, const StudioParams& v) {
  w.begin_object();
  for (const auto* e : entries_by_key(v)) {
    w.key(e->first);  // a user text: escaped
    w.value_f32(e->second);
  }
  w.end_object();
}

void write_json(JsonWriter& w, const PlaylistTrack& v) {
  w.begin_object();
  w.field_u64("id", v.id);
  w.field_string("name", v.name);
  w.field_key("track_type");
  write_json(w, v.track_type);
  w.field_f32("volume", v.volume);
  w.field_f32("pan", v.pan);
  w.field_bool("muted", v.muted);
  w.field_bool("solo", v.solo);
  w.field_bool("locked", v.locked);
  w.field_key("color_rgb");
  write_json(w, v.color_rgb);
  w.field_string("play_style", variant_name(v.play_style));
  w.field_string("start_sync", variant_name(v.start_sync));
  w.field_f32("height_scale", v.height_scale);
  w.field_key("active_fx");
  write_optional(w, v.active_fx);
  w.field_key("studio_params");
  write_json(w, v.studio_params);
  w.field_key("studio_preset");
  // Written by hand because the preset is a plain string, not a record with its own writer.
  if (v.studio_preset) {
    w.value_string(*v.studio_preset);
  } else {
    w.value_null();
  }
  w.end_object();
}

// Refers to its track and pattern by id only, so the two halves of a split clip carry the same
// pattern_id and the notes are not written twice.
void write_json(JsonWriter& w, const PlaylistClip& v) {
  w.begin_object();
  w.field_u64("id", v.id);
  w.field_u64("track_id", v.track_id);
  w.field_u64("start_tick", v.start_tick);
  w.field_u64("duration_tick", v.duration_tick);
  w.field_string("pattern_id", v.pattern_id);
  w.field_bool("is_muted", v.is_muted);
  w.end_object();
}

// Pitch and velocity are 8-bit fields but go out through field_u64, so they appear as numbers and
// not as characters.
void write_json(JsonWriter& w, const Note& v) {
  w.begin_object();
  w.field_u64("id", v.id);
  w.field_u64("pitch", v.pitch);
  w.field_u64("start_tick", v.start_tick);
  w.field_u64("duration_tick", v.duration_tick);
  w.field_u64("velocity", v.velocity);
  w.field_bool("selected", v.selected);
  w.end_object();
}

// next_id is stored with the notes, so the clip's id counter does not have to be rebuilt from the
// notes present.
void write_json(JsonWriter& w, const NoteClip& v) {
  w.begin_object();
  w.field_string("name", v.name);
  w.field_key("notes");
  write_list(w, v.notes);
  w.field_u64("next_id", v.next_id);
  w.end_object();
}

void write_json(JsonWriter& w, const DarbukaHitEvent& v) {
  w.begin_object();
  w.field_u64("id", v.id);
  // Stored by name, so the text does not depend on the numeric values of the stroke enum.
  w.field_string("stroke", variant_name(v.stroke));
  w.field_u64("tick", v.tick);
  w.field_u64("velocity", v.velocity);
  w.end_object();
}

void write_json(JsonWriter& w, const DarbukaPattern& v) {
  w.begin_object();
  // The pattern's own id is written beside the map key that write_map has already put out, because
  // the two may differ.
  w.field_string("id", v.id);
  w.field_string("name", v.name);
  w.field_string("darbuka_type", variant_name(v.darbuka_type));
  w.field_u64("length_ticks", v.length_ticks);
  w.field_key("hits");
  write_list(w, v.hits);
  w.field_u64("next_id", v.next_id);
  w.end_object();
}

void write_json(JsonWriter& w, const NoteClipMap& v) { write_map(w, v); }
void write_json(JsonWriter& w, const DarbukaPatternMap& v) { write_map(w, v); }
void write_json(JsonWriter& w, const FxPatternMap& v) { write_map(w, v); }

// Describes the sample and points to it through file_path; apart from the peaks, no audio data
// enters the JSON.
void write_json(JsonWriter& w, const AudioSampleItem& v) {
  w.begin_object();
  w.field_string("id", v.id);
  w.field_string("name", v.name);
  w.field_string("file_path", v.file_path);
  w.field_u64("sample_rate", v.sample_rate);
  w.field_u64("channels", v.channels);
  w.field_u64("bit_depth", v.bit_depth);
  w.field_f32("duration_secs", v.duration_secs);
  w.field_u64("file_size_bytes", v.file_size_bytes);
  w.field_key("color_rgb");
  write_json(w, v.color_rgb);
  w.field_u64("order_idx", v.order_idx);
  w.field_key("waveform_peaks");
  w.begin_array();
  for (float f : v.waveform_peaks) w.value_f32(f);
  w.end_array();
  w.end_object();
}

void write_json(JsonWriter& w, const StrokeEnvelope& v) {
  w.begin_object();
  w.field_f32("attack_ms", v.attack_ms);
  w.field_f32("decay_ms", v.decay_ms);
  w.field_f32("sustain_level", v.sustain_level);
  w.field_f32("release_ms", v.release_ms);
  w.end_object();
}

void write_json(JsonWriter& w, const AntiMachineGunConfig& v) {
  w.begin_object();
  w.field_bool("enabled", v.enabled);
  w.field_f32("velocity_variance_pct", v.velocity_variance_pct);
  w.field_f32("micro_timing_ms", v.micro_timing_ms);
  w.field_f32("round_robin_pitch_cents", v.round_robin_pitch_cents);
  w.end_object();
}

// The five stroke envelopes share one record shape, so a field added to StrokeEnvelope's writer
// appears under each of these keys.
void write_json(JsonWriter& w, const DarbukaAudioSettings& v) {
  w.begin_object();
  w.field_key("doum_env");
  write_json(w, v.doum_env);
  w.field_key("tek_env");
  write_json(w, v.tek_env);
  w.field_key("ka_env");
  write_json(w, v.ka_env);
  w.field_key("slap_env");
  write_json(w, v.slap_env);
  w.field_key("roll_env");
  write_json(w, v.roll_env);
  w.field_key("anti_machine_gun");
  write_json(w, v.anti_machine_gun);
  w.field_f32("master_gain", v.master_gain);
  w.field_f32("punch_comp", v.punch_comp);
  w.end_object();
}

// Writes the full set of parameters whether or not is_active is set, so switching an effect off
// does not lose its settings.
void write_json(JsonWriter& w, const TrackFxInstance& v) {
  w.begin_object();
  w.field_string("name", v.name);
  w.field_string("category_name", v.category_name);
  w.field_string("beat_division", v.beat_division);
  w.field_f32("depth", v.depth);
  w.field_f32("param", v.param);
  w.field_bool("is_active", v.is_active);
  w.field_f32("pitch_semitones", v.pitch_semitones);
  w.field_f32("pitch_fine_cents", v.pitch_fine_cents);
  w.field_f32("cutoff_hz", v.cutoff_hz);
  w.field_f32("resonance", v.resonance);
  w.field_u64("filter_type", v.filter_type);
  w.field_f32("feedback", v.feedback);
  w.field_f32("drive", v.drive);
  w.field_f32("bit_depth", v.bit_depth);
  w.field_f32("rate_hz", v.rate_hz);
  w.field_f32("room_size", v.room_size);
  w.field_f32("brake_speed", v.brake_speed);
  w.end_object();
}

namespace {

// Writes only the content of an action; the enclosing object and the variant name come from
// write_json for DawAction. std::visit needs a call operator for each alternative, so a new action
// type without one here fails to compile.
struct ActionContentWriter {
  JsonWriter& w;

  // Each element goes back through write_json, so it carries its own variant name, and a batch
  // inside a batch nests naturally.
  void operator()(const DawAction::Batch& a) const {
    w.begin_array();
    for (const auto& m : a.actions) write_json(w, m);
    w.end_array();
  }
  void operator()(const DawAction::ClearAllTracks&) const {}  // unit variant: not reached
  void operator()(const DawAction::SetBpm& a) const { w.value_f32(a.bpm); }
  void operator()(const DawAction::AddTrack& a) const {
    w.begin_object();
    w.field_string("name", a.name);
    w.field_string("studio", a.studio);
    w.field_string("track_type", a.track_type);
    write_optional_f32(w, "volume", a.volume);
    write_optional_f32(w, "pan", a.pan);
    w.end_object();
  }
  void operator()(const DawAction::SetTrackVolume& a) const {
    w.begin_object();
    w.field_string("track_name", a.track_name);
    w.field_f32("volume", a.volume);
    w.end_object();
  }
  void operator()(const DawAction::SetTrackPan& a) const {
    w.begin_object();
    w.field_string("track_name", a.track_name);
    w.field_f32("pan", a.pan);
    w.end_object();
  }
  void operator()(const DawAction::AddPianoNotes& a) const {
    w.begin_object();
    w.field_string("name", a.name);
    w.field_string("instrument", a.instrument);
    w.field_key("notes");
    w.begin_array();
    for (const auto& n : a.notes) {
      // A note is an array without keys, so position gives the meaning: pitch, start, duration,
      // velocity. Key 60 at tick 0 for 480 ticks at velocity 100 is written as 60, 0, 480, 100.
      w.begin_array();
      w.value_u64(n.pitch);
      w.value_u64(n.start);
      w.value_u64(n.duration);
      w.value_u64(n.velocity);
      w.end_array();
    }
    w.end_array();
    w.end_object();
  }
  void operator()(const DawAction::AddDarbukaHits& a) const {
    w.begin_object();
    w.field_string("name", a.name);
    w.field_key("hits");
    w.begin_array();
    for (const auto& h : a.hits) {
      // Here the tick comes first and the stroke is a number, unlike DarbukaHitEvent, which writes
      // named fields and the stroke's name.
      w.begin_array();
      w.value_u64(h.tick);
      w.value_u64(h.stroke);
      w.value_u64(h.velocity);
      w.end_array();
    }
    w.end_array();
    w.end_object();
  }
  void operator()(const DawAction::AddFxClip& a) const {
    w.begin_object();
    w.field_u64("track_id", a.track_id);
    w.field_u64("start_tick", a.start_tick);
    w.field_u64("duration_ticks", a.duration_ticks);
    w.field_string("name", a.name);
    w.field_key("fx");
    write_json(w, a.fx);
    w.end_object();
  }
  void operator()(const DawAction::SetTrackFx& a) const {
    w.begin_object();
    w.field_string("track_name", a.track_name);
    w.field_key("fx");
    write_json(w, a.fx);
    w.end_object();
  }
  void operator()(const DawAction::SetStudioParam& a) const {
    w.begin_object();
    w.field_string("track_name", a.track_name);
    w.field_string("studio", a.studio);
    w.field_string("param_name", a.param_name);
    w.field_f32("value", a.value);
    w.end_object();
  }
  void operator()(const DawAction::SetStudioPreset& a) const {
    w.begin_object();
    w.field_string("track_name", a.track_name);
    w.field_string("studio", a.studio);
    w.field_string("preset", a.preset);
    w.end_object();
  }
};

}  // namespace

void write_json(JsonWriter& w, const DawAction& v) {
  // An action without content is a bare string, so it must leave before the object is opened.
  if (v.is<DawAction::ClearAllTracks>()) {
    write_unit_variant(w, "ClearAllTracks");
    return;
  }
  w.begin_object();
  // The variant name is the object's only key and the visitor supplies its value, which may be an
  // object, an array (Batch) or a bare number (SetBpm).
  w.key(variant_name(v));
  std::visit(ActionContentWriter{w}, v.value);
  w.end_object();
}

void write_json(JsonWriter& w, const AiClarification& v) {
  w.begin_object();
  w.field_string("question", v.question);
  w.field_string("kind", v.kind);
  w.field_key("options");
  w.begin_array();
  for (const auto& s : v.options) w.value_string(s);
  w.end_array();
  w.field_key("selected");
  // Written as an array even when nothing is selected, so the key is present before and after the
  // answer.
  w.begin_array();
  for (const auto& s : v.selected) w.value_string(s);
  w.end_array();
  w.field_bool("answered", v.answered);
  w.end_object();
}

void write_json(JsonWriter& w, const ChatMessage& v) {
  w.begin_object();
  w.field_string("id", v.id);
  w.field_bool("is_user", v.is_user);
  w.field_string("text", v.text);
  w.field_string("timestamp", v.timestamp);
  w.field_key("action");
  write_optional(w, v.action);
  w.field_key("tokens_used");
  // Null means no count is known, which differs from a count of 0.
  if (v.tokens_used) {
    w.value_u64(*v.tokens_used);
  } else {
    w.value_null();
  }
  w.field_key("clarification");
  write_optional(w, v.clarification);
  w.field_key("project_snapshot");
  if (v.project_snapshot) {
    // The snapshot goes in as one string value, not as a nested object, so its text comes back
    // unchanged once the string is unescaped.
    w.value_string(*v.project_snapshot);
  } else {
    w.value_null();
  }
  w.field_bool("is_reverted", v.is_reverted);
  w.end_object();
}

void write_json(JsonWriter& w, const ChatSession& v) {
  w.begin_object();
  w.field_string("id", v.id);
  w.field_string("title", v.title);
  w.field_string("created_at", v.created_at);
  w.field_key("messages");
  write_list(w, v.messages);
  w.end_object();
}

void write_json(JsonWriter& w, const Project& v) { write_project(w, v, true); }

std::string project_to_json(const Project& project, JsonLayout layout) {
  std::string out;
  out.reserve(estimated_size(project));
  JsonWriter w(out, layout);
  write_project(w, project, true);
  // Has to run before `out` is returned, because the writer builds its text in that string.
  w.finish();
  return out;
}

std::string project_to_json_bytes(const Project& project) {
  return project_to_json(project, JsonLayout::Compact);
}

// Gives the same text as project_to_json_bytes(snapshot_source(project)), but without copying the
// project first.
std::string project_snapshot_text(const Project& project) {
  std::string out;
  out.reserve(estimated_size(project));
  JsonWriter w(out, JsonLayout::Compact);
  write_project(w, project, false);
  w.finish();
  return out;
}

SaveResult autosave_project(const Project& project, const std::filesystem::path& file) {
  // The text is an argument, so it is finished before the write begins; an exception while
  // building it leaves the existing file as it was.
  return write_file_atomically(file, project_to_json(project, JsonLayout::Pretty));
}

SaveResult save_project(Project& project, const std::filesystem::path& file) {
  // Set before the attempt, so a failed write, or an exception on the way, leaves the edit marked
  // as unsaved. The flag is not part of the JSON, so setting it early does not alter the text.
  project.modified = true;
  SaveResult r = autosave_project(project, file);
  if (r.ok()) project.modified = false;
  return r;
}

}  // namespace lyrabox
