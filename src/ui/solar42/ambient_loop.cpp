/*
 * Turns a step of the loop into note commands by measuring every note's start and end as a
 * distance from the step's first tick, keeping those inside the step and sorting them by time.
 */
#include "ui/solar42/ambient_loop.h"

#include <algorithm>

#include "ui/solar42_editor_state.h"

namespace lyrabox::ui {

std::vector<AudioCommand> solar42_loop_span(const std::vector<Note>& notes, std::uint32_t from, std::uint32_t to) {
    constexpr std::uint32_t kLoop = Solar42EditorState::kLoopTicks;
    from %= kLoop;
    to %= kLoop;
    const std::uint32_t span = (to + kLoop - from) % kLoop;
    struct Event {
        std::uint32_t offset;  // ticks after `from`
        int order;             // at one tick: ends, then starts, then the ends of notes without length
        std::size_t index;
        bool on;
    };
    std::vector<Event> events;
    // The loop length is added before subtracting, so the unsigned result cannot underflow: from
    // 3800, tick 10 lies (10 + 3840 - 3800) = 50 ticks ahead.
    auto offset = [&](std::uint64_t tick) { return std::uint32_t((tick % kLoop + kLoop - from) % kLoop); };
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        const std::uint32_t s = offset(n.start_tick);
        const std::uint32_t e = offset(std::uint64_t(n.start_tick) + n.duration_tick);
        // The step includes `from` but not `to`, so adjoining steps do not play an event on their
        // shared tick twice.
        if (s < span) events.push_back({s, 1, i, true});
        if (e < span) events.push_back({e, n.duration_tick == 0 ? 2 : 0, i, false});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.order < b.order;
    });
    std::vector<AudioCommand> out;
    out.reserve(events.size());
    for (const Event& ev : events) {
        const Note& n = notes[ev.index];
        if (ev.on) out.push_back(cmd::Solar42NoteOn{n.pitch, n.velocity});
        else out.push_back(cmd::Solar42NoteOff{n.pitch});
    }
    return out;
}

}  // namespace lyrabox::ui
