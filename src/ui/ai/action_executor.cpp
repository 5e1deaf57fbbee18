/*
 * Checks an edit command, runs it on the project and the transport, and gives the whole change
 * back when the project would serialise too large. apply_daw_action takes a snapshot, hands the
 * action to an Executor and then measures the result. Executor::apply asks daw_action_problem
 * first, then dispatches to the run overload for the action's kind; a Batch sends its elements
 * back through apply, so a bad element is skipped while the others stay. The overloads share the
 * project's id counters and pattern maps, the status text and the outcome, so the order of actions
 * in a Batch matters.
 */
#include "ui/ai/action_executor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "project/project_json.h"
#include "project/tempo.h"
#include "project/utf8_text.h"
#include "ui/ai/action_parser.h"
#include "ui/ai/instrument_alias.h"
#include "ui/widgets/icons.h"

namespace lyrabox::ui {

namespace {

// These code points lie in Unicode's private use area, so what they draw depends on the font that
// with_icon's text is shown in.
constexpr char32_t kCheck = 0xE182;
constexpr char32_t kSliders = 0xE432;
constexpr char32_t kDisc = 0xE564;
constexpr char32_t kWarning = 0xE4E0;

constexpr std::uint32_t kMaxTick = std::numeric_limits<std::uint32_t>::max();

// Callers add in 64 bits and narrow here. A hit at tick 4294967200 plus 240 would wrap to 144 in
// 32 bits; this pins it to the largest tick instead.
std::uint32_t saturate_tick(std::uint64_t v) { return v > kMaxTick ? kMaxTick : static_cast<std::uint32_t>(v); }

// The executor advances a counter before it uses it, and skips ids already in use.
std::uint64_t advance_track_id(Project& p) {
    auto taken = [&](std::uint64_t id) {
        return std::any_of(p.tracks.begin(), p.tracks.end(), [&](const PlaylistTrack& t) { return t.id == id; });
    };
    // The counter holds the last id handed out, not the next free one. With the counter at 3 and
    // ids 4 and 5 taken, this returns 6 and leaves the counter at 6.
    do ++p.next_track_id;
    while (taken(p.next_track_id));
    return p.next_track_id;
}

// Same scheme as advance_track_id, on the clip counter. It must run before the new clip is added,
// since the scan sees only clips already in the list.
std::uint64_t advance_clip_id(Project& p) {
    auto taken = [&](std::uint64_t id) {
        return std::any_of(p.clips.begin(), p.clips.end(), [&](const PlaylistClip& c) { return c.id == id; });
    };
    do ++p.next_clip_id;
    while (taken(p.next_clip_id));
    return p.next_clip_id;
}

// Looks through the maps of all the instruments, not just the one being added to, because a clip
// refers to its pattern by id text alone. Clips are searched too, since a clip can outlive its
// pattern.
bool pattern_id_in_use(const Project& p, const std::string& id) {
    return p.piano_patterns.contains(id) || p.darbuka_patterns.contains(id) || p.solar42_patterns.contains(id) ||
           p.clarinet_patterns.contains(id) || p.flute_patterns.contains(id) || p.studio_patterns.contains(id) ||
           p.fx_patterns.contains(id) ||
           std::any_of(p.clips.begin(), p.clips.end(), [&](const PlaylistClip& c) { return c.pattern_id == id; });
}

// prefix + n for the smallest n >= count + 1 that no pattern map holds and no clip names, so a new AI
// pattern never replaces one in use, nor is picked up by a clip whose pattern was deleted.
std::string free_pattern_id(const Project& p, std::string_view prefix, std::size_t count) {
    // Starting after the map's size usually hits a free number at once: with two piano patterns
    // the first try is "pat_ai_3", and "pat_ai_4" follows if that is taken. The loop ends because
    // only finitely many ids are in use.
    for (std::uint64_t n = count + 1;; ++n) {
        std::string id(prefix);
        id += std::to_string(n);
        if (!pattern_id_in_use(p, id)) return id;
    }
}

// Stores volume and pan as given, so callers clamp them first. The play style set here is only a
// start value: the note and hit actions replace it through set_play_style once they know how long
// their material is.
PlaylistTrack new_track(std::uint64_t id, std::string name, TrackInstrument type, float volume, float pan) {
    PlaylistTrack t;
    t.id = id;
    t.name = std::move(name);
    t.track_type = type;
    t.volume = volume;
    t.pan = pan;
    t.muted = t.solo = t.locked = false;
    t.color_rgb = default_track_color(type);
    t.play_style = PlayStyle::PlayOnce;
    t.start_sync = StartSync::FollowToolbar;
    t.height_scale = 1.0f;
    return t;
}

// Looks the track up by id instead of taking a reference, since adding a track may reallocate the
// list. An id that no track has changes nothing.
void set_play_style(Project& p, std::uint64_t track_id, PlayStyle style) {
    for (PlaylistTrack& t : p.tracks)
        if (t.id == track_id) {
            t.play_style = style;
            return;
        }
}

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// Names the first value that is NaN or infinite. The check has to come before any clamping:
// std::clamp returns NaN unchanged, so a NaN volume would otherwise end up in the project.
std::optional<std::string> not_finite(std::initializer_list<std::pair<const char*, float>> values) {
    for (const auto& [name, v] : values)
        if (!std::isfinite(v)) return std::string(name) + " is not a finite number";
    return std::nullopt;
}

// Only the fields listed here are checked; a float added to the effect needs a line here as well,
// or a NaN in it passes.
std::optional<std::string> fx_problem(const TrackFxInstance& f) {
    return not_finite({{"depth", f.depth},
                       {"param", f.param},
                       {"pitch_semitones", f.pitch_semitones},
                       {"pitch_fine_cents", f.pitch_fine_cents},
                       {"cutoff_hz", f.cutoff_hz},
                       {"resonance", f.resonance},
                       {"feedback", f.feedback},
                       {"drive", f.drive},
                       {"bit_depth", f.bit_depth},
                       {"rate_hz", f.rate_hz},
                       {"room_size", f.room_size},
                       {"brake_speed", f.brake_speed}});
}

// The limit itself is allowed: 10,000 notes pass, 10,001 give "10001 notes (at most 10000)".
std::optional<std::string> too_long(const char* what, std::size_t n) {
    if (n <= kMaxActionListItems) return std::nullopt;
    return std::to_string(n) + " " + what + " (at most " + std::to_string(kMaxActionListItems) + ")";
}

// Holds references to the caller's objects and owns nothing, so it must not outlive the
// apply_daw_action call that makes it.
class Executor {
public:
    Executor(Project& p, Sequencer& s, std::optional<Workspace>& ws, std::string& text, ActionOutcome& out)
        : p_(p), seq_(s), ws_(ws), text_(text), out_(out) {}

