// Sequencer::tick: the per-frame scheduler.
//
// A start tick s falls in a frame's window when old <= s < new (or, in a frame that wrapped,
// s >= old or s < new). The window is half-open so that a note starting exactly on a frame
// boundary is seen by one frame only: a note shorter than a frame then starts once and is
// released in the next frame.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "sequencer/sequencer.h"

namespace lyrabox {
namespace {

// Values of ActiveNote::kind. Studio instruments use their StudioKind code in the same field, so
// start_note would send a code equal to 13, 15, 16 or 17 to the wrong instrument.
constexpr std::uint8_t kPiano = 13, kSolar42 = 15, kClarinet = 16, kFlute = 17, kDarbuka = 14;
// Studio previews repeat over 3840 ticks, eight beats of 480, whatever the pattern length is.
constexpr std::uint32_t kStudioLoop = 3840;

// Scales and cuts to a whole number within 1..127: 100 at volume 0.5 gives 50, at 2.0 gives 127,
// at 0 gives 1. The negated test also catches NaN, and both range tests come before the cast
// because converting an out-of-range float is undefined.
std::uint8_t scaled_velocity(std::uint8_t stored, float volume) {
    const float v = float(stored) * volume;
    if (!(v >= 1.0f)) return 1;
    if (v >= 127.0f) return 127;
    return std::uint8_t(v);
}

// Matches parts of words, and expects both the name and the words in lower case.
bool contains_lower(const std::string& lower_name, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        if (lower_name.find(w) != std::string::npos) return true;
    }
    return false;
}

std::string to_lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values other than EOF, which a plain char outside
    // ASCII can be, hence the cast.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool active_fx(const std::optional<TrackFxInstance>& fx) { return fx && fx->is_active; }

// Limits a 64-bit sum to the largest tick. Wrapping instead would give a late note a tiny end
// tick, and it would be released in the next frame.
std::uint32_t sat32(std::uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : std::uint32_t(v); }

struct Window {
    std::uint32_t old_tick, new_tick;
    bool wrapped;
    // From 100 to 200 this holds 100 but not 200. In a frame that wrapped from 3800 to 40 it holds
    // 3800 and 39 but not 40. Starts are 64-bit, so a sum past the 32-bit range is compared
    // without being cut.
    bool holds(std::uint64_t s) const {
        if (wrapped) return s >= old_tick || s < new_tick;
        return s >= old_tick && s < new_tick;
    }
};

}  // namespace

bool Sequencer::is_active(const ActiveNote& n) const {
    return std::any_of(active_notes.begin(), active_notes.end(), [&](const ActiveNote& a) { return a.same_note(n); });
}

