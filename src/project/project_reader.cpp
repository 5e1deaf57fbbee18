/*
 * Reads a project in JSON into a Project, either from an open file or from text in memory. Every
 * record goes through json::read_record with a RecordShape, whose field array gives each name an
 * index, and a callback that switches on that index to fill one member. The readers nest:
 * read_project calls the list and map readers, which call the record readers, down to single
 * values on the shared Reader. A false return means stop at once; the error stays in the Reader
 * until read_whole_project takes it. A failed read can leave its target half filled, so the entry
 * points read into a local Project first.
 */
#include "project/project_reader.h"

#include <utility>

#include "project/json_record.h"
#include "project/tempo.h"

namespace lyrabox {

using json::ErrorKind;
using json::first_fields;
using json::Reader;
using json::RecordShape;

namespace {

// Mask with bit i alone set, for adding one field to a leading run of fields. i must stay below
// 64, since a wider shift is undefined. The 64-bit operand matters too, as a plain int 1 would
// overflow at the higher indexes. For example, bit(12) is 4096.
constexpr std::uint64_t bit(std::size_t i) { return std::uint64_t{1} << i; }

// ---- shared value steps ----

bool read_optional_string(Reader& r, std::optional<std::string>& out) {
    // False from try_null does not prove that a value follows, since the reader may also have
    // failed. That is why r.ok() is tested before anything else is read.
    if (r.try_null()) {
        out.reset();
        return true;
    }
    // emplace engages the optional before the string is read, so after a failure out holds a
    // string instead of being empty. Callers must go by the return value, not by has_value().
    return r.ok() && r.read_string(out.emplace());
}

// Replaces the old contents of out. Each string is read straight into a newly appended slot, so
// after a failure the strings read so far, and the slot of the failing one, are still in the
// vector.
bool read_string_list(Reader& r, std::vector<std::string>& out) {
    out.clear();
    return json::read_list(r, "a sequence", [&] { return r.read_string(out.emplace_back()); });
}

// Shared body for the maps with string keys. The caller supplies only the reader for one value,
// and the value type comes from the map itself, so the same code serves floats, note clips,
// darbuka patterns and effects.
template <class Map, class ReadValue>
bool read_keyed_map(Reader& r, Map& out, ReadValue&& read_value) {
    out.clear();
    return json::read_map(r, "a map", [&](std::string_view key) {
        std::string k(key);  // the view does not outlive the value's reading
        // The braces value-initialize each entry, so a float starts at 0 and nothing carries over
        // from the entry before it.
        typename Map::mapped_type value{};
        // A value that fails is not inserted, but entries read before it stay in out.
        if (!read_value(value)) return false;
        out.insert_or_assign(std::move(k), std::move(value));  // a later key wins
        return true;
    });
}

// Appends a default element first and lets read_element fill it in place, which avoids a copy. The
// reference holds only until the next append, so read_element must not keep it. A failing element
// stays as the last one in out.
template <class T, class ReadElement>
bool read_vector(Reader& r, std::vector<T>& out, ReadElement&& read_element) {
    out.clear();
    return json::read_list(r, "a sequence", [&] { return read_element(out.emplace_back()); });
}

// The position of the matched name becomes the enumerator's value, so names must list the
// enumerators in order, starting from value 0. A match at index 2 gives the enumerator with value
// 2. Inserting a name in the middle without changing the enum would shift all the later ones. On
// failure out is left untouched.
template <class E, std::size_t N>
bool read_unit_enum(Reader& r, const std::array<std::string_view, N>& names,
                    std::string_view expecting, E& out) {
    std::size_t i = 0;
    if (!json::read_unit_variant(r, names, expecting, i)) return false;
    out = static_cast<E>(i);
    return true;
}

// ---- shapes ----

constexpr std::string_view kTrackFields[] = {
    "id", "name", "track_type", "volume", "pan", "muted", "solo", "locked",
    "color_rgb", "play_style", "start_sync", "height_scale", "active_fx", "studio_params",
    "studio_preset"};
// The position of a name in the field array is the index passed to the callback, so the array and
// the switch in read_playlist_track must change together. The mask takes in id to color_rgb and
// leaves out the six fields from play_style on.
constexpr RecordShape kTrackShape{"struct PlaylistTrack", kTrackFields, first_fields(9)};

constexpr std::string_view kClipFields[] = {"id", "track_id", "start_tick", "duration_tick",
                                            "pattern_id", "is_muted"};
constexpr RecordShape kClipShape{"struct PlaylistClip", kClipFields, first_fields(6)};

constexpr std::string_view kNoteClipFields[] = {"name", "notes", "next_id"};
constexpr RecordShape kNoteClipShape{"struct NoteClip", kNoteClipFields, first_fields(3)};

constexpr std::string_view kNoteFields[] = {"id", "pitch", "start_tick", "duration_tick",
                                            "velocity", "selected"};
constexpr RecordShape kNoteShape{"struct Note", kNoteFields, first_fields(6)};

constexpr std::string_view kDarbukaPatternFields[] = {"id", "name", "darbuka_type",
                                                      "length_ticks", "hits", "next_id"};
constexpr RecordShape kDarbukaPatternShape{"struct DarbukaPattern", kDarbukaPatternFields,
                                           first_fields(6)};

constexpr std::string_view kHitFields[] = {"id", "stroke", "tick", "velocity"};
constexpr RecordShape kHitShape{"struct DarbukaHitEvent", kHitFields, first_fields(4)};

constexpr std::string_view kSampleFields[] = {
    "id", "name", "file_path", "sample_rate", "channels", "bit_depth", "duration_secs",
    "file_size_bytes", "color_rgb", "order_idx", "waveform_peaks"};
// The mask stops before index 10, which leaves out waveform_peaks alone.
constexpr RecordShape kSampleShape{"struct AudioSampleItem", kSampleFields, first_fields(10)};

constexpr std::string_view kDarbukaSettingsFields[] = {
    "doum_env", "tek_env", "ka_env", "slap_env", "roll_env", "anti_machine_gun", "master_gain",
    "punch_comp"};
constexpr RecordShape kDarbukaSettingsShape{"struct DarbukaAudioSettings",
                                            kDarbukaSettingsFields, first_fields(8)};

constexpr std::string_view kEnvelopeFields[] = {"attack_ms", "decay_ms", "sustain_level",
                                                "release_ms"};
constexpr RecordShape kEnvelopeShape{"struct StrokeEnvelope", kEnvelopeFields, first_fields(4)};

constexpr std::string_view kAmgFields[] = {"enabled", "velocity_variance_pct", "micro_timing_ms",
                                           "round_robin_pitch_cents"};
constexpr RecordShape kAmgShape{"struct AntiMachineGunConfig", kAmgFields, first_fields(4)};

constexpr std::string_view kFxFields[] = {
    "name", "category_name", "beat_division", "depth", "param", "is_active",
    "pitch_semitones", "pitch_fine_cents", "cutoff_hz", "resonance", "filter_type", "feedback",
    "drive", "bit_depth", "rate_hz", "room_size", "brake_speed"};
// Only the six fields from name to is_active are in the mask. The eleven effect parameters after
// them are outside it, and read_track_fx_instance gives them their defaults before it reads.
constexpr RecordShape kFxShape{"struct TrackFxInstance", kFxFields, first_fields(6)};

constexpr std::string_view kSessionFields[] = {"id", "title", "created_at", "messages"};
constexpr RecordShape kSessionShape{"struct ChatSession", kSessionFields, first_fields(4)};

constexpr std::string_view kMessageFields[] = {
    "id", "is_user", "text", "timestamp", "action", "tokens_used", "clarification",
    "project_snapshot", "is_reverted"};
// The mask covers id, is_user, text and timestamp. The fields after these, from action to
// is_reverted, are outside it.
constexpr RecordShape kMessageShape{"struct ChatMessage", kMessageFields, first_fields(4)};

constexpr std::string_view kClarificationFields[] = {"question", "kind", "options", "selected",
                                                     "answered"};
constexpr RecordShape kClarificationShape{"struct AiClarification", kClarificationFields,
                                          first_fields(3)};

constexpr std::string_view kProjectFields[] = {
    "name", "bpm", "tracks", "clips", "piano_patterns", "darbuka_patterns", "solar42_patterns",
    "clarinet_patterns", "flute_patterns", "studio_patterns", "audio_pool",
    "default_midi_import_instrument", "active_pattern_id", "darbuka_settings", "fx_patterns",
    "global_fx", "ai_chats", "active_ai_chat_id", "next_clip_id", "next_track_id"};
// The mask is not one leading run here: first_fields(6) covers name to darbuka_patterns, and
// bit(12) adds active_pattern_id. The 12 is counted by hand from the array above, so inserting a
// field before active_pattern_id means raising it as well. As a number the mask is 63 + 4096 =
// 4159.
constexpr RecordShape kProjectShape{"struct Project", kProjectFields,
                                    first_fields(6) | bit(12)};

// DawAction record variants.
constexpr std::string_view kAddTrackFields[] = {"name", "studio", "track_type", "volume", "pan"};
// volume and pan are outside the mask, and their reader also takes null, so both can end up
// without a value.
constexpr RecordShape kAddTrackShape{"struct variant DawAction::AddTrack", kAddTrackFields,
                                     first_fields(3)};
constexpr std::string_view kSetTrackVolumeFields[] = {"track_name", "volume"};
constexpr RecordShape kSetTrackVolumeShape{"struct variant DawAction::SetTrackVolume",
                                           kSetTrackVolumeFields, first_fields(2)};
constexpr std::string_view kSetTrackPanFields[] = {"track_name", "pan"};
constexpr RecordShape kSetTrackPanShape{"struct variant DawAction::SetTrackPan",
                                        kSetTrackPanFields, first_fields(2)};
constexpr std::string_view kAddPianoNotesFields[] = {"name", "instrument", "notes"};
constexpr RecordShape kAddPianoNotesShape{"struct variant DawAction::AddPianoNotes",
                                          kAddPianoNotesFields, first_fields(3)};
constexpr std::string_view kAddDarbukaHitsFields[] = {"name", "hits"};
constexpr RecordShape kAddDarbukaHitsShape{"struct variant DawAction::AddDarbukaHits",
                                           kAddDarbukaHitsFields, first_fields(2)};
constexpr std::string_view kAddFxClipFields[] = {"track_id", "start_tick", "duration_ticks",
                                                 "name", "fx"};
constexpr RecordShape kAddFxClipShape{"struct variant DawAction::AddFxClip", kAddFxClipFields,
                                      first_fields(5)};
constexpr std::string_view kSetTrackFxFields[] = {"track_name", "fx"};
constexpr RecordShape kSetTrackFxShape{"struct variant DawAction::SetTrackFx",
                                       kSetTrackFxFields, first_fields(2)};
constexpr std::string_view kSetStudioParamFields[] = {"track_name", "studio", "param_name",
                                                      "value"};
constexpr RecordShape kSetStudioParamShape{"struct variant DawAction::SetStudioParam",
                                           kSetStudioParamFields, first_fields(4)};
constexpr std::string_view kSetStudioPresetFields[] = {"track_name", "studio", "preset"};
constexpr RecordShape kSetStudioPresetShape{"struct variant DawAction::SetStudioPreset",
                                            kSetStudioPresetFields, first_fields(3)};

// Keeps "no value" apart from zero: null empties the optional, while a 0 in the input gives an
// engaged optional holding 0.
bool read_optional_f32(Reader& r, std::optional<float>& out) {
    if (r.try_null()) {
        out.reset();
        return true;
    }
    return r.ok() && r.read_f32(out.emplace());
}

// Reads what follows the name of an action written in object form. variant is the index of that
// name in kDawActionNames, so the cases must follow the order of that table. Each case fills a
// local alternative and assigns it to out only once it has been read in full, so a failure here
// leaves out as it was.
bool read_action_content(Reader& r, std::size_t variant, DawAction& out) {
    switch (variant) {
        case 0: {  // Batch
            DawAction::Batch batch;
            // A batch holds whole actions, so this goes back through read_daw_action, and a batch
            // may contain further batches. If one inner action fails, the local batch is dropped
            // along with the actions already read into it.
            if (!read_vector(r, batch.actions, [&](DawAction& a) { return read_daw_action(r, a); })) {
                return false;
            }
            out = std::move(batch);
            return true;
        }
        case 1:
            // In object form this action has null as its content, which must still be consumed so
            // that the reader stands at the end of the object. The form with the bare name never
            // gets here, because read_daw_action handles it.
            if (!r.read_null("unit variant")) return false;
            out = DawAction::ClearAllTracks{};
            return true;
        case 2: {
            DawAction::SetBpm a;
            // The content is a bare number and not a record, so there is no shape for this action.
            if (!r.read_f32(a.bpm)) return false;
            out = a;
            return true;
        }
        case 3: {
            DawAction::AddTrack a;
            if (!json::read_record(r, kAddTrackShape, [&](std::size_t i) {
                    switch (i) {
                        case 0: return r.read_string(a.name);
                        case 1: return r.read_string(a.studio);
                        case 2: return r.read_string(a.track_type);
                        case 3: return read_optional_f32(r, a.volume);
                        default: return read_optional_f32(r, a.pan);
                    }
                })) {
                return false;
            }
            out = std::move(a);
            return true;
        }
        case 4: {
            DawAction::SetTrackVolume a;
            if (!json::read_record(r, kSetTrackVolumeShape, [&](std::size_t i) {
                    // With two fields, everything other than index 0 goes to the second member. A
                    // third name in the shape would also be read into volume unless this becomes a
                    // switch, and the same goes for the other two-field actions below.
                    return i == 0 ? r.read_string(a.track_name) : r.read_f32(a.volume);
                })) {
                return false;
            }
            out = std::move(a);
            return true;
        }
        case 5: {
            DawAction::SetTrackPan a;
            if (!json::read_record(r, kSetTrackPanShape, [&](std::size_t i) {
                    return i == 0 ? r.read_string(a.track_name) : r.read_f32(a.pan);
                })) {
                return false;
            }
            out = std::move(a);
            return true;
        }
        case 6: {
            DawAction::AddPianoNotes a;
            if (!json::read_record(r, kAddPianoNotesShape, [&](std::size_t i) {
                    switch (i) {
                        case 0: return r.read_string(a.name);
                        case 1: return r.read_string(a.instrument);
                        // Notes in an action are short positional tuples, not the named records
                        // that read_note handles.
                        default: return read_piano_note_tuples(r, a.notes);
                    }
                })) {
                return false;
            }
            out = std::move(a);
            return true;
        }
        case 7: {
            DawAction::AddDarbukaHits a;
            if (!json::read_record(r, kAddDarbukaHitsShape, [&](std::size_t i) {
                    return i == 0 ? r.read_string(a.name) : read_darbuka_hit_tuples(r, a.hits);
                })) {
                return false;
            }
            out = std::move(a);
            return true;
        }
        case 8: {
            DawAction::AddFxClip a;
            if (!json::read_record(r, kAddFxClipShape, [&](std::size_t i) {
                    switch (i) {
                        case 0: return r.read_u64(a.track_id);
                        case 1: return r.read_u32(a.start_tick);
                        case 2: return r.read_u32(a.duration_ticks);
                        case 3: return r.read_string(a.name);
                        default: return read_track_fx_instance(r, a.fx);
                    }
                })) {
                return false;
            }
            out = std::move(a);
            return true;
        }
        case 9: {
            DawAction::SetTrackFx a;
            if (!json::read_record(r, kSetTrackFxShape, [&](std::size_t i) {
                    return i == 0 ? r.read_string(a.track_name) : read_track_fx_instance(r, a.fx);
                })) {
                return false;
            }
            out = std::move(a);
            return true;
        }
        case 10: {
            DawAction::SetStudioParam a;
            if (!json::read_record(r, kSetStudioParamShape, [&](std::size_t i) {
                    switch (i) {
                        case 0: return r.read_string(a.track_name);
                        case 1: return r.read_string(a.studio);
                        case 2: return r.read_string(a.param_name);
                        default: return r.read_f32(a.value);
                    }
                })) {
                return false;
            }
            out = std::move(a);
            return true;
        }
        // Takes index 11 and anything above it. A new name at the end of kDawActionNames therefore
        // needs its own case here, or its content would be read as a SetStudioPreset.
        default: {
            DawAction::SetStudioPreset a;
            if (!json::read_record(r, kSetStudioPresetShape, [&](std::size_t i) {
                    switch (i) {
                        case 0: return r.read_string(a.track_name);
                        case 1: return r.read_string(a.studio);
                        default: return r.read_string(a.preset);
                    }
                })) {
                return false;
            }
            out = std::move(a);
            return true;
        }
    }
}

}  // namespace

// ---- arrangement ----

bool read_studio_kind(Reader& r, StudioKind& out) {
    return read_unit_enum(r, kStudioKindNames, "enum StudioKind", out);
}

// Accepts two spellings: the bare variant name, and an object with the name as key and the content
// as value. in_object tells which one begin_variant found. Studio carries a StudioKind and so
// exists only in object form, while the other variants work in both.
bool read_track_instrument(Reader& r, TrackInstrument& out) {
    constexpr std::string_view kExpecting = "enum TrackInstrument";
    std::size_t i = 0;
    bool in_object = false;
    if (!json::begin_variant(r, kTrackInstrumentVariantNames, kExpecting, i, in_object)) {
        return false;
    }
    const auto variant = static_cast<TrackInstrumentVariant>(i);
    if (!in_object) {
        // A bare Studio does not say which studio is meant, so it is an error and no kind is
        // assumed.
        if (variant == TrackInstrumentVariant::Studio) {
            return r.fail(ErrorKind::InvalidType,
                          "invalid type: unit variant, expected newtype variant");
        }
        out = TrackInstrument::of(variant);
        return true;
    }
    if (variant == TrackInstrumentVariant::Studio) {
        StudioKind kind{};
        if (!read_studio_kind(r, kind)) return false;
        out = TrackInstrument::studio(kind);
    } else {
        // A variant without data may still be written as an object, but then its content has to be
        // null.
        if (!r.read_null("unit variant")) return false;
        out = TrackInstrument::of(variant);
    }
    // Closes the object that begin_variant entered, so it must come after the content has been
    // consumed. The bare form returned earlier because it has no object to close. out is already
    // set by now, even if this last step fails.
    return json::end_variant(r, kExpecting);
}

bool read_play_style(Reader& r, PlayStyle& out) {
    return read_unit_enum(r, kPlayStyleNames, "enum PlayStyle", out);
}

bool read_start_sync(Reader& r, StartSync& out) {
    return read_unit_enum(r, kStartSyncNames, "enum StartSync", out);
}

bool read_studio_params(Reader& r, StudioParams& out) {
    return read_keyed_map(r, out, [&](float& v) { return r.read_f32(v); });
}

// The colour is an array in the order red, green, blue: [255, 128, 0] gives r = 255, g = 128 and b
// = 0. The components are written one by one, so a failure at the third leaves the first two
// changed.
bool read_color_rgb(Reader& r, ColorRgb& out) {
    return json::read_fixed_array(r, 3, "an array of length 3", [&](std::size_t i) {
        return r.read_u8(i == 0 ? out.r : i == 1 ? out.g : out.b);
    });
}

bool read_playlist_track(Reader& r, PlaylistTrack& out) {
    // Starts from the defaults, so a member whose field is not read keeps its default and not a
    // value left over from earlier use of out.
    out = PlaylistTrack{};
    return json::read_record(r, kTrackShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_u64(out.id);
            case 1: return r.read_string(out.name);
            case 2: return read_track_instrument(r, out.track_type);
            case 3: return r.read_f32(out.volume);
            case 4: return r.read_f32(out.pan);
            case 5: return r.read_bool(out.muted);
            case 6: return r.read_bool(out.solo);
            case 7: return r.read_bool(out.locked);
            case 8: return read_color_rgb(r, out.color_rgb);
            case 9: return read_play_style(r, out.play_style);
            case 10: return read_start_sync(r, out.start_sync);
            case 11: return r.read_f32(out.height_scale);
            case 12: return read_optional_track_fx(r, out.active_fx);
            case 13: return read_studio_params(r, out.studio_params);
            // default stands for index 14, the last field. A name appended to kTrackFields without
            // a case of its own would be read into studio_preset too. The other switches in this
            // file that end in default work the same way.
            default: return read_optional_string(r, out.studio_preset);
        }
    });
}

