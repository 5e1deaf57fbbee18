/*
 * Turns a JSON command list into at most one DawAction plus a list of refusals.
 * parse_daw_action_list finds the array, wraps the parameters of one command at a time in a Params
 * reader and lets read_command append the resulting actions to a shared vector. To the code that
 * reads it, a refused number looks like an absent one, but the reader remembers the first problem,
 * so problem() has to be checked after the last read. On a problem the vector is cut back to its
 * length before that command, which drops the command as a whole. What remains becomes a single
 * action or a Batch.
 */
#include "ui/ai/action_parser.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

#include "project/fx_factory.h"
#include "project/utf8_text.h"

namespace lyrabox::ui {

namespace {

using json = nlohmann::json;
using Keys = std::initializer_list<const char*>;

// Parameters of one command (or of one note or hit inside it). The first present key of a parameter
// decides; a value of the wrong JSON type gives the default. A number that its field cannot hold marks
// the whole command as refused, with the first such problem as the reason.
class Params {
public:
    // Anything but an object is stored as null, so a command with "payload": 5 or a note written
    // as a bare number can still be read, with its parameters at their defaults. The JSON is
    // borrowed and must outlive the reader.
    explicit Params(const json* value, std::string where = {})
        : obj_(value && value->is_object() ? value : nullptr), where_(std::move(where)) {}

    // The value of the first key present, with that key.
    std::pair<const json*, const char*> find(Keys keys) const {
        if (!obj_) return {nullptr, nullptr};
        // Presence alone ends the search: {"start_tick": null, "start": 960} yields the null, and
        // a note's start falls back to 0 rather than 960. The key is returned so that a refusal
        // can name the spelling that was used.
        for (const char* k : keys) {
            auto it = obj_->find(k);
            if (it != obj_->end()) return {&*it, k};
        }
        return {nullptr, nullptr};
    }

    // Text has no refusal: a number where a name belongs gives the fallback.
    std::string text(Keys keys, std::string_view fallback) const {
        const json* v = find(keys).first;
        if (v && v->is_string()) return v->get<std::string>();
        return std::string(fallback);
    }

    // A present number as a 32-bit float; none when absent, of another type or refused.
    std::optional<float> real(Keys keys) {
        auto [v, key] = find(keys);
        if (!v || !v->is_number()) return std::nullopt;
        const double d = v->get<double>();
        // Checked before the cast, because converting a double beyond the float range is undefined
        // behaviour. 1e39 is a finite double but exceeds FLT_MAX (about 3.4e38), so it is refused.
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) {
            refuse(key);
            return std::nullopt;
        }
        return static_cast<float>(d);
    }
    // A refused number gives the fallback as well; what tells it from an absent one is problem().
    float real(Keys keys, float fallback) { return real(keys).value_or(fallback); }

    // A present non-negative JSON integer that fits T; none when absent, of another type (a fraction or
    // an exponent included) or refused (negative, or too large for T).
    template <typename T>
    std::optional<T> whole(Keys keys) {
        auto [v, key] = find(keys);
        return v ? whole_value<T>(*v, key) : std::nullopt;
    }
    template <typename T>
    T whole(Keys keys, T fallback) {
        return whole<T>(keys).value_or(fallback);
    }

    // A present non-negative JSON integer of any size (for values that are reduced afterwards).
    std::optional<std::uint64_t> any_whole(const json& v, const char* key) { return whole_value<std::uint64_t>(v, key); }

