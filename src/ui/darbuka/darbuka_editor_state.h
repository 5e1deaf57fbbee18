// State of the darbuka editor that lives in the application object for the whole run: the
// pattern being edited with its undo history, the drum and sound settings the editor plays with,
// and the feedback strokes leave on the painted drum.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/darbuka_settings.h"
#include "project/patterns.h"
#include "project/project.h"
#include "ui/darbuka/stroke_style.h"
#include "ui/widgets/editor_ripple.h"

namespace lyrabox::ui {

class PictureJob;

// An expanding ring over the drum; `opacity` is its alpha factor.
using HitRipple = Ripple;

// The drum pictures, in slot order.
enum class DrumTexture : std::uint8_t { EgyptianShell, TurkishShell, ClayShell, ArabianShell, MylarHead, FishHead };
inline constexpr int kDrumTextureCount = 6;

struct DarbukaEditorState {
    static constexpr std::uint32_t kStepTicks = 120;
    static constexpr std::size_t kUndoLimit = 50;
    static constexpr std::size_t kRippleLimit = 64;  // oldest rings go first past this

    // GUI texture handles of the drum pictures (null: none), filled by the window on first show.
    std::array<void*, kDrumTextureCount> textures{};
    bool textures_tried = false;  // the pictures were looked for once (no retry without a GPU)
    std::shared_ptr<PictureJob> picture_job;  // the pictures being made off the GUI thread

    std::vector<HitRipple> ripples;
    double last_hit_at = 0.0;  // monotonic seconds of the last stroke
    float last_hit_x = 0.0f, last_hit_y = 0.0f;
    float shake_amount = 0.0f;  // points
    bool pbr_enabled = true;    // draw the drum with its pictures
    std::uint8_t last_stroke = kNoStroke;
    std::uint8_t hover_stroke = kNoStroke;  // zone under the pointer this frame
    // Head centre at rest where the drum was last painted (screen points); none before that.
    std::optional<Point2> drum_head;

    DarbukaPattern pattern;
    // Key of `pattern` in the project's darbuka patterns; empty while it was never saved there
    // (a library rhythm, the start-up pattern).
    std::string pattern_key;
    // What the project held under `pattern_key` when the editor opened or last saved it. A save
    // updates that entry only while it still holds this; otherwise the project was replaced or
    // the pattern changed elsewhere, and the save makes a new pattern instead.
    std::optional<DarbukaPattern> stored_pattern;
    std::vector<std::vector<DarbukaHitEvent>> undo_stack;  // oldest first
    std::vector<std::vector<DarbukaHitEvent>> redo_stack;

    std::optional<std::string> status;  // under the title until the next one
    bool status_is_error = false;
    float status_timer = 0.0f;

    DarbukaAudioSettings audio_settings;  // as last sent to the engine; the sound panels edit it
    std::uint32_t step_count = 16;        // 16 or 32
    float heat_lamp = 26.0f;              // degrees Celsius
    DarbukaType darbuka_type = DarbukaType::EgyptianCastAluminum;
    DarbukaStroke envelope_stroke = DarbukaStroke::Doum;
    std::uint8_t hit_velocity = 110;

    // Replaces the edited pattern; `key` is where it lives in the project (empty: nowhere). The
    // history is cleared, since its snapshots belong to the old pattern.
    void load_pattern(DarbukaPattern copy, std::string key = {});
    // The recording pass that has written into the notes, until the pass ends or the history
    // moves: the pass is one undo step, taken at its first note.
    bool take_open = false;
    // A take recorded since the pattern was last saved, opened or loaded: saving the project
    // keeps it as "Save Pattern" would, so no take is lost on close.
    bool take_unsaved = false;
    void open_take();
    // Whether a save may update the project's entry under `pattern_key`: it is still the one the
    // editor opened or made.
    bool owns_stored_pattern(const Project& project) const;
    void push_undo();
    void undo(Project& project);
    void redo(Project& project);
    // Places a hit on the step nearest to `tick` (replacing one of the same stroke there; never at
    // or past the pattern's end) and marks the project modified.
    void set_step_hit(std::uint8_t stroke, std::uint8_t velocity, std::uint32_t tick, Project& project);
    // The drum's visible answer to a stroke at screen point (x, y) at time `now`.
    void record_hit_feedback(std::uint8_t stroke, float x, float y, double now);
    // Where a stroke the shell plays shows: `offset` from the head centre of the drum as it was
    // last painted, or `fallback` while the drum has not been painted yet.
    Point2 shell_feedback_point(Point2 offset, Point2 fallback) const;
};

DarbukaEditorState default_darbuka_editor_state(double now = 0.0);

// Orders hits by tick, then stroke, keeping the order of equal ones.
void insertion_sort_hits(std::vector<DarbukaHitEvent>& hits);

// Steps of `step_count` that lie inside a pattern of `length_ticks` (at least 1).
std::uint32_t steps_inside(std::uint32_t length_ticks, std::uint32_t step_count);

}  // namespace lyrabox::ui
