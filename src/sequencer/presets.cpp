/*
 * Turns the preset library into cache text and back, edits the list with a save after each change,
 * and makes playable clips from presets. At start-up load_preset_manager reads the file, parses it
 * with presets_from_json and falls back to the default items when either step fails. A preset
 * stores where its notes come from, so a MIDI-file preset is read from disk each time it is
 * resolved. Lookups by id go through the list in order and stop at the first match, so the order
 * matters when two items share an id.
 */
#include "sequencer/presets.h"

#include <algorithm>
#include <iostream>

#include "project/file_io.h"
#include "project/json_reader.h"
#include "project/json_record.h"
#include "project/json_writer.h"
#include "project/project_json.h"
#include "project/project_reader.h"
#include "project/project_store.h"
#include "sequencer/midi_import.h"

namespace lyrabox {
namespace {

// A name's position here is the index read_source branches on and matches the order of the
// PresetSource variants. write_item spells the same names itself, so a renamed or added source
// needs both places changed.
constexpr std::string_view kSourceNames[] = {"BuiltinDreamer", "BuiltinScale", "MidiFile", "CustomClip"};

// Sources without data become a bare string. The other two become an object whose one key is the
// source's name, for example {"MidiFile": {"path": "a.mid"}}.
void write_item(JsonWriter& w, const PresetItem& item) {
    w.begin_object();
    w.field_string("id", item.id);
    w.field_string("name", item.name);
    w.key("source");
    std::visit(
        [&](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, PresetSourceBuiltinDreamer>) {
                w.value_string("BuiltinDreamer");
            } else if constexpr (std::is_same_v<T, PresetSourceBuiltinScale>) {
                w.value_string("BuiltinScale");
            } else if constexpr (std::is_same_v<T, PresetSourceMidiFile>) {
                w.begin_object();
                w.key("MidiFile");
                w.begin_object();
                w.field_string("path", s.path);
                w.end_object();
                w.end_object();
            } else {
                w.begin_object();
                w.key("CustomClip");
                w.begin_object();
                w.key("clip");
                write_note_clip_json(s.clip, w);
                w.field_f32("bpm", s.bpm);
                w.end_object();
                w.end_object();
            }
        },
        item.source);
    w.end_object();
}

// Reads what write_item wrote for "source". begin_variant yields the index into kSourceNames and
// whether the value came as an object, and each object form has to be closed with end_variant.
bool read_source(json::Reader& r, PresetSource& out) {
    std::size_t index = 0;
    bool in_object = false;
    if (!json::begin_variant(r, kSourceNames, "enum PresetSource", index, in_object)) return false;
    if (index <= 1) {
        out = index == 0 ? PresetSource{PresetSourceBuiltinDreamer{}} : PresetSource{PresetSourceBuiltinScale{}};
        // A source without data may come as "BuiltinScale" or as {"BuiltinScale": null}. The
        // string form is finished here, while the object form must still give its null and its
        // closing brace.
        if (!in_object) return true;
        if (!r.read_null("unit variant")) return false;
        return json::end_variant(r, "enum PresetSource");
    }
    // MidiFile and CustomClip cannot be built from a bare name, because their fields have nowhere
    // to come from.
    if (!in_object) return r.fail(json::ErrorKind::InvalidType, "invalid type: unit variant, expected struct variant");
    if (index == 2) {
        static constexpr std::string_view kFields[] = {"path"};
        static constexpr json::RecordShape kShape{"struct variant PresetSource::MidiFile", kFields, 0b1};
        PresetSourceMidiFile m;
        if (!json::read_record(r, kShape, [&](std::size_t) { return r.read_string(m.path); })) return false;
        out = std::move(m);
    } else {
        static constexpr std::string_view kFields[] = {"clip", "bpm"};
        static constexpr json::RecordShape kShape{"struct variant PresetSource::CustomClip", kFields, 0b11};
        PresetSourceCustomClip c;
        if (!json::read_record(r, kShape, [&](std::size_t i) {
                // The index passed in is the field's position in kFields: 0 is "clip", 1 is "bpm".
                return i == 0 ? read_note_clip_from_file(r, c.clip) : r.read_f32(c.bpm);
            }))
            return false;
        out = std::move(c);
    }
    return json::end_variant(r, "enum PresetSource");
}

bool read_items(json::Reader& r, std::vector<PresetItem>& out) {
    static constexpr std::string_view kFields[] = {"items"};
    static constexpr json::RecordShape kShape{"struct PresetManager", kFields, 0b1};
    // The outer record has one field, so its callback ignores the index. Each list element is
    // built in a local item and appended once its whole record was read, so a half-read item does
    // not reach the list. Items before a faulty one do stay in `out`; presets_from_json clears
    // them.
    return json::read_record(r, kShape, [&](std::size_t) {
        return json::read_list(r, "a sequence", [&] {
            static constexpr std::string_view kItemFields[] = {"id", "name", "source"};
            static constexpr json::RecordShape kItemShape{"struct PresetItem", kItemFields, 0b111};
            PresetItem item;
            if (!json::read_record(r, kItemShape, [&](std::size_t i) {
                    if (i == 0) return r.read_string(item.id);
                    if (i == 1) return r.read_string(item.name);
                    return read_source(r, item.source);
                }))
                return false;
            out.push_back(std::move(item));
            return true;
        });
    });
}

}  // namespace