bool read_playlist_clip(Reader& r, PlaylistClip& out) {
    out = PlaylistClip{};
    return json::read_record(r, kClipShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_u64(out.id);
            case 1: return r.read_u64(out.track_id);
            case 2: return r.read_u32(out.start_tick);
            case 3: return r.read_u32(out.duration_tick);
            case 4: return r.read_string(out.pattern_id);
            default: return r.read_bool(out.is_muted);
        }
    });
}

bool read_track_list(Reader& r, std::vector<PlaylistTrack>& out) {
    return read_vector(r, out, [&](PlaylistTrack& t) { return read_playlist_track(r, t); });
}

bool read_clip_list(Reader& r, std::vector<PlaylistClip>& out) {
    return read_vector(r, out, [&](PlaylistClip& c) { return read_playlist_clip(r, c); });
}

// ---- patterns ----

bool read_darbuka_type(Reader& r, DarbukaType& out) {
    return read_unit_enum(r, kDarbukaTypeNames, "enum DarbukaType", out);
}

bool read_darbuka_stroke(Reader& r, DarbukaStroke& out) {
    return read_unit_enum(r, kDarbukaStrokeNames, "enum DarbukaStroke", out);
}

// Does not reset out first, unlike read_note_clip. read_note_list passes a newly appended Note,
// and the shape's mask covers all six fields. A new field left outside the mask would call for a
// reset here.
bool read_note(Reader& r, Note& out) {
    return json::read_record(r, kNoteShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_u64(out.id);
            case 1: return r.read_u8(out.pitch);
            case 2: return r.read_u32(out.start_tick);
            case 3: return r.read_u32(out.duration_tick);
            case 4: return r.read_u8(out.velocity);
            default: return r.read_bool(out.selected);
        }
    });
}