    // Applies an action after checking it; false when it was skipped.
    bool apply(const DawAction& a) {
        // Skipping happens before any change, so a skipped action leaves no partial edit. True
        // means the action passed the check, not that it changed something: a volume for a name no
        // track matches also returns true.
        if (auto problem = daw_action_problem(a)) {
            out_.skipped.push_back(std::string(variant_name(a)) + " (" + *problem + ")");
            return false;
        }
        // Picks the run overload by the action's type at compile time; a new kind of action does
        // not compile until it has one.
        std::visit([this](const auto& v) { run(v); }, a.value);
        return true;
    }

private:
    void report(char32_t glyph, const std::string& s) { text_ = with_icon(glyph, s); }
    // Keeps a request that is already there, so of several note or hit actions the first one
    // decides. A Batch overrides that choice at its end.
    void request_if_none(Workspace w) {
        if (!ws_) ws_ = w;
    }

    void run(const DawAction::Batch& b) {
        std::size_t applied = 0;
        // The skipped list is shared by the whole apply, so the Batch remembers where its own
        // entries begin. A Batch inside another one then reports just its own skips, while the
        // outer one counts those as well.
        const std::size_t skipped_before = out_.skipped.size();
        for (const DawAction& e : b.actions)
            if (apply(e)) ++applied;
        // Set after the elements have run, so the playlist wins over an editor that one of them
        // asked for.
        ws_ = Workspace::Playlist;
        std::string s = "Successfully applied " + std::to_string(applied) + " layers to Project";
        const std::size_t skipped = out_.skipped.size() - skipped_before;
        if (skipped) {
            s += " (skipped " + std::to_string(skipped) + " invalid: ";
            for (std::size_t i = skipped_before; i < out_.skipped.size(); ++i) {
                if (i > skipped_before) s += "; ";
                s += out_.skipped[i];
            }
            s += ")";
        }
        // Replaces the status texts the elements wrote. With two good actions and one bad tempo it
        // reads "Successfully applied 2 layers to Project (skipped 1 invalid: SetBpm (tempo is not
        // a finite number))".
        report(kCheck, s);
    }