// Moves the playhead by `dt`, then hands the span it covered to song_frame or pattern_frame, which
// release and start notes. The returned hits are the darbuka strokes sent in this frame.
std::vector<FiredHit> Sequencer::tick(float dt, bool song_mode, const Project& project, DarbukaPreview darbuka,
                                      const StudioPatterns& studio_patterns, CommandSink& sink) {
    std::vector<FiredHit> hits;
    if (!running) return hits;

    const std::uint32_t old_tick = as_tick(position);

    std::uint32_t end = 0;
    if (song_mode) {
        std::uint64_t e = 0;
        // The song ends where its last clip ends, muted clips included. Without clips it is 15360
        // ticks, or 32 beats.
        for (const PlaylistClip& c : project.clips) e = std::max<std::uint64_t>(e, std::uint64_t(c.start_tick) + c.duration_tick);
        end = project.clips.empty() ? 15360u : sat32(e);
    } else if (darbuka.pattern != nullptr && is_previewing(kDarbuka)) {
        // A darbuka preview loops over at least 1920 ticks (four beats), even when its pattern is
        // shorter.
        end = std::max(darbuka.pattern->length_ticks, 1920u);
    } else {
        end = pattern_length;
    }

    // At 120 BPM a second is 960 ticks, so a 10 ms frame adds 9.6. `position` keeps the fraction,
    // so short frames still add up correctly.
    float p = dt * ((bpm / 60.0f) * 480.0f) + position;
    // An infinite or NaN step leaves the playhead where it was for this frame.
    if (!std::isfinite(p)) p = position;
    std::uint32_t new_tick = as_tick(p);

    bool wrapped = false;
    // Requiring end > loop_start keeps the remainder below from dividing by zero or by a wrapped
    // length. If the loop start lies at or past the end, the playhead runs on without looping.
    if (loop_enabled && new_tick >= end && end > loop_start) {
        // This has to come before the frame functions run, or it would cut off the notes they
        // start at the top of the loop.
        all_notes_off(sink);
        // The overshoot carries into the next pass. With a loop from 480 to 1920, tick 1930
        // becomes 490, and a frame longer than the loop still lands inside it.
        new_tick = loop_start + (new_tick - end) % (end - loop_start);
        position = float(new_tick);
        // No beat is -1, so the metronome clicks after the jump even if the loop returns to the
        // same beat number, as a one-beat loop does.
        last_beat = -1;
        wrapped = true;
    } else {
        position = p;
    }

    const std::int32_t beat = std::int32_t(new_tick / 480);
    // One click per change of beat: a frame that crosses several beats clicks once, for the beat
    // it ends on. Every fourth beat, counted from 0, sets the second field of the click.
    if (metronome_enabled && beat != last_beat) {
        last_beat = beat;
        sink.send(cmd::MetronomeClick{metronome_volume, beat % 4 == 0});
    }

    if (song_mode) {
        song_frame(old_tick, new_tick, wrapped, project, sink, hits);
    } else {
        pattern_frame(old_tick, new_tick, wrapped, darbuka, studio_patterns, sink, hits);
    }
    return hits;
}