bool read_note_list(Reader& r, std::vector<Note>& out) {
    return read_vector(r, out, [&](Note& n) { return read_note(r, n); });
}

bool read_note_clip(Reader& r, NoteClip& out) {
    out = NoteClip{};
    return json::read_record(r, kNoteClipShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_string(out.name);
            case 1: return read_note_list(r, out.notes);
            default: return r.read_u64(out.next_id);
        }
    });
}

// The stroke is given by name here, through read_darbuka_stroke, while the hits inside an
// AddDarbukaHits action carry it as a number.
bool read_darbuka_hit_event(Reader& r, DarbukaHitEvent& out) {
    return json::read_record(r, kHitShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_u64(out.id);
            case 1: return read_darbuka_stroke(r, out.stroke);
            case 2: return r.read_u32(out.tick);
            default: return r.read_u8(out.velocity);
        }
    });
}

bool read_darbuka_hit_list(Reader& r, std::vector<DarbukaHitEvent>& out) {
    return read_vector(r, out, [&](DarbukaHitEvent& h) { return read_darbuka_hit_event(r, h); });
}

bool read_darbuka_pattern(Reader& r, DarbukaPattern& out) {
    out = DarbukaPattern{};
    return json::read_record(r, kDarbukaPatternShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_string(out.id);
            case 1: return r.read_string(out.name);
            case 2: return read_darbuka_type(r, out.darbuka_type);
            case 3: return r.read_u32(out.length_ticks);
            case 4: return read_darbuka_hit_list(r, out.hits);
            default: return r.read_u64(out.next_id);
        }
    });
}