std::vector<PresetItem> default_preset_items() {
    return {
        {"dreamer", "Brenvik - Dreamer (122 BPM)", PresetSourceBuiltinDreamer{}},
        {"c_major_scale", "C Major Scale", PresetSourceBuiltinScale{}},
    };
}

std::string presets_to_json(const std::vector<PresetItem>& items) {
    std::string out;
    JsonWriter w(out, JsonLayout::Pretty);
    w.begin_object();
    w.key("items");
    w.begin_array();
    for (const PresetItem& item : items) write_item(w, item);
    w.end_array();
    w.end_object();
    return out;
}

PresetReadResult presets_from_json(std::string_view text) {
    PresetReadResult result;
    json::Reader r(text);
    // One fault rejects the whole library. The items are dropped and the error text is set, which
    // is what makes ok() false.
    if (!read_items(r, result.items) || !r.finish()) {
        result.items.clear();
        result.error = r.error().message();
    }
    return result;
}

SaveResult PresetManager::save() const { return write_file_atomically(path, presets_to_json(items)); }

std::optional<SaveResult> PresetManager::move_up(std::size_t i) {
    // Index 0 is refused before i - 1 is formed, since an unsigned 0 - 1 would wrap. With three
    // items, 1 and 2 are accepted, 0 and 3 are not.
    if (i < 1 || i >= items.size()) return std::nullopt;
    std::swap(items[i - 1], items[i]);
    return save();
}

std::optional<SaveResult> PresetManager::move_down(std::size_t i) {
    // For the largest std::size_t, i + 1 wraps to 0 and would pass the first test on a non-empty
    // list, so 0 is tested as well.
    if (i + 1 >= items.size() || i + 1 == 0) return std::nullopt;
    std::swap(items[i], items[i + 1]);
    return save();
}

std::optional<SaveResult> PresetManager::rename(const std::string& id, const std::string& name) {
    for (PresetItem& item : items) {
        if (item.id != id) continue;
        // A match is saved even when the new name equals the old one.
        item.name = name;
        return save();
    }
    return std::nullopt;
}

SaveResult PresetManager::remove(const std::string& id_in) {
    const std::string id = id_in;  // `id_in` may be an item's own id, which the removal moves
    std::erase_if(items, [&](const PresetItem& item) { return item.id == id; });
    return save();
}

std::string PresetManager::add_preset(std::string name, PresetSource source, std::int64_t unix_ms, SaveResult* saved) {
    auto taken = [&](const std::string& id) {
        return std::any_of(items.begin(), items.end(), [&](const PresetItem& item) { return item.id == id; });
    };
    // With "preset_5" and "preset_6" taken, a time of 5 ends up as "preset_7". Counting up also
    // keeps two presets added in the same millisecond apart.
    std::uint64_t ms = unix_ms < 0 ? 1 : std::uint64_t(unix_ms);
    std::string id = "preset_" + std::to_string(ms);
    while (taken(id)) id = "preset_" + std::to_string(++ms);
    // `id` is copied here, not moved, because it is still needed as the return value.
    items.push_back({id, std::move(name), std::move(source)});
    // The item stays in the list when the save fails; the caller learns of the failure through
    // `saved`.
    const SaveResult r = save();
    if (saved) *saved = r;
    return id;
}