    void run(const DawAction::ClearAllTracks&) {
        // Clips go with the tracks because they refer to them by id. The pattern maps and id
        // counters stay, so later tracks, clips and patterns continue the numbering.
        p_.tracks.clear();
        p_.clips.clear();
        p_.modified = true;
        ws_ = Workspace::Playlist;
        report(kCheck, "Cleared all project tracks");
    }

    void run(const DawAction::SetBpm& a) {
        // Clamped twice: first to the project's range, then from that result to the transport's
        // own range. The status text shows the project's value.
        const float bpm = clamp_project_tempo_bpm(a.bpm);
        p_.bpm = bpm;
        seq_.bpm = clamp_tempo_bpm(bpm);
        p_.modified = true;
        report(kCheck, "Tempo set to " + whole_number_text(bpm) + " BPM");
    }

    void run(const DawAction::AddTrack& a) {
        const TrackInstrument type = instrument_from_alias(a.studio, a.track_type);
        const std::uint64_t id = advance_track_id(p_);
        // A volume or pan that the action leaves out becomes full level (1.0) or centre (0.0);
        // given values are held to 0..1.2 and -1..1.
        p_.tracks.push_back(new_track(id, a.name, type, a.volume ? std::clamp(*a.volume, 0.0f, 1.2f) : 1.0f,
                                      a.pan ? std::clamp(*a.pan, -1.0f, 1.0f) : 0.0f));
        p_.modified = true;
        ws_ = Workspace::Playlist;
        report(kCheck, "Added track " + in_quotes(a.name) + " (" + a.studio + ")");
    }

    // Edits each matching track, not just the first, so "bass" reaches both "Sub Bass" and "Bass
    // 2". The result tells the caller whether to mark the project modified and write a status
    // text.
    template <typename Edit>
    bool for_matching(std::string_view wanted, Edit edit) {
        bool any = false;
        for (PlaylistTrack& t : p_.tracks)
            if (matches_track_name(t.name, wanted)) {
                edit(t);
                any = true;
            }
        return any;
    }

    void run(const DawAction::SetTrackVolume& a) {
        // With no matching track the action ends here, leaving the modified flag and the status
        // text alone.
        if (!for_matching(a.track_name, [&](PlaylistTrack& t) { t.volume = std::clamp(a.volume, 0.0f, 1.2f); })) return;
        p_.modified = true;
        report(kCheck, "Set " + in_quotes(a.track_name) + " volume to " + whole_number_text(double(a.volume) * 100.0) + "%");
    }

    void run(const DawAction::SetTrackPan& a) {
        if (!for_matching(a.track_name, [&](PlaylistTrack& t) { t.pan = std::clamp(a.pan, -1.0f, 1.0f); })) return;
        p_.modified = true;
        report(kCheck, "Set " + in_quotes(a.track_name) + " pan to " + pan_position_text(a.pan, false));
    }

    // The track an AddPianoNotes lands on: by name, else by its instrument text; made when none.
    std::uint64_t piano_target(const DawAction::AddPianoNotes& a, TrackInstrument type) {
        // Both conditions are tested on each track in a single pass, so the first track in list
        // order that meets either one is taken. A track found this way keeps its own instrument
        // type; `type` is used only for a new one.
        for (const PlaylistTrack& t : p_.tracks)
            if (equal_ignoring_ascii_case(t.name, a.name) || contains_ignoring_case(t.name, a.instrument)) return t.id;
        const std::uint64_t id = advance_track_id(p_);
        p_.tracks.push_back(new_track(id, a.name, type, 1.0f, 0.0f));
        return id;
    }