// Serves five members of Project: the piano, solar42, clarinet, flute and studio patterns. A
// change to read_note_clip therefore affects all of them.
bool read_note_clip_map(Reader& r, NoteClipMap& out) {
    return read_keyed_map(r, out, [&](NoteClip& c) { return read_note_clip(r, c); });
}

bool read_darbuka_pattern_map(Reader& r, DarbukaPatternMap& out) {
    return read_keyed_map(r, out, [&](DarbukaPattern& p) { return read_darbuka_pattern(r, p); });
}

// ---- audio pool and darbuka settings ----

bool read_peaks(Reader& r, std::vector<float>& out) {
    return read_vector(r, out, [&](float& f) { return r.read_f32(f); });
}

bool read_audio_sample_item(Reader& r, AudioSampleItem& out) {
    // waveform_peaks is outside the shape's mask, so this reset decides what it holds when the
    // field is not read.
    out = AudioSampleItem{};
    return json::read_record(r, kSampleShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_string(out.id);
            case 1: return r.read_string(out.name);
            case 2: return r.read_string(out.file_path);
            case 3: return r.read_u32(out.sample_rate);
            case 4: return r.read_u16(out.channels);
            case 5: return r.read_u16(out.bit_depth);
            case 6: return r.read_f32(out.duration_secs);
            case 7: return r.read_u64(out.file_size_bytes);
            case 8: return read_color_rgb(r, out.color_rgb);
            case 9: return r.read_u64(out.order_idx);
            default: return read_peaks(r, out.waveform_peaks);
        }
    });
}

