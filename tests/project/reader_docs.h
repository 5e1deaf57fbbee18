// Small JSON documents for the reader tests: a record is a list of members that a case edits
// (replace, drop or add a member), so every case differs from a valid document in one place.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lyrabox::test {

// Values are raw JSON text, pasted in without escaping or checks: a string needs its own quotes,
// and a case can plant malformed text on purpose. Members sit in a vector, not a map, so their
// order is kept and a key can occur twice. Each edit returns a changed copy, which lets calls be
// chained and leaves the source as it was.
class Obj {
public:
    Obj() = default;
    Obj(std::initializer_list<std::pair<std::string, std::string>> members) : m_(members) {}

    // The member's value text replaced (or the member appended).
    Obj with(const std::string& key, const std::string& value) const {
        Obj o = *this;
        // Only the first match is replaced, and it keeps its place, which matters for array().
        // With members a:1 and b:2, with("a", "3") gives {"a":3,"b":2}.
        for (auto& [k, v] : o.m_) {
            if (k == key) {
                v = value;
                return o;
            }
        }
        o.m_.emplace_back(key, value);
        return o;
    }
    // The member appended even when the key is there already.
    Obj plus(const std::string& key, const std::string& value) const {
        Obj o = *this;
        o.m_.emplace_back(key, value);
        return o;
    }
    // Drops every member with this key, duplicates from plus() included. An unknown key gives an
    // unchanged copy.
    Obj without(const std::string& key) const {
        Obj o;
        for (const auto& kv : m_) {
            if (kv.first != key) o.m_.push_back(kv);
        }
        return o;
    }
    std::string text() const {
        std::string s = "{";
        for (std::size_t i = 0; i < m_.size(); ++i) {
            if (i) s += ",";
            s += "\"" + m_[i].first + "\":" + m_[i].second;
        }
        return s + "}";
    }
    // The values in order, as the record's array form (first n members).
    std::string array(std::size_t n) const {
        std::string s = "[";
        // A count beyond the member list stops at its end. For clip(), array(2) gives [4,1].
        for (std::size_t i = 0; i < n && i < m_.size(); ++i) {
            if (i) s += ",";
            s += m_[i].second;
        }
        return s + "]";
    }
    std::string array() const { return array(m_.size()); }
    // Implicit on purpose of use: it lets a record go straight into the with_ helpers below, which
    // take strings, and lets those helpers return an edited Obj as text.
    operator std::string() const { return text(); }

private:
    std::vector<std::pair<std::string, std::string>> m_;
};

// A document holding only the required members of a project.
inline Obj minimal_project() {
    // active_pattern_id names a pattern that the empty piano_patterns doesn't hold.
    // with_note_clip() adds one under that same key.
    return Obj{{"name", "\"P\""},
               {"bpm", "120"},
               {"tracks", "[]"},
               {"clips", "[]"},
               {"piano_patterns", "{}"},
               {"darbuka_patterns", "{}"},
               {"active_pattern_id", "\"pat_piano_1\""}};
}

inline Obj track() {
    return Obj{{"id", "1"},           {"name", "\"T\""},   {"track_type", "\"Piano\""},
               {"volume", "0.5"},     {"pan", "-0.25"},    {"muted", "false"},
               {"solo", "true"},      {"locked", "false"}, {"color_rgb", "[1,2,3]"}};
}

inline Obj clip() {
    // Its track_id matches the id in track(), but with_clip() leaves the track list empty, so
    // there the clip points at no track.
    return Obj{{"id", "4"},         {"track_id", "1"},  {"start_tick", "0"},
               {"duration_tick", "1920"}, {"pattern_id", "\"pat_piano_1\""}, {"is_muted", "false"}};
}

inline Obj note() {
    return Obj{{"id", "1"}, {"pitch", "60"}, {"start_tick", "0"}, {"duration_tick", "480"},
               {"velocity", "100"}, {"selected", "false"}};
}

// The argument is the whole array text, brackets included. next_id stays 2 whatever notes are
// passed, so a case with more notes must set it if the counter matters.
inline Obj note_clip(const std::string& notes = "[]") {
    return Obj{{"name", "\"C\""}, {"notes", notes}, {"next_id", "2"}};
}

inline Obj hit() { return Obj{{"id", "1"}, {"stroke", "\"Tek\""}, {"tick", "240"}, {"velocity", "90"}}; }

