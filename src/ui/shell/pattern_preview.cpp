// One-shot preview of a stored pattern: a click in the picker asks for it, a second click on the
// same pattern stops it; it plays once from its start at the transport's tempo and ends by itself.
#include "ui/shell/pattern_preview.h"

#include <algorithm>
#include <cmath>

#include "ui/shell/studio_app.h"

namespace lyrabox::ui {
namespace {

// Hits have no release message: send_preview_end has no case for them, so release_preview_notes
// skips this kind altogether.
constexpr std::uint8_t kDarbuka = 14;

// A byte that from_code doesn't know becomes audio. None of the switches here has a case for
// audio, so such a request finds no notes and starts nothing.
TrackInstrumentVariant category(std::uint8_t kind) {
    return TrackInstrument::from_code(kind).value_or(TrackInstrument::audio()).variant();
}

// Kinds are compared by category, not by raw byte. Studio is the exception: that one category
// holds several instruments, so two Studio kinds match only when their bytes are equal. The caller
// compares the pattern id.
bool same_pattern(std::uint8_t a, std::uint8_t b) {
    if (category(a) != category(b)) return false;
    return category(a) != TrackInstrumentVariant::Studio || a == b;
}

// The negated test sends NaN to 0 along with zero and negative values. The upper cap matters
// because converting a double that doesn't fit into 32 bits is undefined behaviour.
std::uint32_t saturate_u32(double v) {
    if (!(v > 0.0)) return 0;
    return v >= 4294967295.0 ? 4294967295u : std::uint32_t(v);
}

}  // namespace

// Keeps the stored order; pattern_preview_step sorts by start before playing.
std::vector<PreviewNote> preview_notes_of_clip(const std::vector<Note>& notes) {
    std::vector<PreviewNote> out;
    out.reserve(notes.size());
    for (const Note& n : notes) out.push_back({n.start_tick, n.start_tick + n.duration_tick, n.pitch, n.velocity});
    return out;
}

std::vector<PreviewNote> preview_notes_of_hits(const std::vector<DarbukaHitEvent>& hits) {
    std::vector<PreviewNote> out;
    out.reserve(hits.size());
    for (const DarbukaHitEvent& h : hits)
        out.push_back({h.tick, h.tick + 60, static_cast<std::uint8_t>(h.stroke), h.velocity});
    return out;
}

// For Studio the kind byte itself names the instrument, so it must be the byte the note was
// started with.
void StudioApp::send_preview_end(const PreviewNote& n, std::uint8_t kind) {
    switch (category(kind)) {
    case TrackInstrumentVariant::Piano: sink->send(cmd::PianoNoteOff{n.key}); break;
    case TrackInstrumentVariant::Clarinet: sink->send(cmd::ClarinetNoteOff{n.key}); break;
    case TrackInstrumentVariant::Flute: sink->send(cmd::FluteNoteOff{n.key}); break;
    case TrackInstrumentVariant::Solar42: sink->send(cmd::Solar42NoteOff{n.key}); break;
    case TrackInstrumentVariant::Studio: sink->send(cmd::StudioNoteOff{static_cast<StudioKind>(kind), n.key}); break;
    default: break;
    }
}

// Stops the preview and clears the picker's marker with it. It does no harm when nothing plays, so
// the step calls it before each new start as well as at the end.
void StudioApp::release_preview_notes() {
    if (pattern_preview && !pattern_preview->notes.empty() && pattern_preview->kind != kDarbuka) {
        const PatternPreview& p = *pattern_preview;
        // Covers the notes whose end lies ahead, started or not, and those past their end but
        // still in sounding. The second case arises when one frame jumps over a whole note: with
        // the playhead going from 0 to 100, a note at 10 to 50 starts now and gets its end a frame
        // later.
        for (std::size_t i = 0; i < p.notes.size(); ++i)
            if (p.notes[i].end_tick > p.playhead || p.sounding.count(i)) send_preview_end(p.notes[i], p.kind);
    }
    pattern_preview.reset();
    playlist_screen.preview_marker.reset();
}

void StudioApp::pattern_preview_step() {
    if (!playlist_screen.preview_marker && pattern_preview)
        playlist_screen.preview_marker = PreviewRef{pattern_preview->kind, pattern_preview->pattern_id};

    // The exchange empties the request as it reads it, so one click acts once and not again next
    // frame.
    if (auto request = std::exchange(playlist_screen.preview_request, std::nullopt)) {
        const auto& [kind, id] = *request;
        if (pattern_preview && same_pattern(pattern_preview->kind, kind) && pattern_preview->pattern_id == id) {
            release_preview_notes();
        } else {
            release_preview_notes();
            std::vector<PreviewNote> notes;
            // An unknown id leaves notes empty. The previous preview has already been released by
            // then, so the click ends in silence.
            auto from = [&](const NoteClipMap& map) {
                if (auto it = map.find(id); it != map.end()) notes = preview_notes_of_clip(it->second.notes);
            };
            switch (category(kind)) {
            case TrackInstrumentVariant::Piano: from(project.piano_patterns); break;
            case TrackInstrumentVariant::Clarinet: from(project.clarinet_patterns); break;
            case TrackInstrumentVariant::Flute: from(project.flute_patterns); break;
            case TrackInstrumentVariant::Solar42: from(project.solar42_patterns); break;
            case TrackInstrumentVariant::Studio: from(project.studio_patterns); break;
            case TrackInstrumentVariant::Darbuka:
                if (auto it = project.darbuka_patterns.find(id); it != project.darbuka_patterns.end())
                    notes = preview_notes_of_hits(it->second.hits);
                break;
            default: break;
            }
            if (!notes.empty()) {
                PatternPreview p;
                p.pattern_id = id;
                p.length = 480;
                for (const PreviewNote& n : notes) p.length = std::max(p.length, n.end_tick);
                // The playing loop stops at the first note that starts later than the playhead, so
                // the notes must be in ascending order. sounding and ended hold indexes into this
                // sorted list, which therefore must not be reordered or trimmed during play.
                std::stable_sort(notes.begin(), notes.end(), [](const PreviewNote& x, const PreviewNote& y) {
                    return x.start_tick < y.start_tick;
                });
                p.notes = std::move(notes);
                p.kind = kind;
                pattern_preview = std::move(p);
            }
        }
    }

    if (!pattern_preview) return;
    PatternPreview& p = *pattern_preview;
    // Whole ticks move the playhead; the fraction waits for the next frame, so the preview keeps
    // its tempo at any frame rate.
    const double advance = double(sequencer.bpm) / 60.0 * 480.0 * double(dt_);
    // At 100 bpm and a frame of 1/60 s the advance is 13.33 ticks: 13 move the playhead and 0.33
    // is carried. An advance that is negative or not finite counts as zero, so the playhead can't
    // run backwards.
    const double total = p.tick_fraction + (std::isfinite(advance) && advance > 0.0 ? advance : 0.0);
    const double whole = std::floor(total);
    p.tick_fraction = total - whole;
    p.playhead = saturate_u32(double(p.playhead) + whole);
    const bool darbuka = category(p.kind) == TrackInstrumentVariant::Darbuka;
    for (std::size_t i = 0; i < p.notes.size(); ++i) {
        const PreviewNote& n = p.notes[i];
        if (n.start_tick > p.playhead) break;
        if (p.ended.count(i)) continue;
        // A note gets its start and its end in different frames at the earliest, since the end is
        // tested only once it is in sounding. Darbuka hits skip that test and stay in the set,
        // which keeps them from striking again.
        if (!p.sounding.count(i)) {
            p.sounding.insert(i);
            switch (category(p.kind)) {
            case TrackInstrumentVariant::Piano: sink->send(cmd::PianoNoteOn{n.key, n.velocity}); break;
            case TrackInstrumentVariant::Clarinet: sink->send(cmd::ClarinetNoteOn{n.key, n.velocity}); break;
            case TrackInstrumentVariant::Flute: sink->send(cmd::FluteNoteOn{n.key, n.velocity}); break;
            case TrackInstrumentVariant::Solar42: sink->send(cmd::Solar42NoteOn{n.key, n.velocity}); break;
            case TrackInstrumentVariant::Studio:
                sink->send(cmd::StudioNoteOn{static_cast<StudioKind>(p.kind), n.key, n.velocity});
                break;
            case TrackInstrumentVariant::Darbuka: {
                // The notes were copied at the start, but the pattern is looked up again for each
                // hit, so a changed drum type is heard at once. If no stored hit has this tick and
                // stroke any more, stroke 1 is sent instead.
                auto it = project.darbuka_patterns.find(p.pattern_id);
                if (it == project.darbuka_patterns.end()) break;  // deleted while playing: silent
                const auto& hits = it->second.hits;
                const bool match = std::any_of(hits.begin(), hits.end(), [&](const DarbukaHitEvent& h) {
                    return h.tick == n.start_tick && static_cast<std::uint8_t>(h.stroke) == n.key;
                });
                sink->send(cmd::DarbukaHit{26.0f, n.velocity, match ? n.key : std::uint8_t(1),
                                           static_cast<std::uint8_t>(it->second.darbuka_type)});
                break;
            }
            default: break;
            }
        } else if (!darbuka && n.end_tick <= p.playhead) {
            p.sounding.erase(i);
            p.ended.insert(i);
            send_preview_end(n, p.kind);
        }
    }
    // Leaves a tail of 240 ticks: a pattern of 1920 ends at 2160. The sum is made in 64 bits so
    // that a length near the 32-bit limit can't wrap and end the preview early.
    if (std::uint64_t(p.playhead) >= std::uint64_t(p.length) + 240) p.finished = true;
    if (p.finished) release_preview_notes();
}

}  // namespace lyrabox::ui