bool read_audio_pool(Reader& r, std::vector<AudioSampleItem>& out) {
    return read_vector(r, out, [&](AudioSampleItem& s) { return read_audio_sample_item(r, s); });
}

// Writes into out without a reset. read_darbuka_settings calls it on members of a settings object
// it has just created, so nothing old can show through.
bool read_stroke_envelope(Reader& r, StrokeEnvelope& out) {
    return json::read_record(r, kEnvelopeShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_f32(out.attack_ms);
            case 1: return r.read_f32(out.decay_ms);
            case 2: return r.read_f32(out.sustain_level);
            default: return r.read_f32(out.release_ms);
        }
    });
}

bool read_anti_machine_gun_config(Reader& r, AntiMachineGunConfig& out) {
    return json::read_record(r, kAmgShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_bool(out.enabled);
            case 1: return r.read_f32(out.velocity_variance_pct);
            case 2: return r.read_f32(out.micro_timing_ms);
            default: return r.read_f32(out.round_robin_pitch_cents);
        }
    });
}

bool read_darbuka_settings(Reader& r, std::optional<DarbukaAudioSettings>& out) {
    if (r.try_null()) {
        out.reset();
        return true;
    }
    // Must come before emplace: if try_null returned false because of an error, the optional is
    // left as it was and no default settings appear in it.
    if (r.failed()) return false;
    // s refers to the object inside the optional and stays valid because out is not reset or
    // emplaced again while the record is read. If the record fails, out stays engaged with partly
    // read settings.
    DarbukaAudioSettings& s = out.emplace();
    return json::read_record(r, kDarbukaSettingsShape, [&](std::size_t i) {
        switch (i) {
            case 0: return read_stroke_envelope(r, s.doum_env);
            case 1: return read_stroke_envelope(r, s.tek_env);
            case 2: return read_stroke_envelope(r, s.ka_env);
            case 3: return read_stroke_envelope(r, s.slap_env);
            case 4: return read_stroke_envelope(r, s.roll_env);
            case 5: return read_anti_machine_gun_config(r, s.anti_machine_gun);
            case 6: return r.read_f32(s.master_gain);
            default: return r.read_f32(s.punch_comp);
        }
    });
}