// As with note_clip(), hits is a full array and next_id is fixed, here at 9.
inline Obj darbuka_pattern(const std::string& hits = "[]") {
    return Obj{{"id", "\"pat_maqsum\""}, {"name", "\"M\""}, {"darbuka_type", "\"ClayCeramic\""},
               {"length_ticks", "1920"}, {"hits", hits}, {"next_id", "9"}};
}

inline Obj sample() {
    return Obj{{"id", "\"s1\""},          {"name", "\"Kick\""},      {"file_path", "\"a/b.wav\""},
               {"sample_rate", "44100"},  {"channels", "2"},         {"bit_depth", "24"},
               {"duration_secs", "1.5"},  {"file_size_bytes", "10"}, {"color_rgb", "[9,8,7]"},
               {"order_idx", "0"},        {"waveform_peaks", "[0.5,1]"}};
}

inline Obj envelope() {
    return Obj{{"attack_ms", "0"}, {"decay_ms", "320"}, {"sustain_level", "0.15"}, {"release_ms", "220"}};
}

inline Obj anti_machine_gun() {
    return Obj{{"enabled", "true"}, {"velocity_variance_pct", "5"}, {"micro_timing_ms", "2"},
               {"round_robin_pitch_cents", "12"}};
}

inline Obj darbuka_settings() {
    // Turned into text once, because the same value serves all five envelopes.
    const std::string e = envelope();
    return Obj{{"doum_env", e}, {"tek_env", e}, {"ka_env", e}, {"slap_env", e}, {"roll_env", e},
               {"anti_machine_gun", anti_machine_gun()}, {"master_gain", "1"}, {"punch_comp", "0.25"}};
}

inline Obj fx() {
    // Leaves out the filter and modulation fields such as cutoff_hz and filter_type. A case that
    // needs one adds it through with().
    return Obj{{"name", "\"Echo\""}, {"category_name", "\"Delay\""}, {"beat_division", "\"1/4\""},
               {"depth", "0.5"},     {"param", "0.8"},              {"is_active", "true"}};
}

inline Obj message() {
    // Holds no action, tokens_used or clarification. with() appends them when a case asks for one.
    return Obj{{"id", "\"msg_1\""}, {"is_user", "true"}, {"text", "\"hi\""}, {"timestamp", "\"10:00:00\""}};
}

inline Obj clarification() {
    return Obj{{"question", "\"Which?\""}, {"kind", "\"single_select\""}, {"options", "[\"a\",\"b\"]"}};
}

inline Obj session(const std::string& messages = "[]") {
    return Obj{{"id", "\"chat_1\""}, {"title", "\"New Chat\""}, {"created_at", "\"10:00:00\""},
               {"messages", messages}};
}

// Project documents with one record of each kind in its place.
inline std::string with_track(const std::string& t) {
    // tracks is already in the minimal project, so its empty array is replaced in place.
    return minimal_project().with("tracks", "[" + t + "]");
}
inline std::string with_clip(const std::string& c) {
    return minimal_project().with("clips", "[" + c + "]");
}
inline std::string with_note_clip(const std::string& c) {
    return minimal_project().with("piano_patterns", "{\"pat_piano_1\":" + c + "}");
}
// Wraps from the inside out: the note goes into an array, that into a clip, and the clip into the
// project under pat_piano_1.
inline std::string with_note(const std::string& n) { return with_note_clip(note_clip("[" + n + "]")); }
inline std::string with_darbuka_pattern(const std::string& p) {
    return minimal_project().with("darbuka_patterns", "{\"pat_darbuka_1\":" + p + "}");
}
inline std::string with_hit(const std::string& h) {
    return with_darbuka_pattern(darbuka_pattern("[" + h + "]"));
}
inline std::string with_sample(const std::string& s) {
    // The minimal project has no audio_pool, so with() appends it after the required members. The
    // same goes for darbuka_settings, global_fx and ai_chats below.
    return minimal_project().with("audio_pool", "[" + s + "]");
}
inline std::string with_settings(const std::string& s) {
    return minimal_project().with("darbuka_settings", s);
}
inline std::string with_global_fx(const std::string& f) { return minimal_project().with("global_fx", f); }
inline std::string with_session(const std::string& s) {
    return minimal_project().with("ai_chats", "[" + s + "]");
}
inline std::string with_message(const std::string& m) { return with_session(session("[" + m + "]")); }
// The action becomes the fifth member of a message, inside the only session of the project.
inline std::string with_action(const std::string& a) { return with_message(message().with("action", a)); }

}  // namespace lyrabox::test