    void run(const DawAction::AddPianoNotes& a) {
        const TrackInstrument type = instrument_from_alias(a.instrument, "");
        const std::uint64_t track_id = piano_target(a, type);

        NoteClip clip;
        clip.name = a.name;
        clip.notes.reserve(a.notes.size());
        // 64 bits wide, because a start near the top of the 32-bit range plus a duration would
        // wrap.
        std::uint64_t last_end = 0;
        for (std::size_t k = 0; k < a.notes.size(); ++k) {
            const ActionNote& n = a.notes[k];
            Note note;
            // Ids run from 1 in input order; next_id is set below to one past the last, so notes
            // added later do not collide.
            note.id = k + 1;
            note.start_tick = n.start;
            // Brings the note into the ranges used here: at least 30 ticks long, pitch 21 to 108,
            // velocity 1 to 127. A velocity of 0 becomes 1 and one of 200 becomes 127.
            note.duration_tick = std::max<std::uint32_t>(n.duration, 30);
            note.pitch = std::clamp<std::uint8_t>(n.pitch, 21, 108);
            note.velocity = n.velocity == 0 ? 1 : std::min<std::uint8_t>(n.velocity, 127);
            note.selected = false;
            last_end = std::max<std::uint64_t>(last_end, std::uint64_t(note.start_tick) + note.duration_tick);
            clip.notes.push_back(note);
        }
        clip.next_id = clip.notes.size() + 1;
        // Without notes the end counts as 7680 ticks, which is 16 beats at 480 ticks a beat. The
        // length is then at least 1920 ticks, or four beats, however short the notes are.
        const std::uint32_t end = clip.notes.empty() ? 7680 : saturate_tick(last_end);
        const std::uint32_t length = std::max<std::uint32_t>(end, 1920);

        const std::string id = free_pattern_id(p_, "pat_ai_", p_.piano_patterns.size());
        // Stores a copy, because the same clip is moved into the transport further down; the map
        // must be filled before that move.
        p_.piano_patterns[id] = clip;

        // Uses the tempo at this moment, so in a Batch a SetBpm affects the clip's length only
        // when it comes before the notes.
        const std::uint32_t three_minutes = three_minute_ticks(p_.bpm);
        const std::uint32_t duration = std::max(length, three_minutes);
        // Short material loops to fill its clip, and material of 15360 ticks (32 beats) or more
        // plays once. One 480-tick note at 124 BPM has length 1920, gets a clip of 178560 ticks
        // and loops; notes ending at 15360 get the same clip but play once.
        set_play_style(p_, track_id, (three_minutes <= length || end >= 15360) ? PlayStyle::PlayOnce : PlayStyle::Loop);
        p_.clips.push_back(PlaylistClip{advance_clip_id(p_), track_id, 0, duration, id, false});

        seq_.replace_pattern(std::move(clip));  // the note editor drops its history of the old clip
        p_.active_pattern_id = id;
        out_.working_clip_replaced = true;
        p_.modified = true;
        request_if_none(Workspace::PianoRoll);
        report(kCheck, "Composed " + std::to_string(a.notes.size()) + " notes for " + in_quotes(a.name) +
                           " (Arrangement timeline)");
    }