// ---- effects ----

bool read_track_fx_instance(Reader& r, TrackFxInstance& out) {
    // Needed because the same optional or map slot type serves every kind of effect: parameters
    // that are not read end up at their defaults, whatever out held before.
    out = TrackFxInstance{};
    return json::read_record(r, kFxShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_string(out.name);
            case 1: return r.read_string(out.category_name);
            case 2: return r.read_string(out.beat_division);
            case 3: return r.read_f32(out.depth);
            case 4: return r.read_f32(out.param);
            case 5: return r.read_bool(out.is_active);
            case 6: return r.read_f32(out.pitch_semitones);
            case 7: return r.read_f32(out.pitch_fine_cents);
            case 8: return r.read_f32(out.cutoff_hz);
            case 9: return r.read_f32(out.resonance);
            // The filter type is kept as a plain number, not matched against a table of names as
            // the enums are.
            case 10: return r.read_u8(out.filter_type);
            case 11: return r.read_f32(out.feedback);
            case 12: return r.read_f32(out.drive);
            case 13: return r.read_f32(out.bit_depth);
            case 14: return r.read_f32(out.rate_hz);
            case 15: return r.read_f32(out.room_size);
            default: return r.read_f32(out.brake_speed);
        }
    });
}

// Null means no effect. It serves both active_fx on a track and global_fx on the project.
bool read_optional_track_fx(Reader& r, std::optional<TrackFxInstance>& out) {
    if (r.try_null()) {
        out.reset();
        return true;
    }
    return r.ok() && read_track_fx_instance(r, out.emplace());
}