    // Splits by how the JSON library stored the number. With T = uint8_t, 255 is taken, 256 and -1
    // are refused, 60.0 is a float in range and gives none without a refusal, and 300.5 is a float
    // past the limit and is refused.
    template <typename T>
    std::optional<T> whole_value(const json& v, const char* key) {
        constexpr double kLimit = double(std::numeric_limits<T>::max()) + 1.0;  // 2^bits, exact
        if (v.is_number_unsigned() || v.is_number_integer()) {
            // The library's is_number_integer is also true for unsigned values, so those are
            // excluded before reading as int64: a value of 2^63 or more would not fit the signed
            // type.
            if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() < 0) {
                refuse(key);
                return std::nullopt;
            }
            const std::uint64_t u = v.get<std::uint64_t>();
            if (u > std::numeric_limits<T>::max()) {
                refuse(key);
                return std::nullopt;
            }
            return static_cast<T>(u);
        }
        // The JSON parser stores an integer literal too large for 64 bits as a double, so
        // 18446744073709551616 (2^64) arrives here and is refused instead of quietly becoming the
        // default.
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (!std::isfinite(d) || d < 0.0 || d >= kLimit) refuse(key);
            return std::nullopt;  // in range but not written as an integer: the default
        }
        return std::nullopt;
    }

    void refuse(const char* key) {
        // The first problem is kept and later ones are dropped. With where_ "note 3" and key
        // "pitch" the text becomes: note 3: "pitch" is out of range.
        if (problem_) return;
        std::string r = where_;
        if (!r.empty()) r += ": ";
        r += '"';
        r += key ? key : "?";
        r += "\" is out of range";
        problem_ = std::move(r);
    }
    void refuse_text(std::string reason) {
        if (!problem_) problem_ = std::move(reason);
    }
    // Carries a problem found by a nested reader (a note, a hit) up to the command.
    void take_problem(const Params& inner) {
        if (inner.problem_) refuse_text(*inner.problem_);
    }
    const std::optional<std::string>& problem() const { return problem_; }

private:
    const json* obj_;
    // Position prefix for the refusal text, such as "hit 2"; left empty for the command's own
    // parameters.
    std::string where_;
    std::optional<std::string> problem_;
};

// For 10001 notes this reads: "notes" has 10001 items (at most 10000).
std::string list_too_long(const char* key, std::size_t n) {
    return std::string("\"") + key + "\" has " + std::to_string(n) + " items (at most " +
           std::to_string(kMaxActionListItems) + ")";
}

// The array of a list parameter; none when absent or not an array; refused when too long.
const json* list_param(Params& p, const char* key) {
    const json* v = p.find({key}).first;
    if (!v || !v->is_array()) return nullptr;
    // Exactly kMaxActionListItems items still pass. The null returned for a longer list looks like
    // an absent list to the caller; the recorded problem is what gets the command refused.
    if (v->size() > kMaxActionListItems) {
        p.refuse_text(list_too_long(key, v->size()));
        return nullptr;
    }
    return v;
}

// The factory builds the effect first; the fields below are then overwritten where a key is
// present with a usable number, so the others keep what the factory set. The category falls back
// to the effect's name.
TrackFxInstance read_effect(Params& p, const std::string& name) {
    const std::string category = p.text({"category_name", "category"}, name);
    const std::string division = p.text({"beat_division"}, "1/4");
    const float depth = p.real({"depth"}, 0.5f);
    const float param = p.real({"param"}, 0.5f);
    TrackFxInstance fx = make_track_fx(name, category, division, depth, param);

    // Pairs the accepted keys with a pointer to the float member they set, so a further float
    // setting needs just one more row in the table.
    struct Override {
        Keys keys;
        float TrackFxInstance::*field;
    };
    const Override overrides[] = {
        {{"pitch_semitones"}, &TrackFxInstance::pitch_semitones},
        {{"pitch_fine_cents"}, &TrackFxInstance::pitch_fine_cents},
        {{"cutoff_hz", "cutoff"}, &TrackFxInstance::cutoff_hz},
        {{"resonance"}, &TrackFxInstance::resonance},
        {{"feedback"}, &TrackFxInstance::feedback},
        {{"drive"}, &TrackFxInstance::drive},
        {{"bit_depth"}, &TrackFxInstance::bit_depth},
        {{"rate_hz"}, &TrackFxInstance::rate_hz},
        {{"room_size"}, &TrackFxInstance::room_size},
        {{"brake_speed"}, &TrackFxInstance::brake_speed},
    };
    for (const Override& o : overrides)
        if (auto v = p.real(o.keys)) fx.*o.field = *v;
    // Read at full 64-bit width and then reduced, so 6 becomes 2 and 300 becomes 0 instead of
    // being refused for its size; a negative number is still refused.
    if (auto [v, key] = p.find({"filter_type"}); v)
        if (auto n = p.any_whole(*v, key)) fx.filter_type = static_cast<std::uint8_t>(*n % 4);
    return fx;
}

