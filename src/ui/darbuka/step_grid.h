// The step sequencer: the control row (step count, hit velocity, audition pads) and the grid of
// one row per stroke and one cell per sixteenth step, drawn like a drum machine's pads.
#pragma once

#include <cstdint>
#include <optional>

#include "project/project.h"
#include "sequencer/command_sink.h"
#include "ui/darbuka/darbuka_editor_state.h"
#include "ui/paint/shapes.h"

struct ImFont;

namespace lyrabox::ui {

// The step under the playhead: none while the transport stands or the pattern has no length.
std::optional<std::uint32_t> playhead_step(bool running, float position, std::uint32_t length_ticks);

// The velocity slider's number as the hit velocity byte: clamped to 0..255 and truncated.
std::uint8_t velocity_slider_value(float slider);

// "16 Steps (1 Bar)" / "32 Steps (2 Bars)": shows that many steps and makes the pattern one or
// two bars long. A length that changes marks the project modified; hits are kept.
void choose_step_count(DarbukaEditorState& editor, Project& project, std::uint32_t steps);

// Whether the cell of `stroke` at `step` shows a hit (one at exactly step x 120).
bool cell_has_hit(const DarbukaPattern& pattern, std::uint8_t stroke, std::uint32_t step);

// Whether `step` starts before the pattern's end, so a hit can be placed there.
bool step_inside_pattern(const DarbukaPattern& pattern, std::uint32_t step);

// A click on a cell: takes an undo snapshot and marks the project, then removes the cell's hits
// or adds one at `hit_velocity`. Returns true when it added one (the caller plays it). A cell
// past the pattern's end takes nothing.
bool toggle_step_cell(DarbukaEditorState& editor, Project& project, std::uint8_t stroke, std::uint32_t step);

struct CellLook {
    Rgba fill;
    Rgba border;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook step_cell_look(bool has_hit, std::uint8_t stroke, std::uint32_t step, std::optional<std::uint32_t> playhead);
Rgba step_number_colour(std::uint32_t step, std::optional<std::uint32_t> playhead);

// Where the grid's parts lie: a header row of step numbers, then a label and the cells of each
// stroke row, 3 points apart. When the steps don't fit across at their least width, they wrap
// into lines of whole bars (or halves, quarters of a bar), each line with its header and labels.
struct StepGridLayout {
    Point2 origin;
    float label_width = 170.0f;
    float cell_width = 20.0f;
    float cell_height = 24.0f;
    float header_height = 16.0f;
    float spacing = 3.0f;
    float line_gap = 10.0f;  // between two lines of steps
    std::uint32_t steps = 16;
    std::uint32_t per_line = 16;

    std::uint32_t lines() const;
    float line_height() const;
    float width() const;
    float height() const;
    Rect2 header_cell(std::uint32_t step) const;
    Rect2 label(std::uint8_t row, std::uint32_t line = 0) const;
    Rect2 cell(std::uint8_t row, std::uint32_t step) const;
    Rect2 row_band(std::uint8_t row, std::uint32_t line = 0) const;
};
inline constexpr float kStepCellMinWidth = 20.0f;
// The layout for `steps` cells in `width` points: cells share the room, at least 20 wide, the
// steps wrapping into shorter lines where a line of them would not fit.
StepGridLayout step_grid_layout(Point2 origin, float width, std::uint32_t steps);

struct GridTarget {
    std::uint8_t row = 0;
    std::optional<std::uint32_t> step;  // none: the row's label
    friend bool operator==(const GridTarget&, const GridTarget&) = default;
};
std::optional<GridTarget> grid_target_at(const StepGridLayout& layout, Point2 p);

// The grid as shapes, the step numbers (in the monospace face) apart. `hover` is the part under
// the pointer, `pressed_label` the row label held down.
void paint_step_grid(const StepGridLayout& layout, const DarbukaEditorState& editor,
                     std::optional<std::uint32_t> playhead, std::optional<GridTarget> hover,
                     std::optional<std::uint8_t> pressed_label, ShapeList& out, ShapeList& numbers);

// An audition pad of `stroke` on `r`: lit while held or flashing after its stroke.
void paint_audition_pad(Rect2 r, std::uint8_t stroke, bool held, bool hovered, float flash, ShapeList& out);

// Plays a stroke asked for by a panel: the engine hit with the editor's shell and heat lamp,
// and its ring on the drum (at (`fallback_x`, 115) before the drum has been painted).
void play_panel_stroke(DarbukaEditorState& editor, CommandSink& sink, std::uint8_t stroke, std::uint8_t velocity,
                       float fallback_x, double now);

// The control row above the grid.
void show_sequencer_controls(DarbukaEditorState& editor, Project& project, CommandSink& sink, double now,
                             const FontLookup& fonts);

// The grid itself, with its clicks: cells toggle hits, labels play (and record while recording).
void show_step_grid(DarbukaEditorState& editor, std::optional<std::uint32_t> playhead, CommandSink& sink,
                    bool recording, float position, Project& project, double now, const FontLookup& fonts,
                    ImFont* mono_font);

}  // namespace lyrabox::ui