bool read_fx_pattern_map(Reader& r, FxPatternMap& out) {
    return read_keyed_map(r, out, [&](TrackFxInstance& fx) { return read_track_fx_instance(r, fx); });
}

// ---- AI conversations and commands ----

bool read_piano_note_tuples(Reader& r, std::vector<ActionNote>& out) {
    // Each note is a tuple of pitch, start, duration and velocity, told apart by position alone.
    // [60, 0, 480, 100] gives pitch 60, start 0, duration 480 and velocity 100.
    return read_vector(r, out, [&](ActionNote& n) {
        return json::read_fixed_array(r, 4, "a tuple of size 4", [&](std::size_t i) {
            switch (i) {
                case 0: return r.read_u8(n.pitch);
                case 1: return r.read_u32(n.start);
                case 2: return r.read_u32(n.duration);
                default: return r.read_u8(n.velocity);
            }
        });
    });
}

bool read_darbuka_hit_tuples(Reader& r, std::vector<ActionHit>& out) {
    // Each hit is a tuple of tick, stroke and velocity, so [480, 1, 100] gives tick 480, stroke 1
    // and velocity 100. The stroke stays a raw number and is not turned into a DarbukaStroke here.
    return read_vector(r, out, [&](ActionHit& h) {
        return json::read_fixed_array(r, 3, "a tuple of size 3", [&](std::size_t i) {
            switch (i) {
                case 0: return r.read_u32(h.tick);
                case 1: return r.read_u8(h.stroke);
                default: return r.read_u8(h.velocity);
            }
        });
    });
}

// Decides between the bare name and the object form, then leaves the content to
// read_action_content. The two functions call each other when a Batch is read.
bool read_daw_action(Reader& r, DawAction& out) {
    constexpr std::string_view kExpecting = "enum DawAction";
    std::size_t i = 0;
    bool in_object = false;
    if (!json::begin_variant(r, kDawActionNames, kExpecting, i, in_object)) return false;
    if (!in_object) {
        // Index 1 is ClearAllTracks, the only action without content and so the only one allowed
        // as a bare name. The number must match both kDawActionNames and case 1 in
        // read_action_content.
        if (i != 1) {
            return r.fail(ErrorKind::InvalidType,
                          "invalid type: unit variant, expected variant DawAction::" +
                              std::string(kDawActionNames[i]) + " with content");
        }
        out = DawAction::ClearAllTracks{};
        return true;
    }
    // The content has to be consumed before end_variant can close the object. If only the closing
    // step fails, out already holds the new action, so the return value still decides whether it
    // may be used.
    if (!read_action_content(r, i, out)) return false;
    return json::end_variant(r, kExpecting);
}

bool read_ai_clarification(Reader& r, AiClarification& out) {
    out = AiClarification{};
    return json::read_record(r, kClarificationShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_string(out.question);
            case 1: return r.read_string(out.kind);
            case 2: return read_string_list(r, out.options);
            case 3: return read_string_list(r, out.selected);
            default: return r.read_bool(out.answered);
        }
    });
}

bool read_chat_message(Reader& r, ChatMessage& out) {
    out = ChatMessage{};
    return json::read_record(r, kMessageShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_string(out.id);
            case 1: return r.read_bool(out.is_user);
            case 2: return r.read_string(out.text);
            case 3: return r.read_string(out.timestamp);
            case 4:
                // Null clears the action. Otherwise r.ok() rules out an earlier error before
                // emplace creates an action to read into. tokens_used and clarification below
                // follow the same pattern.
                if (r.try_null()) {
                    out.action.reset();
                    return true;
                }
                return r.ok() && read_daw_action(r, out.action.emplace());
            case 5:
                if (r.try_null()) {
                    out.tokens_used.reset();
                    return true;
                }
                return r.ok() && r.read_u32(out.tokens_used.emplace());
            case 6:
                if (r.try_null()) {
                    out.clarification.reset();
                    return true;
                }
                return r.ok() && read_ai_clarification(r, out.clarification.emplace());
            // The snapshot is kept as a string and not parsed here, so reading a chat message does
            // not check whether it holds a readable project.
            case 7: return read_optional_string(r, out.project_snapshot);
            default: return r.read_bool(out.is_reverted);
        }
    });
}