std::optional<DawAction> read_notes_command(Params& p) {
    DawAction::AddPianoNotes a;
    a.name = p.text({"track_name", "name"}, "AI Melody");
    a.instrument = p.text({"instrument"}, "Zororu");
    const json* notes = list_param(p, "notes");
    // An absent, empty or non-array list gives neither an action nor a refusal. A list that is too
    // long also leaves here, with its problem already recorded in p.
    if (!notes || notes->empty()) return std::nullopt;
    a.notes.reserve(notes->size());
    std::size_t k = 0;
    for (const json& element : *notes) {
        // Counted from 1 for the refusal text. An element that is not an object yields the default
        // note: pitch 60 at tick 0, 480 ticks long, velocity 100.
        Params n(&element, "note " + std::to_string(++k));
        ActionNote note;
        note.pitch = n.whole<std::uint8_t>({"pitch"}, 60);
        note.start = n.whole<std::uint32_t>({"start_tick", "start"}, 0);
        note.duration = n.whole<std::uint32_t>({"duration_tick", "duration"}, 480);
        note.velocity = n.whole<std::uint8_t>({"velocity"}, 100);
        // Taken over after each note, so the first bad one ends the loop and the notes already
        // gathered are discarded with it.
        p.take_problem(n);
        if (p.problem()) return std::nullopt;
        a.notes.push_back(note);
    }
    return DawAction(std::move(a));
}

// Compared in lower case, so "Tek" gives 1. A word not listed gives 4, which is also the highest
// value the numeric forms can give.
std::uint8_t stroke_from_text(const std::string& s) {
    const std::string lower = utf8_lower(s);
    if (lower == "doum" || lower == "dum") return 0;
    if (lower == "tek") return 1;
    if (lower == "ka") return 2;
    if (lower == "slap") return 3;
    return 4;
}

std::optional<DawAction> read_hits_command(Params& p) {
    DawAction::AddDarbukaHits a;
    a.name = p.text({"track_name", "name"}, "AI Darbuka Groove");
    const json* hits = list_param(p, "hits");
    if (!hits || hits->empty()) return std::nullopt;
    a.hits.reserve(hits->size());
    std::size_t k = 0;
    for (const json& element : *hits) {
        Params h(&element, "hit " + std::to_string(++k));
        ActionHit hit;
        hit.tick = h.whole<std::uint32_t>({"tick", "start_tick"}, 0);
        hit.velocity = h.whole<std::uint8_t>({"velocity"}, 100);
        const json* stroke = h.find({"stroke"}).first;
        const json* index = h.find({"stroke_idx"}).first;
        // A textual "stroke" wins over "stroke_idx", and a "stroke" of another type is used when
        // there is no "stroke_idx". With neither key, the field keeps ActionHit's own initial
        // value.
        if (stroke && stroke->is_string()) {
            hit.stroke = stroke_from_text(stroke->get<std::string>());
        } else if (index) {
            // Numbers above 4 are capped, so 9 gives 4, while 2.5 or a non-number gives 0. A
            // negative number also gives 0 here, but h records the problem and the command is
            // refused.
            hit.stroke = static_cast<std::uint8_t>(std::min<std::uint64_t>(h.any_whole(*index, "stroke_idx").value_or(0), 4));
        } else if (stroke) {
            hit.stroke = static_cast<std::uint8_t>(std::min<std::uint64_t>(h.any_whole(*stroke, "stroke").value_or(0), 4));
        }
        p.take_problem(h);
        if (p.problem()) return std::nullopt;
        a.hits.push_back(hit);
    }
    return DawAction(std::move(a));
}

