/*
 * Turns frame time into whole ticks, and ticks into note-on and note-off events for the looping
 * editors and for single auditioned notes. Sounding notes are matched to the note list by value,
 * not by pointer or index, so the list may be edited or reordered between steps. The loop clock
 * only grows while the position wraps, which lets a voice's end lie beyond the loop's edge.
 */
#include "sequencer/editor_loop.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lyrabox {
namespace {

constexpr std::uint32_t kLoop = kEditorLoopTicks;

bool sounds(const Note& n, std::uint64_t id, std::uint8_t key, std::uint32_t start, std::uint32_t duration) {
    return n.id == id && n.pitch == key && n.start_tick == start && n.duration_tick == duration;
}

const Note* note_of(const std::vector<Note>& notes, const LoopVoice& v) {
    for (const Note& n : notes)
        if (sounds(n, v.note_id, v.key, v.start, v.duration)) return &n;
    return nullptr;
}

LoopEvent off(std::uint8_t key) { return {false, key, 0, 0}; }

}  // namespace

double frame_ticks(float bpm, float dt) {
    // At 120 BPM the loop moves 960 ticks a second, so a frame of 0.016 s gives 15.36 ticks.
    const double t = double(bpm) * 480.0 / 60.0 * double(dt);
    return std::isfinite(t) && t > 0.0 ? t : 0.0;
}

std::uint32_t carry_whole_ticks(double& fraction, double ticks) {
    const double total = fraction + ticks;
    // The carry is reset here, since a non-finite fraction would otherwise spoil every later
    // frame.
    if (!std::isfinite(total) || !(total > 0.0)) {
        fraction = 0.0;
        return 0;
    }
    const double whole = std::floor(total);
    // With 0.36 carried and 15.36 added, 15 ticks are returned and 0.72 stays; the next 15.36
    // makes 16.08 and returns 16.
    fraction = total - whole;
    return whole >= 4294967295.0 ? 4294967295u : std::uint32_t(whole);
}

std::vector<LoopEvent> step_editor_loop(EditorLoopPlayback& loop, std::uint32_t& position,
                                        const std::vector<Note>& notes, std::uint32_t whole_ticks) {
    // A step covers at most one pass of the loop, so each note starts at most once in it. Ticks
    // beyond that are dropped from the clock and the position alike.
    const std::uint32_t whole = std::min(whole_ticks, kLoop);
    const std::uint32_t from = position % kLoop;
    const std::uint64_t clock0 = loop.clock;
    loop.clock += whole;
    position = (from + whole) % kLoop;

    // Where in this frame a note starts, as ticks after `from`.
    auto start_offset = [&](const Note& n) -> std::optional<std::uint32_t> {
        // Adding the loop length keeps the unsigned subtraction from wrapping: from 3800, a note
        // at 10 gives 50. The frame's last tick is excluded, so a note at offset `whole` starts in
        // the next step.
        const std::uint32_t o = (n.start_tick % kLoop + kLoop - from) % kLoop;
        if (o < whole) return o;
        return std::nullopt;
    };

    std::vector<LoopEvent> out;
    struct Timed {
        std::uint64_t offset;
        int order;  // at one tick: ends, then starts, then the ends of notes without length
        LoopEvent event;
    };
    std::vector<Timed> timed;
    std::vector<LoopVoice> still;
    still.reserve(loop.sounding.size());
    for (const LoopVoice& v : loop.sounding) {
        const Note* n = note_of(notes, v);
        if (!n) {
            out.push_back(off(v.key));  // its note was edited, removed or replaced
            continue;
        }
        std::optional<std::uint64_t> end;
        // An end exactly at the new clock waits for the next step, where it gets offset 0 and
        // still sorts before a start on that tick.
        if (v.ends_at < loop.clock) end = v.ends_at > clock0 ? v.ends_at - clock0 : 0;
        // A note that comes round again while sounding is ended at its own restart, so a note
        // longer than the loop never overlaps itself.
        if (const auto again = start_offset(*n)) end = std::min(end.value_or(*again), std::uint64_t(*again));
        if (end) timed.push_back({*end, 0, off(v.key)});
        else still.push_back(v);
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        const auto o = start_offset(n);
        if (!o) continue;
        timed.push_back({*o, 1, {true, n.pitch, n.velocity, i}});
        // Summed in 64 bits so a huge duration cannot wrap. A note that ends inside this frame
        // gets both events now and never enters the sounding list.
        const std::uint64_t end = std::uint64_t(*o) + n.duration_tick;
        if (end < whole) timed.push_back({end, n.duration_tick == 0 ? 2 : 0, off(n.pitch)});
        else still.push_back({n.id, n.pitch, n.start_tick, n.duration_tick, clock0 + end});
    }
    // Events equal in offset and order keep the order they were added in, so starts on one tick
    // follow the note list.
    std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.order < b.order;
    });
    for (const Timed& t : timed) out.push_back(t.event);
    loop.sounding = std::move(still);
    return out;
}

std::vector<LoopEvent> stop_editor_loop(EditorLoopPlayback& loop) {
    std::vector<LoopEvent> out;
    out.reserve(loop.sounding.size());
    for (const LoopVoice& v : loop.sounding) out.push_back(off(v.key));
    // Cleared so that a second stop sends no note-offs again.
    loop.sounding.clear();
    loop.tick_fraction = 0.0;
    return out;
}

void start_grid_audition(std::vector<GridAudition>& auditions, const Note& note) {
    std::erase_if(auditions, [&](const GridAudition& a) { return a.key == note.pitch; });
    auditions.push_back({note.id, note.pitch, note.start_tick, note.duration_tick, double(note.duration_tick)});
}

std::vector<std::uint8_t> step_grid_auditions(std::vector<GridAudition>& auditions, const std::vector<Note>& notes,
                                              double ticks) {
    std::vector<std::uint8_t> due;
    std::erase_if(auditions, [&](GridAudition& a) {
        const bool there = std::any_of(notes.begin(), notes.end(), [&](const Note& n) {
            return sounds(n, a.note_id, a.key, a.start, a.duration);
        });
        // A note of zero length begins with nothing left, so it falls due at the next step even
        // when `ticks` is 0.
        if (there) a.ticks_left -= ticks;
        if (there && a.ticks_left > 0.0) return false;
        due.push_back(a.key);
        return true;
    });
    return due;
}

}  // namespace lyrabox
