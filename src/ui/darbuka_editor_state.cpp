/*
 * Loads darbuka patterns, places hits and steps through their history. An edit must snapshot the
 * hits before changing them; undo and redo then trade the current hits for a saved list. Only hits
 * are restored, so length, shell and next_id stay as they are.
 */
#include "ui/darbuka_editor_state.h"

#include <algorithm>

#include "project/darbuka_rhythms.h"

namespace lyrabox::ui {

DarbukaEditorState default_darbuka_editor_state() {
    DarbukaEditorState s;
    s.pattern = maqsum_pattern();
    s.darbuka_type = s.pattern.darbuka_type;
    return s;
}

void insertion_sort_hits(std::vector<DarbukaHitEvent>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const DarbukaHitEvent& a, const DarbukaHitEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        return a.stroke < b.stroke;
    });
}

void DarbukaEditorState::load_pattern(DarbukaPattern copy) {
    darbuka_type = copy.darbuka_type;
    pattern = std::move(copy);
}

void DarbukaEditorState::push_undo() {
    push_bounded(undo_stack, pattern.hits, kUndoLimit);
    redo_stack.clear();
}

void DarbukaEditorState::undo(Project& project) {
    if (undo_stack.empty()) return;
    // One list goes over for each one taken back, so undo and redo leave the combined stack size
    // unchanged.
    redo_stack.push_back(std::move(pattern.hits));
    pattern.hits = std::move(undo_stack.back());
    undo_stack.pop_back();
    project.modified = true;
}

void DarbukaEditorState::redo(Project& project) {
    if (redo_stack.empty()) return;
    undo_stack.push_back(std::move(pattern.hits));
    pattern.hits = std::move(redo_stack.back());
    redo_stack.pop_back();
    project.modified = true;
}

void DarbukaEditorState::set_step_hit(std::uint8_t stroke, std::uint8_t velocity, std::uint32_t tick,
                                      Project& project) {
    push_undo();
    const std::uint32_t length = pattern.length_ticks > 0 ? pattern.length_ticks : kSteps * kStepTicks;
    const std::uint32_t steps = std::clamp<std::uint32_t>(length / kStepTicks, 1, kSteps);
    // Rounds to the nearest step and wraps: with 120-tick steps and length 1920, tick 170 gives
    // 230 / 120 = 1, while 1900 gives 16, which becomes 0.
    const std::uint32_t step = ((tick % length) + kStepTicks / 2) / kStepTicks % steps;
    const auto s = darbuka_stroke_from_code(stroke).value_or(DarbukaStroke::Doum);
    // Clears this stroke's hit from the step first, so repeated recording doesn't stack
    // duplicates.
    std::erase_if(pattern.hits, [&](const DarbukaHitEvent& h) { return h.stroke == s && h.tick == step * kStepTicks; });
    DarbukaHitEvent hit;
    hit.id = pattern.next_id++;
    hit.tick = step * kStepTicks;
    hit.velocity = std::uint8_t(std::clamp<int>(velocity, 1, 127));
    hit.stroke = s;
    pattern.hits.push_back(hit);
    insertion_sort_hits(pattern.hits);
    project.modified = true;
}

}  // namespace lyrabox::ui
