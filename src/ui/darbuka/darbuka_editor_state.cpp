/*
 * Edits the hit list of the pattern and keeps its history as whole snapshots of the hits. An edit
 * saves the current hits before changing them, and undo and redo swap the live list with the top
 * of their stacks. Recorded notes share one snapshot for as long as their take stays open.
 */
#include "ui/darbuka/darbuka_editor_state.h"

#include <algorithm>

#include "project/darbuka_rhythms.h"

namespace lyrabox::ui {

// The key and the stored copy stay empty, so the start-up pattern does not count as one the
// project holds.
DarbukaEditorState default_darbuka_editor_state(double now) {
    DarbukaEditorState s;
    s.pattern = maqsum_pattern();
    s.darbuka_type = s.pattern.darbuka_type;
    s.last_hit_at = now;
    return s;
}

void insertion_sort_hits(std::vector<DarbukaHitEvent>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const DarbukaHitEvent& a, const DarbukaHitEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        // Strokes compare by enumerator value, which gives different strokes on one tick a fixed
        // order.
        return a.stroke < b.stroke;
    });
}

std::uint32_t steps_inside(std::uint32_t length_ticks, std::uint32_t step_count) {
    // Rounds up, so a step that begins inside the pattern counts even if it is cut short: 1000
    // ticks give 1119 / 120 = 9 steps, the last at 960. The 64-bit sum cannot wrap, and a step
    // count of 0 is raised to 1 to keep the clamp's bounds in order.
    const std::uint64_t fit = (std::uint64_t(length_ticks) + DarbukaEditorState::kStepTicks - 1) /
                              DarbukaEditorState::kStepTicks;
    return std::uint32_t(std::clamp<std::uint64_t>(fit, 1, std::max<std::uint32_t>(step_count, 1)));
}

void DarbukaEditorState::load_pattern(DarbukaPattern copy, std::string key) {
    darbuka_type = copy.darbuka_type;
    if (key.empty())
        stored_pattern.reset();
    else
        stored_pattern = copy;
    pattern = std::move(copy);
    pattern_key = std::move(key);
    undo_stack.clear();
    redo_stack.clear();
    take_unsaved = false;
}

bool DarbukaEditorState::owns_stored_pattern(const Project& project) const {
    if (pattern_key.empty() || !stored_pattern) return false;
    const auto it = project.darbuka_patterns.find(pattern_key);
    // Compares contents, so an entry changed elsewhere under the same key is not taken for the
    // editor's own.
    return it != project.darbuka_patterns.end() && it->second == *stored_pattern;
}

// Call it before changing the hits. A new edit drops the redo branch and closes the take, so the
// next recorded note starts its own undo step.
void DarbukaEditorState::push_undo() {
    push_bounded(undo_stack, pattern.hits, kUndoLimit);
    redo_stack.clear();
    take_open = false;
}

void DarbukaEditorState::open_take() {
    if (take_open) return;
    take_unsaved = true;
    push_undo();
    // Set last, because push_undo clears it.
    take_open = true;
}

void DarbukaEditorState::undo(Project& project) {
    take_open = false;
    if (undo_stack.empty()) return;
    redo_stack.push_back(std::move(pattern.hits));
    // Only the hits go back; next_id does not, so undone ids are not handed out again.
    pattern.hits = std::move(undo_stack.back());
    undo_stack.pop_back();
    project.modified = true;
}

void DarbukaEditorState::redo(Project& project) {
    take_open = false;
    if (redo_stack.empty()) return;
    undo_stack.push_back(std::move(pattern.hits));
    pattern.hits = std::move(redo_stack.back());
    redo_stack.pop_back();
    project.modified = true;
}

void DarbukaEditorState::set_step_hit(std::uint8_t stroke, std::uint8_t velocity, std::uint32_t tick,
                                      Project& project) {
    open_take();
    const std::uint32_t length = pattern.length_ticks > 0 ? pattern.length_ticks : 1;
    // Wrapping at the last step inside the pattern keeps every hit before its end.
    const std::uint32_t steps = steps_inside(length, step_count);
    // Adding half a step rounds to the nearest one: tick 170 goes to step 1, 180 to step 2. With
    // 16 steps in 1920 ticks, tick 1870 rounds to 16 and wraps to step 0.
    const std::uint32_t step = ((tick % length) + kStepTicks / 2) / kStepTicks % steps;
    const std::uint32_t t = step * kStepTicks;
    // An unknown stroke code is stored as Doum.
    const auto s = darbuka_stroke_from_code(stroke).value_or(DarbukaStroke::Doum);
    std::erase_if(pattern.hits, [&](const DarbukaHitEvent& h) { return h.stroke == s && h.tick == t; });
    DarbukaHitEvent hit;
    hit.id = pattern.next_id++;
    hit.tick = t;
    hit.velocity = std::uint8_t(std::clamp<int>(velocity, 1, 127));
    hit.stroke = s;
    pattern.hits.push_back(hit);
    insertion_sort_hits(pattern.hits);
    project.modified = true;
}

void DarbukaEditorState::record_hit_feedback(std::uint8_t stroke, float x, float y, double now) {
    const StrokeStyle& look = stroke_style(stroke);
    last_stroke = stroke;
    last_hit_at = now;
    last_hit_x = x;
    last_hit_y = y;
    shake_amount = look.shake;
    // Making room first keeps the list within the limit after the push.
    if (ripples.size() >= kRippleLimit) ripples.erase(ripples.begin());
    ripples.push_back({x, y, look.colour, 4.0f, look.max_radius, 1.0f, stroke});
}

Point2 DarbukaEditorState::shell_feedback_point(Point2 offset, Point2 fallback) const {
    if (!drum_head) return fallback;
    return {drum_head->x + offset.x, drum_head->y + offset.y};
}

}  // namespace lyrabox::ui