// The actions one command gives (none for an unknown name or a command that comes to nothing).
// Returns false when the name is unknown.
// `flat`: the parameters stand in the command object itself, beside its "type".
bool read_command(const std::string& type, Params& p, bool flat, std::vector<DawAction>& out) {
    // A branch may append an action in which a default stands in for a refused number; the problem
    // stays in p, and the caller then removes what was added.
    if (type == "clear_tracks" || type == "clear_all_tracks") {
        out.emplace_back(DawAction::ClearAllTracks{});
    } else if (type == "set_bpm" || type == "set_tempo" || type == "edit_tempo") {
        out.emplace_back(DawAction::SetBpm{p.real({"bpm", "tempo"}, 124.0f)});
    } else if (type == "add_track") {
        DawAction::AddTrack t;
        t.name = p.text({"name"}, "Track");
        t.studio = p.text({"studio"}, "Zororu");
        // In the flat form "type" is the command's name: the track type is read as "track_type" first.
        t.track_type = flat ? p.text({"track_type", "type"}, "synth") : p.text({"type", "track_type"}, "synth");
        // Left empty when not given, unlike the set_volume command below, which fills in 0.8.
        t.volume = p.real({"volume"});
        t.pan = p.real({"pan"});
        // Copied before t is moved from, because the preset and parameter actions that follow
        // refer to the track by these.
        const std::string name = t.name;
        const std::string studio = t.studio;
        out.emplace_back(std::move(t));
        if (const json* preset = p.find({"preset", "preset_name"}).first; preset && preset->is_string())
            out.emplace_back(DawAction::SetStudioPreset{name, studio, preset->get<std::string>()});
        if (const json* params = p.find({"params", "studio_params"}).first; params && params->is_object()) {
            // Checked ahead of the loop so that an oversized object adds no parameter actions.
            // True is returned because the command's name is known, which lets the caller report
            // the refusal.
            if (params->size() > kMaxActionListItems) {
                p.refuse_text(list_too_long("params", params->size()));
                return true;
            }
            // Members in key order (the object map is ordered by key).
            for (auto it = params->begin(); it != params->end(); ++it) {
                if (!it->is_number()) continue;
                // Reading through a nested reader applies real()'s range check under the member's
                // own name, and its problem is then passed to p. One value such as 1e39 refuses
                // the whole add_track, the track and its preset included.
                Params one(&*params);
                const std::string key = it.key();
                if (auto v = one.real({key.c_str()})) out.emplace_back(DawAction::SetStudioParam{name, studio, key, *v});
                p.take_problem(one);
            }
        }
    } else if (type == "set_volume" || type == "set_track_volume") {
        out.emplace_back(DawAction::SetTrackVolume{p.text({"track_name", "name", "track"}, "Track"),
                                                   p.real({"volume"}, 0.8f)});
    } else if (type == "set_pan" || type == "set_track_pan") {
        out.emplace_back(DawAction::SetTrackPan{p.text({"track_name", "name", "track"}, "Track"),
                                                p.real({"pan"}, 0.0f)});
    } else if (type == "add_notes" || type == "generate_notes" || type == "add_piano_notes") {
        if (auto a = read_notes_command(p)) out.push_back(std::move(*a));
    } else if (type == "add_darbuka" || type == "add_darbuka_hits") {
        if (auto a = read_hits_command(p)) out.push_back(std::move(*a));
    } else if (type == "add_fx" || type == "add_fx_clip") {
        DawAction::AddFxClip a;
        a.track_id = p.whole<std::uint64_t>({"track_id"}, 1);
        a.start_tick = p.whole<std::uint32_t>({"start_tick"}, 0);
        a.duration_ticks = p.whole<std::uint32_t>({"duration_ticks"}, 3840);
        a.name = p.text({"name", "effect"}, "AI FX Clip");
        // The effect is built from the clip's name, so one "name" or "effect" text serves both.
        a.fx = read_effect(p, a.name);
        out.emplace_back(std::move(a));
    } else if (type == "set_track_fx") {
        DawAction::SetTrackFx a;
        a.track_name = p.text({"track_name", "name", "track"}, "Track");
        a.fx = read_effect(p, p.text({"name", "fx_name", "fx"}, "Reverb"));
        out.emplace_back(std::move(a));
    } else if (type == "set_param" || type == "set_studio_param") {
        DawAction::SetStudioParam a;
        a.track_name = p.text({"track_name", "name", "track"}, "Track");
        a.studio = p.text({"studio"}, "");
        a.param_name = p.text({"param_name", "param", "parameter"}, "Cutoff");
        a.value = p.real({"value"}, 0.5f);
        out.emplace_back(std::move(a));
    } else if (type == "load_preset" || type == "set_studio_preset") {
        out.emplace_back(DawAction::SetStudioPreset{p.text({"track_name", "name", "track"}, "Track"),
                                                    p.text({"studio"}, ""), p.text({"preset", "preset_name"}, "Default")});
    } else {
        // Nothing was appended, and the caller passes over the command without a refusal.
        return false;
    }
    return true;
}

}  // namespace