bool read_chat_session(Reader& r, ChatSession& out) {
    out = ChatSession{};
    return json::read_record(r, kSessionShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_string(out.id);
            case 1: return r.read_string(out.title);
            case 2: return r.read_string(out.created_at);
            default:
                // Messages have no list reader of their own. read_vector clears the list and
                // appends each message before filling it.
                return read_vector(r, out.messages, [&](ChatMessage& m) { return read_chat_message(r, m); });
        }
    });
}

bool read_chat_session_list(Reader& r, std::vector<ChatSession>& out) {
    return read_vector(r, out, [&](ChatSession& s) { return read_chat_session(r, s); });
}

// ---- the project ----

bool read_project(Reader& r, Project& out) {
    out = Project{};
    // Replaces the member's own default, so what reaches the clamp below is either this 0 or the
    // number from the input.
    out.bpm = 0.0f;
    const bool ok = json::read_record(r, kProjectShape, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_string(out.name);
            case 1: return r.read_f32(out.bpm);
            case 2: return read_track_list(r, out.tracks);
            case 3: return read_clip_list(r, out.clips);
            case 4: return read_note_clip_map(r, out.piano_patterns);
            case 5: return read_darbuka_pattern_map(r, out.darbuka_patterns);
            case 6: return read_note_clip_map(r, out.solar42_patterns);
            case 7: return read_note_clip_map(r, out.clarinet_patterns);
            case 8: return read_note_clip_map(r, out.flute_patterns);
            case 9: return read_note_clip_map(r, out.studio_patterns);
            case 10: return read_audio_pool(r, out.audio_pool);
            case 11: return r.read_string(out.default_midi_import_instrument);
            case 12: return r.read_string(out.active_pattern_id);
            case 13: return read_darbuka_settings(r, out.darbuka_settings);
            case 14: return read_fx_pattern_map(r, out.fx_patterns);
            case 15: return read_optional_track_fx(r, out.global_fx);
            case 16: return read_chat_session_list(r, out.ai_chats);
            case 17: return read_optional_string(r, out.active_ai_chat_id);
            case 18: return r.read_u64(out.next_clip_id);
            default: return r.read_u64(out.next_track_id);
        }
    });
    // Leaves before the tempo is clamped, with out partly filled. Callers have to discard it, as
    // read_whole_project does with its local Project.
    if (!ok) return false;
    // The tempo is adjusted by the clamp instead of being rejected, so the project can hold a
    // different bpm from the one in the input.
    out.bpm = clamp_project_tempo_bpm(out.bpm);
    // modified is not among the project's fields, so it is set here: a project that has just been
    // read has no changes of its own yet.
    out.modified = false;
    return true;
}

namespace {

ProjectReadResult read_whole_project(Reader& r) {
    Project p;
    // The order counts: finish runs only after the project itself was read, and it can still turn
    // the result into a failure. Either way the error comes from the Reader, which must therefore
    // outlive this call, and the partial project is dropped.
    if (!read_project(r, p) || !r.finish()) return r.take_error();
    return p;
}

}  // namespace

// The caller opens the file and passes it in; this function makes no call to open or close it.
// Apart from how the Reader is built, it works just like the text version below.
ProjectReadResult read_project_from_file(std::FILE* file) {
    Reader r(file);
    return read_whole_project(r);
}

ProjectReadResult read_project_from_str(std::string_view text) {
    Reader r(text);
    return read_whole_project(r);
}

// Replaces the project with the one in the snapshot but keeps the current conversations. It is all
// or nothing: a snapshot that can't be read returns false and leaves project untouched.
bool restore_project_from_snapshot(Project& project, std::string_view snapshot) {
    // r is the finished result here, not a Reader as in the rest of the file. Its error is
    // dropped, so the caller learns only that the restore failed.
    ProjectReadResult r = read_project_from_str(snapshot);
    if (!r.ok()) return false;
    Project restored = r.take();
    // The live chats and the active chat id must be moved across before project is overwritten, or
    // the assignment below would destroy them. Any chats stored in the snapshot are discarded.
    // Both members move together, so the id keeps referring to the list it came with.
    restored.ai_chats = std::move(project.ai_chats);
    restored.active_ai_chat_id = std::move(project.active_ai_chat_id);
    project = std::move(restored);
    return true;
}

}  // namespace lyrabox
