// State of the darbuka editor that lives in the application object for the whole run: the
// pattern being edited, its undo history, the heat lamp and drum shell, and the hit feedback.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "project/darbuka_settings.h"
#include "project/patterns.h"
#include "project/project.h"
#include "ui/editor_ripple.h"

namespace lyrabox::ui {

struct DarbukaEditorState {
    static constexpr std::uint32_t kStepTicks = 120;
    static constexpr std::uint32_t kSteps = 16;
    static constexpr std::size_t kUndoLimit = 50;

    DarbukaPattern pattern;
    std::vector<std::vector<DarbukaHitEvent>> undo_stack;
    std::vector<std::vector<DarbukaHitEvent>> redo_stack;
    float heat_lamp = 26.0f;  // degrees Celsius
    DarbukaType darbuka_type = DarbukaType::EgyptianCastAluminum;
    std::uint8_t default_velocity = 110;
    std::vector<Ripple> ripples;
    std::optional<std::uint8_t> last_stroke;
    double last_hit_time = 0.0;  // monotonic seconds
    Point2 last_hit_pos;
    float hit_strength = 0.0f;
    DarbukaAudioSettings applied_settings;  // last settings sent to the engine

    void load_pattern(DarbukaPattern copy);
    void push_undo();
    void undo(Project& project);
    void redo(Project& project);
    // Places a hit on the nearest step (replacing one of the same stroke there) and marks the
    // project modified.
    void set_step_hit(std::uint8_t stroke, std::uint8_t velocity, std::uint32_t tick, Project& project);
};

DarbukaEditorState default_darbuka_editor_state();

// Orders hits by tick, then stroke, keeping the order of equal ones.
void insertion_sort_hits(std::vector<DarbukaHitEvent>& hits);

}  // namespace lyrabox::ui
