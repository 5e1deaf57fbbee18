// The piano-roll grid: its geometry, one frame of its input (wheel, pan, playhead follow, key
// column audition, ruler seek, eraser, note gestures) as a function of the state and the pointer,
// and what it paints as a shape list. No GUI-toolkit calls here: the view gathers the input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/patterns.h"
#include "project/project.h"
#include "sequencer/command_sink.h"
#include "sequencer/sequencer.h"
#include "ui/paint/shapes.h"
#include "ui/piano_roll/note_editor_state.h"
#include "ui/widgets/pointer_units.h"

namespace lyrabox::ui {

inline constexpr float kKeyColumnWidth = 54.0f;
inline constexpr float kRulerHeight = 24.0f;
inline constexpr float kResizeGrip = 9.0f;        // a press this close to a note's right end resizes it
inline constexpr float kMinNoteWidth = 6.0f;      // px: the narrowest a note is drawn and hit
inline constexpr std::uint32_t kTicksPerBar = 1920;
inline constexpr std::uint32_t kTicksPerBeat = 480;

// Where the grid lies this frame, from the rectangle it was given and the scroll and zoom.
struct GridGeometry {
    Rect2 frame;         // the whole grid: key column, ruler and note area
    float x0 = 0.0f;     // left of the note area
    float y0 = 0.0f;     // top of the note area
    float scroll_x = 0.0f, scroll_y = 0.0f, px_per_tick = 0.12f, row_height = 16.0f;
    std::uint8_t lowest_key = 21, highest_key = 108;

    Rect2 note_area() const { return {x0, y0, frame.x1, frame.y1}; }
    Rect2 key_column() const { return {frame.x0, y0, x0, frame.y1}; }
    Rect2 ruler() const { return {x0, frame.y0, frame.x1, y0}; }
    float tick_x(double tick) const { return float(tick * double(px_per_tick)) + x0 - scroll_x; }
    float row_top(int key) const { return float(int(highest_key) - key) * row_height + y0 - scroll_y; }
    float max_scroll_y() const;
    // The key row under y (clamped to the shown keys) and the tick under x (>= 0, saturating).
    std::uint8_t key_at(float y) const;
    std::uint32_t tick_at(float x) const;
    // A note's body: its row inset 1 px, from its start over max(length in px, 6).
    Rect2 note_body(const Note& n) const;
};

GridGeometry grid_geometry(Rect2 frame, const NoteEditorState& state);

// Largest vertical scroll for a row height and a note area height.
float max_scroll_y(const NoteEditorState& state, float row_height, float area_height);

// Input of one frame, read by the view from the GUI toolkit. The buttons count only when their
// press began on the grid, so a drag that started on another control never edits notes.
struct GridInput {
    std::optional<Point2> pointer;
    bool hovered = false;          // the pointer is over the grid and nothing covers it
    bool primary_down = false;
    bool primary_pressed = false;  // went down this frame
    bool secondary_down = false;
    bool middle_down = false;
    float wheel = 0.0f;            // vertical scroll in points (notches x kWheelPointsPerNotch)
    bool ctrl = false, shift = false, alt = false;
    bool delete_pressed = false;   // Delete or Backspace, with no text field focused
    bool escape_pressed = false;
};

enum class GridCursor : std::uint8_t { Default, Grab, ResizeH, Crosshair };

// What the frame found, for painting it.
struct GridFrame {
    GridCursor cursor = GridCursor::Default;
    std::optional<std::uint64_t> hovered_note;
    std::optional<Rect2> selection_rect;
};

// One frame of the grid's input, in the grid's fixed order. Edits only the working clip (setting
// `modified`), the editor state and the transport's playhead; sounds go out through `sink`.
GridFrame run_grid(NoteEditorState& state, Sequencer& sequencer, Project& project, CommandSink& sink, Rect2 frame,
                   const GridInput& input);

// The grid as shapes: frame, key column, ruler, rows and bar lines, notes, selection, playhead.
void paint_grid(ShapeList& out, const NoteEditorState& state, const Sequencer& sequencer, Rect2 frame,
                const GridFrame& found, const ViewFonts& fonts);

// ---- Pure helpers, shared with the toolbar and the tests. ----

// Halves away from zero.
std::int64_t round_nearest(double v);
bool is_black_key(std::uint8_t key);
// "C#" for 61; "C4" for 60.
const char* pitch_class_name(std::uint8_t key);
std::string key_label(std::uint8_t key);
// Fill of a note: cool blue-green when quiet, warm orange when loud, pale yellow when selected.
Rgba note_fill(const Note& note);
// The clip end the ruler counts bars to: the last note end, 7680 without notes.
std::uint32_t grid_clip_end(const std::vector<Note>& notes);
// Bars the ruler marks: max(clip end, 30720) / 1920 + 4.
std::uint32_t ruler_bar_count(const std::vector<Note>& notes);
// Every how many bars a label fits when bars are `bar_px` apart and a label is `label_px` wide.
std::uint32_t ruler_label_step(float bar_px, float label_px);

// Note gestures on the clip, each the whole computation of one frame of the gesture. The grid
// step `grid` is the snap (1 while Alt is held), `min_length` the shortest note it leaves.
void draw_note_length(Note& note, std::uint32_t start, std::uint32_t tick, std::uint32_t grid, std::uint32_t min_length);
std::uint32_t resized_length(std::uint32_t length_at_press, float dx_px, float px_per_tick, std::uint32_t grid,
                             std::uint32_t min_length);
// The nearest grid line to the start at the press plus the travel, not before 0; a travel of less
// than half a step moves nothing.
std::uint32_t moved_start(std::uint32_t start_at_press, float dx_px, float px_per_tick, std::uint32_t grid);
std::uint8_t moved_key(std::uint8_t key_at_press, float dy_px, float row_height, std::uint8_t lowest,
                       std::uint8_t highest);
// Moves every selected note of `notes` from where `before` had it, by the anchor's step, kept
// together: the step is narrowed so no note starts before 0 or leaves the shown keys.
void move_selection(std::vector<Note>& notes, const std::vector<Note>& before, std::int64_t tick_step, int key_step,
                    std::uint8_t lowest, std::uint8_t highest);
// Removes the notes whose body contains `p`; returns how many.
std::size_t erase_notes_at(std::vector<Note>& notes, const GridGeometry& g, Point2 p);
// Marks as selected exactly the shown notes whose body meets `r`.
void select_in_rect(std::vector<Note>& notes, const GridGeometry& g, Rect2 r);

}  // namespace lyrabox::ui
