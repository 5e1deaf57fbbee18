// The studio's two-bar pattern on a grid of sixteenths (keys 96 down to 24), and the octave row
// above the keyboard strip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/patterns.h"
#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/studio/studio_panel_state.h"

namespace lyrabox::ui {

inline constexpr int kGridSteps = 32;
inline constexpr std::uint32_t kStepTicks = 120;
inline constexpr int kGridTopKey = 96, kGridBottomKey = 24;
inline constexpr int kGridRows = kGridTopKey - kGridBottomKey + 1;  // 73
inline constexpr float kGridRowHeight = 13.0f;
inline constexpr float kGridKeyColumn = 92.0f;
inline constexpr float kGridViewHeight = 250.0f;

struct GridGeometry {
    Rect2 area;          // key column and grid, 949 high
    float grid_left = 0.0f;
    float grid_right = 0.0f;
    float step_width = 0.0f;
};

// max(available - 92 - 12, 320).
float grid_width_for(float available);
GridGeometry grid_geometry(Point2 top_left, float available);

struct GridCell {
    std::uint8_t key = 0;
    std::uint32_t start = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};
// The cell under `p`: inside the grid part (edges included), rows 0..72, steps clamped to 0..31.
std::optional<GridCell> grid_cell_at(const GridGeometry& g, Point2 p);

// "C4 · 261.6 Hz": the note name, its octave (60 is C4) and its frequency.
std::string grid_key_label(std::uint8_t key);

enum class GridEdit : std::uint8_t {
    Erase,   // secondary button: the note starting exactly at the cell
    Toggle,  // a press: a covering note goes, else a note is added
    Add,     // a later drag frame: a note is added where none covers the cell
};
// Applies one edit; returns whether the pattern changed. Removing sends StudioNoteOff.
bool edit_pattern(std::vector<Note>& notes, std::uint64_t& next_id, GridCell cell, GridEdit edit, CommandSink& sink,
                  StudioKind kind);
// "Clear": a note-off per note (duplicates included), then an empty pattern; ids carry on.
void clear_pattern(std::vector<Note>& notes, CommandSink& sink, StudioKind kind);

// The grid's painting; rows outside [visible_top, visible_bottom] are left out.
void grid_shapes(const GridGeometry& g, const std::vector<Note>& notes, Rgba accent, std::uint32_t tick,
                 float visible_top, float visible_bottom, ShapeList& out);

// The Note Editor section: header row, then the grid in its scroll area.
void show_note_editor_section(StudioState& state, CommandSink& sink, StudioKind kind, Rgba accent,
                              std::uint32_t tick, const FontLookup& fonts);

// "Keyboard: C3": the note the keyboard strip starts on at this octave shift.
std::string keyboard_octave_label(std::int8_t octave);
// "◄ Oct", "Keyboard: C{}", "Oct ►": the keyboard strip's octave shift, -2..+2.
void show_octave_row(StudioState& state);

}  // namespace lyrabox::ui