// One frame of the arrangement. Notes are released before any are started, so that the note-off of
// an ending note cannot follow the note-on of a new one on the same key.
void Sequencer::song_frame(std::uint32_t old_tick, std::uint32_t new_tick, bool wrapped, const Project& project,
                           CommandSink& sink, std::vector<FiredHit>& hits) {
    const Window win{old_tick, new_tick, wrapped};
    const auto& tracks = project.tracks;
    const auto& clips = project.clips;

    // Track lookup by id (the first track holding an id wins) and which tracks are heard.
    track_index_.clear();
    for (std::size_t i = 0; i < tracks.size(); ++i) track_index_.emplace_back(tracks[i].id, i);
    // The stable sort leaves tracks with equal ids in project order, and lower_bound lands on the
    // first of them, which is how the first track wins.
    std::stable_sort(track_index_.begin(), track_index_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto track_of = [&](std::uint64_t id) -> std::optional<std::size_t> {
        auto it = std::lower_bound(track_index_.begin(), track_index_.end(), id,
                                   [](const auto& e, std::uint64_t v) { return e.first < v; });
        if (it == track_index_.end() || it->first != id) return std::nullopt;
        return it->second;
    };
    const bool any_solo = std::any_of(tracks.begin(), tracks.end(), [](const PlaylistTrack& t) { return t.solo; });
    audible_.assign(tracks.size(), 0);
    // Mute outranks solo: a track with both set is silent. As soon as one track is soloed, the
    // tracks without solo are silent too.
    for (std::size_t i = 0; i < tracks.size(); ++i) audible_[i] = !tracks[i].muted && (!any_solo || tracks[i].solo);

    sink.send(cmd::SetTempo{bpm});

    // Tests the playhead after the move. A clip at 480 lasting 960 holds ticks 480 to 1439; the
    // end is summed in 64 bits so that it cannot wrap.
    auto clip_holds = [&](const PlaylistClip& c) {
        return c.start_tick <= new_tick && std::uint64_t(new_tick) < std::uint64_t(c.start_tick) + c.duration_tick;
    };
    auto fx_pattern = [&](const std::string& id) -> const TrackFxInstance* {
        auto it = project.fx_patterns.find(id);
        return it != project.fx_patterns.end() && it->second.is_active ? &it->second : nullptr;
    };

    std::optional<TrackFxInstance> global;
    for (const PlaylistClip& c : clips) {
        // The first unmuted clip under the playhead that sits on a track named like "master" or
        // "global" and has an active effect pattern sets the global effect. It takes precedence
        // over project.global_fx.
        if (c.is_muted || !clip_holds(c)) continue;
        const auto t = track_of(c.track_id);
        if (!t) continue;
        const std::string name = to_lower(tracks[*t].name);
        if (name.find("master") == std::string::npos && name.find("global") == std::string::npos) continue;
        if (const TrackFxInstance* fx = fx_pattern(c.pattern_id)) {
            global = *fx;
            break;
        }
    }
    if (!global && active_fx(project.global_fx)) global = project.global_fx;
    sink.send_global_fx(global);

    // Release what should no longer sound: notes of the preview, notes whose range the playhead
    // left, and notes of tracks that are now muted or left out by solo.
    {
        std::vector<ActiveNote> keep;
        std::vector<ActiveNote> released;
        keep.reserve(active_notes.size());
        for (const ActiveNote& n : active_notes) {
            bool stop = n.source == kPreviewSource || new_tick < n.start || new_tick >= n.end;
            if (!stop) {
                const auto t = track_of(n.track_id);
                // A note whose track was deleted is stopped as well, and testing for that first
                // keeps audible_ from being indexed without a track.
                stop = !t || !audible_[*t];
            }
            (stop ? released : keep).push_back(n);
        }
        if (!released.empty()) {
            // The list is replaced before the releases go out, so it already holds just the notes
            // that carry on.
            active_notes = std::move(keep);
            for (const ActiveNote& n : released) release(n, sink);
        }
    }

    // Clips grouped by track, each group in project order.
    clip_bucket_.assign(tracks.size() + 1, 0);
    clip_order_.resize(clips.size());
    std::vector<std::size_t>& order = clip_order_;
    clip_track_.resize(clips.size());
    for (std::size_t ci = 0; ci < clips.size(); ++ci) {
        const auto t = track_of(clips[ci].track_id);
        // A clip whose track does not exist gets tracks.size() as a marker and is left out of the
        // grouping below.
        clip_track_[ci] = t ? *t : tracks.size();
        if (t) ++clip_bucket_[*t + 1];
    }
    // Running sums turn counts into start positions. Two tracks with 2 and 1 clips give {0, 2, 1},
    // then {0, 2, 3}: the first track owns entries 0 and 1 of `order`, the second entry 2.
    for (std::size_t i = 1; i < clip_bucket_.size(); ++i) clip_bucket_[i] += clip_bucket_[i - 1];
    // The next free slot of each track. It is a copy because filling advances it, while
    // clip_bucket_ must keep the group limits for the loops below.
    clip_fill_.assign(clip_bucket_.begin(), clip_bucket_.end() - 1);
    for (std::size_t ci = 0; ci < clips.size(); ++ci) {
        if (clip_track_[ci] < tracks.size()) order[clip_fill_[clip_track_[ci]]++] = ci;
    }

    // The engine runs every track's effect on the mix: a deleted track's effect is taken out, and
    // so is a muted (or soloed-out) track's, instead of colouring everything until it comes back.
    for (std::size_t i = 0; i < fx_tracks_.size();) {
        const auto t = track_of(fx_tracks_[i]);
        if (t && audible_[*t]) {
            ++i;
            continue;
        }
        sink.send_track_fx(fx_tracks_[i], std::nullopt);
        // The last entry takes the removed one's place, so `i` stays put and that entry is checked
        // next.
        fx_tracks_[i] = fx_tracks_.back();
        fx_tracks_.pop_back();
    }

    for (std::size_t ti = 0; ti < tracks.size(); ++ti) {
        if (!audible_[ti]) continue;
        const PlaylistTrack& track = tracks[ti];

        std::optional<TrackFxInstance> fx;
        // An active effect set on the track itself wins. Otherwise the first unmuted clip under
        // the playhead with an active effect pattern supplies it.
        if (active_fx(track.active_fx)) {
            fx = track.active_fx;
        } else {
            for (std::size_t k = clip_bucket_[ti]; k < clip_bucket_[ti + 1]; ++k) {
                const PlaylistClip& c = clips[order[k]];
                if (c.is_muted || !clip_holds(c)) continue;
                if (const TrackFxInstance* f = fx_pattern(c.pattern_id)) {
                    fx = *f;
                    break;
                }
            }
        }
        // An empty effect is sent too, so that an effect clip's effect goes away once the playhead
        // has left the clip.
        sink.send_track_fx(track.id, fx);
        // Remembers, once per track, that an effect was sent. The removal loop above relies on
        // this list to clear the effect when the track is deleted or silenced.
        if (fx && std::find(fx_tracks_.begin(), fx_tracks_.end(), track.id) == fx_tracks_.end())
            fx_tracks_.push_back(track.id);
        sink.send(cmd::SetTrackMix{track.id, track.volume, track.pan});

        const TrackInstrumentVariant variant = track.track_type.variant();
        // Parameters are recognised by parts of their names, and the first matching test wins: a
        // clarinet's "Air Attack" sets the air pressure, not the chatter. A name that matches
        // nothing sends nothing.
        for (const auto& [param_name, value] : track.studio_params) {
            const std::string n = to_lower(param_name);
            switch (variant) {
                case TrackInstrumentVariant::Piano:
                    if (contains_lower(n, {"lid"})) sink.send(cmd::SetLidPosition{value});
                    else if (contains_lower(n, {"reso", "string"})) sink.send(cmd::SetStringResonance{value});
                    else if (contains_lower(n, {"reverb"})) sink.send(cmd::SetAcousticReverb{value});
                    break;
                case TrackInstrumentVariant::Solar42:
                    if (contains_lower(n, {"pitch", "mix"})) sink.send(cmd::Solar42SetPitchMix{value, 0.5f});
                    else if (contains_lower(n, {"master", "level"})) sink.send(cmd::Solar42SetLevel{value});
                    break;
                case TrackInstrumentVariant::Clarinet:
                    if (contains_lower(n, {"air", "pressure"})) sink.send(cmd::ClarinetSetAirPressure{value});
                    else if (contains_lower(n, {"nasal", "bite", "formant"})) sink.send(cmd::ClarinetSetNasalFormant{value});
                    else if (contains_lower(n, {"reed", "stiff"})) sink.send(cmd::ClarinetSetReedStiffness{value});
                    else if (contains_lower(n, {"chatter", "attack"})) sink.send(cmd::ClarinetSetAttackChatter{value});
                    break;
                case TrackInstrumentVariant::Flute:
                    if (contains_lower(n, {"air", "pressure"})) sink.send(cmd::FluteSetAirPressure{value});
                    else if (contains_lower(n, {"embouchure", "reso"})) sink.send(cmd::FluteSetEmbouchureResonance{value});
                    else if (contains_lower(n, {"chiff"})) sink.send(cmd::FluteSetAttackChiff{value});
                    else if (contains_lower(n, {"flutter"})) sink.send(cmd::FluteFlutterTongue{value > 0.5f});
                    break;
                case TrackInstrumentVariant::Studio: {
                    const StudioKind kind = *track.track_type.studio_kind();
                    if (studio_params_table == nullptr) break;
                    // Studio parameters are looked up under their stored name, not the lower-case
                    // copy used for the other instruments.
                    if (auto index = find_studio_param(studio_params_table(kind), param_name)) {
                        sink.send(cmd::StudioSetParam{*index, value, kind});
                    }
                    break;
                }
                default:
                    break;
            }
        }

        // Starts a note at tick s unless it is already sounding.
        auto start_note = [&](std::uint8_t kind, std::uint8_t key, std::uint64_t identity, std::uint64_t source,
                              std::uint64_t s, std::uint32_t dur, std::uint8_t vel) {
            if (!win.holds(s)) return;
            // A note that ends within this frame still starts; the next frame releases it.
            const ActiveNote n{kind, key, identity, source, track.id, sat32(s), sat32(s + dur)};
            if (is_active(n)) return;
            active_notes.push_back(n);
            // The callers pass one of the four kinds listed here or a StudioKind code, so the
            // default branch can turn the kind back into a StudioKind.
            switch (kind) {
                case kPiano: sink.send(cmd::PianoNoteOn{key, vel}); break;
                case kSolar42: sink.send(cmd::Solar42NoteOn{key, vel}); break;
                case kClarinet: sink.send(cmd::ClarinetNoteOn{key, vel}); break;
                case kFlute: sink.send(cmd::FluteNoteOn{key, vel}); break;
                default: sink.send(cmd::StudioNoteOn{*studio_kind_from_code(kind), key, vel}); break;
            }
        };

        // The same pattern id is looked up in every pattern map in turn. The lookups do not
        // exclude each other, so an id present in two maps plays from both.
        for (std::size_t k = clip_bucket_[ti]; k < clip_bucket_[ti + 1]; ++k) {
            const PlaylistClip& c = clips[order[k]];
            if (c.is_muted) continue;
            const std::uint64_t clip_start = c.start_tick;
            const std::uint64_t clip_end = clip_start + c.duration_tick;
            // Nothing of a clip that starts after the playhead can start now (unless the frame wrapped).
            if (!wrapped && clip_start >= new_tick) continue;

            if (auto it = project.piano_patterns.find(c.pattern_id); it != project.piano_patterns.end()) {
                const NoteClip& pat = it->second;
                if (wrapped || clip_end > old_tick) {
                    const std::uint64_t period = std::max<std::uint32_t>(clip_length(pat.notes), 480);
                    std::uint64_t reps = 1;
                    // A looping track repeats the pattern until the clip is filled, rounding up:
                    // 4000 ticks with a period of 1920 need 3 repetitions. Other play styles get
                    // one. The minimum period of 480 keeps an empty pattern from dividing by zero.
                    if (track.play_style == PlayStyle::Loop) reps = std::max<std::uint64_t>((c.duration_tick + period - 1) / period, 1);
                    const std::uint8_t kind = variant == TrackInstrumentVariant::Solar42 ? kSolar42 : kPiano;
                    for (std::uint64_t r = 0; r < reps; ++r) {
                        const std::uint64_t base = clip_start + r * period;
                        // Repetitions come in rising order, so once one starts at or after the
                        // playhead the rest do too.
                        if (!wrapped && base >= new_tick) break;
                        if (!wrapped && base + period <= old_tick) continue;  // this repetition is behind us
                        for (const Note& note : pat.notes) {
                            const std::uint64_t s = base + note.start_tick;
                            // Leaving the loop here relies on the notes being sorted by start
                            // tick; an earlier note stored after this one would be skipped.
                            if (s >= clip_end) break;
                            // Adding the repetition number from bit 28 up gives each pass its own
                            // identity: note 3 becomes 268435459 in repetition 1. Note ids have to
                            // stay below 268435456 for this to keep them apart.
                            start_note(kind, note.pitch, note.id + (r << 28), c.id, s, note.duration_tick,
                                       scaled_velocity(note.velocity, track.volume));
                        }
                    }
                }
            }
            if (auto it = project.darbuka_patterns.find(c.pattern_id); it != project.darbuka_patterns.end()) {
                const DarbukaPattern& pat = it->second;
                const std::uint64_t len = pat.length_ticks;
                if (len != 0 && c.duration_tick != 0 && (wrapped || clip_end > old_tick)) {
                    // Darbuka patterns fill the clip whatever the play style. A clip of 1000 ticks
                    // with a pattern of 480 takes 3 repetitions, and the last is cut off at the
                    // clip's end.
                    const std::uint64_t reps = (c.duration_tick + len - 1) / len;
                    for (std::uint64_t r = 0; r < reps; ++r) {
                        const std::uint64_t base = clip_start + r * len;
                        if (!wrapped && base >= new_tick) break;
                        for (const DarbukaHitEvent& h : pat.hits) {
                            const std::uint64_t s = base + h.tick;
                            // Hits may be stored in any order, so a late one is skipped without
                            // ending the loop. Hits are not entered in active_notes: the window
                            // alone keeps one from sounding twice, and no release follows.
                            if (s >= clip_end || !win.holds(s)) continue;
                            const std::uint8_t vel = scaled_velocity(h.velocity, track.volume);
                            sink.send(cmd::DarbukaHit{26.0f, vel, std::uint8_t(h.stroke), std::uint8_t(pat.darbuka_type)});
                            hits.push_back({std::uint8_t(h.stroke), vel});
                        }
                    }
                }
            }
            // These patterns play once from the clip's start, even on a looping track, so the
            // plain note id serves as the identity.
            auto play_once = [&](const NoteClipMap& map, std::uint8_t kind) {
                auto it = map.find(c.pattern_id);
                if (it == map.end()) return;
                for (const Note& note : it->second.notes) {
                    start_note(kind, note.pitch, note.id, c.id, clip_start + note.start_tick, note.duration_tick,
                               scaled_velocity(note.velocity, track.volume));
                }
            };
            play_once(project.clarinet_patterns, kClarinet);
            play_once(project.flute_patterns, kFlute);
            play_once(project.solar42_patterns, kSolar42);
            // Tracks that are not studio tracks still look up studio patterns and play them as
            // Zororu.
            const StudioKind studio = track.track_type.studio_kind().value_or(StudioKind::Zororu);
            play_once(project.studio_patterns, std::uint8_t(studio));
        }
    }
}

// One frame of the preview. The piano and darbuka use the playhead as it is, while studio
// instruments fold it into their own loop. Velocities are sent as stored, without a track volume.
void Sequencer::pattern_frame(std::uint32_t old_tick, std::uint32_t new_tick, bool wrapped, DarbukaPreview darbuka,
                              const StudioPatterns& studio_patterns, CommandSink& sink, std::vector<FiredHit>& hits) {
    const Window win{old_tick, new_tick, wrapped};

    // Notes the arrangement started belong to song mode.
    {
        std::vector<ActiveNote> keep, released;
        // The counterpart of song_frame, which stops preview notes: switching modes ends whatever
        // the other mode left sounding.
        for (const ActiveNote& n : active_notes) (n.source == kPreviewSource ? keep : released).push_back(n);
        if (!released.empty()) {
            active_notes = std::move(keep);
            for (const ActiveNote& n : released) release(n, sink);
        }
    }

    if (is_previewing(kPiano)) {
        auto find_note = [&](std::uint64_t id) -> const Note* {
            for (const Note& n : pattern.notes) {
                if (n.id == id) return &n;
            }
            return nullptr;
        };
        std::vector<ActiveNote> keep, released;
        for (const ActiveNote& a : active_notes) {
            bool stop = false;
            if (a.kind == kPiano) {
                // The note is looked up in the current pattern instead of trusting the stored
                // start and end, so edits made during playback count: a note that was deleted,
                // given another pitch, or moved or shortened away from the playhead is released.
                const Note* n = find_note(a.identity);
                stop = n == nullptr || n->pitch != a.key || new_tick < n->start_tick ||
                       std::uint64_t(new_tick) >= std::uint64_t(n->start_tick) + n->duration_tick;
            }
            (stop ? released : keep).push_back(a);
        }
        if (!released.empty()) {
            active_notes = std::move(keep);
            for (const ActiveNote& a : released) release(a, sink);
        }
        for (const Note& n : pattern.notes) {
            if (!win.holds(n.start_tick)) continue;
            ActiveNote a{kPiano, n.pitch, n.id, kPreviewSource, 0, n.start_tick, sat32(std::uint64_t(n.start_tick) + n.duration_tick)};
            if (is_active(a)) continue;
            active_notes.push_back(a);
            sink.send(cmd::PianoNoteOn{n.pitch, n.velocity});
        }
    }

    if (is_previewing(kDarbuka) && darbuka.pattern != nullptr) {
        const DarbukaPattern& pat = *darbuka.pattern;
        for (const DarbukaHitEvent& h : pat.hits) {
            if (!win.holds(h.tick)) continue;
            sink.send(cmd::DarbukaHit{darbuka.heat_lamp, h.velocity, std::uint8_t(h.stroke), std::uint8_t(pat.darbuka_type)});
            hits.push_back({std::uint8_t(h.stroke), h.velocity});
        }
    }

    // Both ends of the frame are folded into the studio loop. A move from 3800 to 3850 becomes
    // 3800 to 10, which the window below reads as a wrap: it holds 3800 to 3839 and 0 to 9.
    const std::uint32_t o = old_tick % kStudioLoop, nn = new_tick % kStudioLoop;
    auto in_studio_window = [&](std::uint64_t t) {
        t %= kStudioLoop;
        return nn >= o ? (o <= t && t < nn) : (t >= o || t < nn);
    };
    for (std::uint8_t kind : preview_kinds) {
        const auto studio = studio_kind_from_code(kind);
        // Previewed kinds that are not studio instruments are passed over.
        if (!studio) continue;
        auto it = studio_patterns.find(*studio);
        if (it == studio_patterns.end() || it->second.empty()) continue;
        const std::vector<Note>& notes = it->second;
        auto sounding_at_new = [&](const Note& n) {
            // A note of exactly 3840 ticks sounds at every tick, but its end falls on its start.
            // The end test below releases it there once per loop, and the start loop then strikes
            // it again.
            if (n.duration_tick >= kStudioLoop) return true;
            const std::uint32_t from = n.start_tick % kStudioLoop;
            // Ticks since the note's start, counted around the loop. A note at 3600 lasting 480 is
            // 340 ticks old at tick 100 and still sounds; at tick 240 it is 480 old and has ended.
            return (nn + kStudioLoop - from) % kStudioLoop < n.duration_tick;
        };
        std::vector<ActiveNote> keep, released;
        for (const ActiveNote& a : active_notes) {
            bool stop = false;
            if (a.kind == kind) {
                const Note* note = nullptr;
                for (const Note& n : notes) {
                    if (n.id == a.identity) {
                        note = &n;
                        break;
                    }
                }
                // Also released: a note shorter than the frame that started it.
                stop = note == nullptr || in_studio_window(std::uint64_t(note->start_tick) + note->duration_tick) ||
                       !sounding_at_new(*note);
            }
            (stop ? released : keep).push_back(a);
        }
        if (!released.empty()) {
            active_notes = std::move(keep);
            for (const ActiveNote& a : released) release(a, sink);
        }
        for (const Note& n : notes) {
            // Starts follow the releases above, so a note ending and beginning again in this frame
            // is off the list by now and can sound anew.
            if (!in_studio_window(n.start_tick)) continue;
            // The end field just repeats the start, because the release test above works from the
            // pattern's own note and does not read it.
            ActiveNote a{kind, n.pitch, n.id, kPreviewSource, 0, n.start_tick, n.start_tick};
            if (is_active(a)) continue;
            active_notes.push_back(a);
            sink.send(cmd::StudioNoteOn{*studio, n.pitch, n.velocity});
        }
    }
}

}  // namespace lyrabox