    void run(const DawAction::AddDarbukaHits& a) {
        std::optional<std::uint64_t> track_id;
        // Chosen by instrument type, not by name as for piano notes: the first darbuka track takes
        // the hits whatever the action is called.
        for (const PlaylistTrack& t : p_.tracks)
            if (t.track_type == TrackInstrument::darbuka()) {
                track_id = t.id;
                break;
            }
        if (!track_id) {
            track_id = advance_track_id(p_);
            p_.tracks.push_back(new_track(*track_id, a.name, TrackInstrument::darbuka(), 1.0f, 0.0f));
        }

        DarbukaPattern pattern;
        pattern.id = free_pattern_id(p_, "pat_darbuka_ai_", p_.darbuka_patterns.size());
        pattern.name = a.name;
        pattern.darbuka_type = DarbukaType::TurkishHammered;
        pattern.length_ticks = 1920;
        pattern.next_id = a.hits.size() + 1;
        pattern.hits.reserve(a.hits.size());
        std::uint32_t last_tick = 0;
        for (std::size_t k = 0; k < a.hits.size(); ++k) {
            const ActionHit& h = a.hits[k];
            DarbukaHitEvent hit;
            hit.id = k + 1;
            hit.tick = h.tick;
            // Limited to 4 before the cast, so a larger stroke number becomes the last accepted
            // stroke, not an enum value outside that range.
            hit.stroke = static_cast<DarbukaStroke>(std::min<std::uint8_t>(h.stroke, 4));
            hit.velocity = h.velocity == 0 ? 1 : std::min<std::uint8_t>(h.velocity, 127);
            last_tick = std::max(last_tick, hit.tick);
            pattern.hits.push_back(hit);
        }
        // One stable sort by tick, then stroke: the order the darbuka editor keeps; ids keep the input order.
        std::stable_sort(pattern.hits.begin(), pattern.hits.end(), [](const DarbukaHitEvent& x, const DarbukaHitEvent& y) {
            // Hits at ticks 480 and 0 get ids 1 and 2 and end up in the order 2, 1. Hits equal in
            // both tick and stroke stay in input order.
            if (x.tick != y.tick) return x.tick < y.tick;
            return static_cast<std::uint8_t>(x.stroke) < static_cast<std::uint8_t>(y.stroke);
        });
        // Leaves 240 ticks after the last hit: one at 1800 gives a span of 2040, one at 480 stays
        // at the minimum of 1920.
        const std::uint32_t span = pattern.hits.empty() ? 1920 : std::max<std::uint32_t>(1920, saturate_tick(std::uint64_t(last_tick) + 240));

        // Copied out first, since the pattern is moved into the map on the next line and the id is
        // still needed for the clip and the active pattern.
        const std::string id = pattern.id;
        p_.darbuka_patterns[id] = std::move(pattern);

        const std::uint32_t three_minutes = three_minute_ticks(p_.bpm);
        // Same rule as for piano notes, on the padded span: a last hit at 15120 gives 15360 and so
        // plays once.
        set_play_style(p_, *track_id, (three_minutes <= span || span >= 15360) ? PlayStyle::PlayOnce : PlayStyle::Loop);
        p_.clips.push_back(PlaylistClip{advance_clip_id(p_), *track_id, 0, std::max(span, three_minutes), id, false});
        p_.active_pattern_id = id;
        p_.modified = true;
        request_if_none(Workspace::Darbuka);
        report(kCheck, "Added " + std::to_string(a.hits.size()) + " Darbuka hits for " + in_quotes(a.name) +
                           " (Arrangement timeline)");
    }

    void run(const DawAction::AddFxClip& a) {
        const std::string id = free_pattern_id(p_, "fx_ai_", p_.fx_patterns.size());
        // The effect settings are stored as a pattern of their own, and the clip refers to them by
        // id like a note clip. The id is free across the other pattern maps too, so it cannot be
        // mistaken for one of their patterns.
        p_.fx_patterns[id] = a.fx;
        p_.clips.push_back(PlaylistClip{advance_clip_id(p_), a.track_id, a.start_tick, a.duration_ticks, id, false});
        p_.modified = true;
        ws_ = Workspace::Playlist;
        report(kCheck, "Inserted FX clip " + in_quotes(a.name) + " into Track " + std::to_string(a.track_id));
    }

    void run(const DawAction::SetTrackFx& a) {
        // Overwrites the track's whole effect with a copy; settings from the previous one are not
        // merged in.
        if (!for_matching(a.track_name, [&](PlaylistTrack& t) { t.active_fx = a.fx; })) return;
        p_.modified = true;
        report(kCheck, "Applied FX " + in_quotes(a.fx.name) + " to track " + in_quotes(a.track_name));
    }

    // A studio setting lands on the tracks the name matches, or whose name holds the studio's name.
    template <typename Edit>
    bool for_studio_tracks(const std::string& track_name, const std::string& studio, Edit edit) {
        bool any = false;
        // The test for an empty studio matters: empty text is contained in any name, so without it
        // an action that gives no studio would change all the tracks.
        for (PlaylistTrack& t : p_.tracks)
            if (matches_track_name(t.name, track_name) || (!studio.empty() && contains_ignoring_case(t.name, studio))) {
                edit(t);
                any = true;
            }
        return any;
    }

    void run(const DawAction::SetStudioParam& a) {
        // Adds the parameter when the track does not have it yet, else overwrites it. The value is
        // stored unclamped; only its being finite was checked.
        if (!for_studio_tracks(a.track_name, a.studio, [&](PlaylistTrack& t) { t.studio_params[a.param_name] = a.value; }))
            return;
        p_.modified = true;
        report(kSliders, "Set " + a.track_name + " parameter " + in_quotes(a.param_name) + " to " + two_decimals_text(a.value));
    }

