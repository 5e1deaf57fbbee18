// The Solar 42 editor state's own operations: the start pattern, undo and redo, and turning a
// released key into a note of the ambient pattern.
#include <algorithm>
#include <cmath>

#include "ui/solar42/solar42_editor_state.h"
#include "ui/widgets/editor_ripple.h"

namespace lyrabox::ui {

// The five notes start 480 ticks apart and last 960, so each overlaps the next by half, and the
// last ends at 2880, inside the 3840-tick loop.
std::vector<Note> solar42_start_notes() {
    struct Start {
        std::uint64_t id;
        std::uint32_t start, duration;
        std::uint8_t pitch, velocity;
    };
    static constexpr Start kStart[] = {
        {1, 0, 960, 57, 100}, {2, 480, 960, 60, 95}, {3, 960, 960, 64, 105}, {4, 1440, 960, 67, 90}, {5, 1920, 960, 69, 110},
    };
    std::vector<Note> notes;
    for (const Start& s : kStart) {
        Note n;
        n.id = s.id;
        n.start_tick = s.start;
        n.duration_tick = s.duration;
        n.pitch = s.pitch;
        n.velocity = s.velocity;
        notes.push_back(n);
    }
    return notes;
}

Solar42EditorState default_solar42_editor_state(double now) {
    Solar42EditorState s;
    s.last_frame = now;
    return s;
}

// Call this before changing `notes`, because it stores them as they stand. A new edit makes the
// redo snapshots stale, and closing the take gives the next recorded note its own undo step.
void Solar42EditorState::push_undo() {
    push_bounded(undo_stack, notes, kUndoLimit);
    redo_stack.clear();
    take_open = false;
}
// Only the first note of a take stores a snapshot, so one undo removes the whole take.
void Solar42EditorState::open_take() {
    if (take_open) return;
    take_unsaved = true;
    push_undo();
    // This must follow push_undo, which clears the flag.
    take_open = true;
}
void Solar42EditorState::undo() {
    take_open = false;
    swap_top(undo_stack, redo_stack, notes);
}
void Solar42EditorState::redo() {
    take_open = false;
    swap_top(redo_stack, undo_stack, notes);
}

void Solar42EditorState::record_note_off(std::uint8_t key, std::uint32_t release_tick, Project& project) {
    const auto held = take_held_note(held_notes, key);
    if (!held) return;
    const std::uint32_t start = fold_into_loop(held->start_tick, kLoopTicks);
    std::uint32_t length;
    if (release_tick >= held->start_tick) {
        length = release_tick - held->start_tick;
    } else {
        // The transport jumped back (its loop or a seek): measure within the pattern's loop.
        const std::uint32_t p = fold_into_loop(release_tick, kLoopTicks);
        // With start 3600 and a folded release of 240, the note wrapped round the loop: 240 + 3840
        // - 3600 = 480 ticks.
        length = p >= start ? p - start : p + kLoopTicks - start;
    }
    // A quick tap still gives 120 ticks, and a long hold is cut to one loop.
    length = std::clamp<std::uint32_t>(length, 120, kLoopTicks);
    open_take();
    std::uint64_t id = 1;
    for (const Note& n : notes) id = std::max(id, n.id + 1);
    Note n;
    n.id = id;
    n.start_tick = start;
    n.duration_tick = length;
    n.pitch = std::uint8_t(std::clamp<int>(key, 21, 108));
    n.velocity = std::uint8_t(std::clamp<int>(held->velocity, 1, 127));
    notes.push_back(n);
    project.modified = true;
}

float Solar42EditorState::begin_frame(double now) {
    const double elapsed = now - last_frame;
    // A clock that stands still, runs backwards or is not finite gives a zero step.
    const float dt = elapsed > 0.0 && std::isfinite(elapsed) ? float(elapsed) : 0.0f;
    last_frame = now;
    std::erase_if(ripples, [dt](Solar42Ripple& r) {
        r.radius += dt * 80.0f;
        // A ripple of radius 30 with maximum 40 has alpha 0.25. A maximum of zero gives alpha 0,
        // so the ripple is erased at once.
        r.alpha = r.max_radius > 0.0f ? std::clamp(1.0f - r.radius / r.max_radius, 0.0f, 1.0f) : 0.0f;
        return r.alpha <= 0.01f;
    });
    pulser_phase += dt * pulser_rate;
    if (pulser_phase >= 1.0f) {
        // Subtracting one keeps the overshoot, so the pulse does not drift. A call advances at
        // most one step.
        pulser_phase -= 1.0f;
        pulser_step = (pulser_step + 1) % std::max(pulser_steps, 1u);
    }
    if (status) {
        status->second -= dt;
        if (status->second <= 0.0f) status.reset();
    }
    return dt;
}

void Solar42EditorState::open_pattern(const std::vector<Note>& opened) {
    notes = opened;
    undo_stack.clear();
    redo_stack.clear();
    take_unsaved = false;
}

}  // namespace lyrabox::ui