PresetManager load_preset_manager(const std::filesystem::path& path, const WallClock& clock, SaveResult* written) {
    PresetManager m;
    m.path = path;
    remove_stale_temp_files(path);
    const FileText text = read_regular_file(path, kPresetCacheMaxBytes);
    // Holds the reason for the messages below: the file reader's error, or the parser's when the
    // text was read but refused.
    std::string why = text.error;
    if (text.state == FileState::Readable) {
        PresetReadResult read = presets_from_json(text.text);
        if (read.ok()) {
            m.items = std::move(read.items);
            // Nothing was written on this path, so `written` keeps the value the caller gave it.
            return m;
        }
        why = read.error;
    }
    m.items = default_preset_items();
    // A missing file leaves nothing to preserve and goes straight to the save below.
    if (text.state != FileState::Missing) {
        // Keep what the user had: move the unreadable file aside before writing the defaults.
        const KeptFile kept = keep_unreadable_file(path, clock());
        if (!kept.ok()) {
            std::cerr << "[Presets] " << path.string() << " could not be read (" << why
                      << ") and could not be moved aside (" << kept.error
                      << "); using the default presets without saving them\n";
            hold_unreadable_file(path, {"Presets", why, clock});
            if (written) *written = {held_file_refusal(path, why, kept.error)};
            // Returns before m.save(), so the defaults live in memory and the user's file stays at
            // `path`.
            return m;
        }
        std::cerr << "[Presets] " << path.string() << " could not be read (" << why << "); it was kept as "
                  << kept.path.string() << "\n";
    }
    SaveResult r = m.save();
    if (!r.ok()) std::cerr << "[Presets] Cannot write the preset cache: " << r.error << "\n";
    if (written) *written = std::move(r);
    return m;
}

std::optional<ImportedClip> resolve_preset(const std::vector<PresetItem>& items, const std::string& id) {
    return resolve_preset_reporting(items, id).clip;
}

PresetResolution resolve_preset_reporting(const std::vector<PresetItem>& items, const std::string& id) {
    for (const PresetItem& item : items) {
        if (item.id != id) continue;
        // The first item with the id decides the result. If its MIDI file fails to import, that
        // error is returned and later items with the same id are not tried.
        return std::visit(
            [&](const auto& s) -> PresetResolution {
                using T = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<T, PresetSourceBuiltinDreamer>) {
                    return {dreamer_clip(), {}};
                } else if constexpr (std::is_same_v<T, PresetSourceBuiltinScale>) {
                    return {c_major_scale_pattern(), {}};
                } else if constexpr (std::is_same_v<T, PresetSourceMidiFile>) {
                    MidiImportResult r = import_midi_file(s.path);
                    if (!r.ok()) return {std::nullopt, s.path + ": " + r.error};
                    // The preset's name replaces the one import_midi_file gave the clip. The
                    // built-in clips keep their own names.
                    r.clip->name = item.name;
                    return {std::move(*r.clip), {}};
                } else {
                    return {ImportedClip{item.name, s.clip.notes, s.clip.next_id, s.bpm}, {}};
                }
            },
            item.source);
    }
    return {std::nullopt, "no preset " + id};
}

std::filesystem::path& dreamer_midi_path() {
    // Callers get a reference to this one object, so assigning through it changes where later
    // dreamer_clip calls look.
    static std::filesystem::path path = "assets/midi/dreamer.mid";
    return path;
}

ImportedClip dreamer_clip() {
    const std::filesystem::path& path = dreamer_midi_path();
    std::error_code ec;
    // The overload taking an error code does not throw on a file system error; the lookup then
    // falls through to the built-in clip.
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        MidiImportResult r = import_midi_file(path.string());
        if (r.ok()) {
            r.clip->name = "Brenvik - Dreamer";
            return std::move(*r.clip);
        }
    }
    return builtin_dreamer_clip();
}

ImportedClip c_major_scale_pattern() {
    ImportedClip c;
    c.name = "C Major Scale";
    c.bpm = 110.0f;
    const std::uint8_t pitches[] = {60, 62, 64, 65, 67, 69, 71, 72};
    // Notes start one beat (480 ticks) apart and last 450, leaving a gap of 30 before the next.
    // The eighth runs from 3360 to 3810.
    for (std::uint32_t i = 0; i < 8; ++i) {
        Note n;
        n.id = i + 1;
        n.pitch = pitches[i];
        n.start_tick = i * 480;
        n.duration_tick = 450;
        n.velocity = 100;
        c.notes.push_back(n);
    }
    // Ids 1 to 8 are taken, so 9 is the next free one.
    c.next_id = 9;
    return c;
}


}  // namespace lyrabox