    void run(const DawAction::SetStudioPreset& a) {
        if (!for_studio_tracks(a.track_name, a.studio, [&](PlaylistTrack& t) { t.studio_preset = a.preset; })) return;
        p_.modified = true;
        report(kDisc, "Loaded preset " + in_quotes(a.preset) + " for " + a.track_name);
    }

    Project& p_;
    Sequencer& seq_;
    std::optional<Workspace>& ws_;
    std::string& text_;
    ActionOutcome& out_;
};

}  // namespace

// Serialises the whole project, chats included, just to take the length, so the cost grows with
// the project. It runs once for each applied action, and a second time only when the result is
// over the limit.
std::uint64_t project_file_bytes(const Project& project) {
    return project_to_json(project, JsonLayout::Pretty).size();
}

// Powers of 1024 with one decimal: 1572864 bytes give "1.5 MiB". The largest 64-bit count needs 21
// characters, so the buffer is big enough.
std::string mib_text(std::uint64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MiB", double(bytes) / (1024.0 * 1024.0));
    return buf;
}

ActionOutcome apply_daw_action(const DawAction& action, Project& project, Sequencer& sequencer,
                               std::optional<Workspace>& requested_workspace, std::string& status_text) {
    ActionOutcome out;
    // What the apply may have to give back: the project without its chats (an apply never touches
    // them), the transport's tempo and working clip, and the caller's slots.
    std::vector<ChatSession> chats = std::move(project.ai_chats);
    // Copied while the chats are moved out, so they are not duplicated on each apply; the next
    // line puts them back before the action runs.
    Project before = project;
    project.ai_chats = std::move(chats);
    const float sequencer_bpm = sequencer.bpm;
    NoteClip working_clip = sequencer.pattern;
    const std::uint64_t clip_generation = sequencer.clip_generation;
    const std::optional<Workspace> workspace_before = requested_workspace;

    Executor ex(project, sequencer, requested_workspace, status_text, out);
    // Only the outermost action can end here, with its own entry as the first in the list; skipped
    // elements of a Batch do not. Nothing has changed yet, so there is nothing to measure or give
    // back.
    if (!ex.apply(action)) {
        status_text = with_icon(kWarning, "Skipped invalid " + out.skipped.front());
        return out;
    }

    const std::uint64_t after = project_file_bytes(project);
    if (after <= kMaxProjectFileBytes) return out;
    // `after` was measured with the chats, so the snapshot needs them too for a fair comparison.
    // From here the project is without its chats until one of the two paths below returns them.
    before.ai_chats = std::move(project.ai_chats);
    const std::uint64_t was = project_file_bytes(before);
    // Lets a project that is already over the limit be edited down: going from 70 MiB to 69 MiB is
    // accepted, going from 70 to 71 is refused.
    if (after <= was) {  // no growth: nothing to refuse
        project.ai_chats = std::move(before.ai_chats);
        return out;
    }
    // Refused whole: everything as it was.
    project = std::move(before);
    sequencer.bpm = sequencer_bpm;
    // Assigned directly together with the saved generation, not through replace_pattern, so clip
    // and generation are again the pair from before the apply.
    sequencer.pattern = std::move(working_clip);
    sequencer.clip_generation = clip_generation;
    requested_workspace = workspace_before;
    // Drops the skipped entries and the working clip flag, since none of the work they describe
    // was kept.
    out = ActionOutcome{};
    out.refused = "the project file would grow to " + mib_text(after) + " (at most " + mib_text(kMaxProjectFileBytes) + ")";
    status_text = with_icon(kWarning, "Not applied: " + *out.refused);
    return out;
}

std::optional<std::string> daw_action_problem(const DawAction& action) {
    // Looks at one action without changing anything and reports the first problem found. The
    // branch is picked by type at compile time.
    return std::visit(
        [&action](const auto& v) -> std::optional<std::string> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, DawAction::Batch>) {
                if (auto p = too_long("actions", v.actions.size())) return p;
                // The per-list limit would still let a Batch hold many full lists, so the total
                // over its elements is limited as well. This is checked before the first element
                // runs, and a Batch over it is skipped whole.
                const std::size_t items = notes_and_hits_of(action);
                if (items > kMaxReplyNotesAndHits)
                    return std::to_string(items) + " notes and hits (at most " + std::to_string(kMaxReplyNotesAndHits) + ")";
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, DawAction::SetBpm>) {
                return not_finite({{"tempo", v.bpm}});
            } else if constexpr (std::is_same_v<T, DawAction::AddTrack>) {
                // A missing value is replaced by 0 only so that it passes as finite; the real
                // defaults are set when the track is made.
                return not_finite({{"volume", v.volume.value_or(0.0f)}, {"pan", v.pan.value_or(0.0f)}});
            } else if constexpr (std::is_same_v<T, DawAction::SetTrackVolume>) {
                return not_finite({{"volume", v.volume}});
            } else if constexpr (std::is_same_v<T, DawAction::SetTrackPan>) {
                return not_finite({{"pan", v.pan}});
            } else if constexpr (std::is_same_v<T, DawAction::AddPianoNotes>) {
                return too_long("notes", v.notes.size());
            } else if constexpr (std::is_same_v<T, DawAction::AddDarbukaHits>) {
                return too_long("hits", v.hits.size());
            } else if constexpr (std::is_same_v<T, DawAction::AddFxClip> || std::is_same_v<T, DawAction::SetTrackFx>) {
                return fx_problem(v.fx);
            } else if constexpr (std::is_same_v<T, DawAction::SetStudioParam>) {
                return not_finite({{"value", v.value}});
            } else {
                // Kinds without a branch of their own, such as ClearAllTracks and SetStudioPreset,
                // pass unchecked. A new kind that carries numbers or lists needs its own branch
                // above.
                return std::nullopt;
            }
        },
        action.value);
}