ParsedActions parse_daw_action_list(const nlohmann::json& value) {
    ParsedActions result;
    const json* list = nullptr;
    if (value.is_array()) {
        list = &value;
    } else if (value.is_object()) {
        auto it = value.find("actions");
        if (it != value.end() && it->is_array()) list = &*it;
    }
    if (!list) return result;
    // Tested before a single command is read, so a list of 10001 is refused with one entry for all
    // of it. had_commands is set here without looking at the names.
    if (list->size() > kMaxActionListItems) {
        result.had_commands = true;
        result.refused.push_back({"actions", list_too_long("actions", list->size())});
        return result;
    }

    std::vector<DawAction> actions;
    std::size_t notes_and_hits = 0;
    for (const json& command : *list) {
        if (!command.is_object()) continue;
        auto type_it = command.find("type");
        // An element without a string "type" is skipped and does not count towards had_commands.
        if (type_it == command.end() || !type_it->is_string()) continue;
        const std::string type = type_it->get<std::string>();
        auto payload = command.find("payload");
        // With "payload": null the reader is empty, and parameters standing beside it are not
        // looked at.
        Params p(payload != command.end() ? &*payload : &command);

        // Marks where this command's actions begin, since one command can add several; both
        // rollbacks below cut back to this length.
        const std::size_t before = actions.size();
        if (!read_command(type, p, payload == command.end(), actions)) continue;
        result.had_commands = true;
        if (p.problem()) {
            actions.resize(before);
            result.refused.push_back({type, *p.problem()});
            continue;
        }
        std::size_t items = 0;
        for (std::size_t i = before; i < actions.size(); ++i) items += notes_and_hits_of(actions[i]);
        // The total is raised after a command is accepted, so a refused one uses up none of the
        // budget. At 95000, a command with 6000 notes is refused, and a later one with 5000 still
        // fits, as exactly 100000 passes.
        if (notes_and_hits + items > kMaxReplyNotesAndHits) {
            actions.resize(before);
            result.refused.push_back(
                {type, "the reply's notes and hits would pass " + std::to_string(kMaxReplyNotesAndHits)});
            continue;
        }
        notes_and_hits += items;
        // One add_track can give thousands of actions through its params, so the total can pass
        // the limit although the list did not. Returning here leaves result.action empty: the
        // actions gathered so far are dropped and the refusals stay.
        if (actions.size() > kMaxActionListItems) {
            result.refused.push_back({"actions", "more than " + std::to_string(kMaxActionListItems) + " actions"});
            return result;
        }
    }

    // This counts actions, not commands: a single add_track with a preset gives two and so becomes
    // a Batch.
    if (actions.size() == 1) {
        result.action = std::move(actions.front());
    } else if (actions.size() > 1) {
        result.action = DawAction(DawAction::Batch{std::move(actions)});
    }
    return result;
}

// Recurses through a Batch, however deeply it is nested; an action without a note or hit list
// counts as 0.
std::size_t notes_and_hits_of(const DawAction& action) {
    if (const auto* b = action.get_if<DawAction::Batch>()) {
        std::size_t n = 0;
        for (const DawAction& e : b->actions) n += notes_and_hits_of(e);
        return n;
    }
    if (const auto* notes = action.get_if<DawAction::AddPianoNotes>()) return notes->notes.size();
    if (const auto* hits = action.get_if<DawAction::AddDarbukaHits>()) return hits->hits.size();
    return 0;
}

std::optional<DawAction> parse_daw_actions(const nlohmann::json& value) {
    return parse_daw_action_list(value).action;
}

// A list refused as a whole under "actions" is one entry and so counts as one command in this
// text.
std::string refused_commands_note(const std::vector<RefusedCommand>& refused) {
    if (refused.empty()) return {};
    std::string s = "Skipped " + std::to_string(refused.size()) +
                    (refused.size() == 1 ? " command" : " commands") + " with unusable values: ";
    for (std::size_t i = 0; i < refused.size(); ++i) {
        if (i) s += "; ";
        s += refused[i].type + " (" + refused[i].reason + ")";
    }
    s += '.';
    return s;
}

}  // namespace lyrabox::ui