// Works in one direction only: "bass" names the track "Sub Bass", but "sub bass" does not name a
// track called "Bass".
bool matches_track_name(std::string_view track_name, std::string_view wanted) {
    return equal_ignoring_ascii_case(track_name, wanted) || contains_ignoring_case(track_name, wanted);
}

std::uint32_t three_minute_ticks(float bpm) {
    // NaN is tested on its own because std::max(NaN, 60) gives NaN back. It counts as 60 BPM,
    // which like any slower tempo gives 180 beats, or 86400 ticks.
    const float b = std::isnan(bpm) ? 60.0f : std::max(bpm, 60.0f);
    // Whole beats keep the result a multiple of 480: 93.5 BPM gives 280.5 beats, rounded to 281,
    // or 134880 ticks.
    const float beats = std::round(b * 180.0f / 60.0f);
    // Converting a float outside the target's range is undefined behaviour in C++, so both ends
    // are handled before the cast.
    const std::uint32_t whole = !(beats > 0.0f)            ? 0u
                                : beats >= 4294967296.0f ? kMaxTick
                                                         : static_cast<std::uint32_t>(beats);
    return whole * 480u;  // wraps like the 32-bit product it is
}

namespace {
// `zero` must be exactly what `format` prints for 0, or the comparison with "-0" below misses. The
// buffer holds even the largest double, which takes 309 digits before the point.
std::string printed(double v, const char* format, const char* zero) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[400];
    std::snprintf(buf, sizeof buf, format, v);
    std::string s(buf);
    // For example, -0.3 printed with "%.0f" comes out as "-0" and is turned into "0".
    if (s == std::string("-") + zero) s = zero;  // no "-0" for a value that rounds to zero
    return s;
}
}  // namespace

std::string whole_number_text(double v) { return printed(v, "%.0f", "0"); }
std::string two_decimals_text(double v) { return printed(v, "%.2f", "0.00"); }

std::string pan_position_text(float pan, bool long_words) {
    // The limits are exclusive, so a pan of exactly 0.05f is still "Center", and so is NaN, for
    // which both comparisons are false. The sign is dropped because the side is given in words:
    // -0.3 becomes "30% L".
    if (pan < -0.05f) return whole_number_text(-double(pan) * 100.0) + (long_words ? "% Left" : "% L");
    if (pan > 0.05f) return whole_number_text(double(pan) * 100.0) + (long_words ? "% Right" : "% R");
    return "Center";
}

}  // namespace lyrabox::ui
