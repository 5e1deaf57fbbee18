// The performance strip below a studio's 3D view: a gain knob, a channel fader, MUTE / SOLO /
// BYPASS and a bank of pads that play the studio while they are held.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/studio/studio_panel_state.h"
#include "ui/studio/studio_tables.h"

struct ImFont;

namespace lyrabox::ui {

inline constexpr std::uint8_t kPadVelocity = 115;

// One frame's knob drag (right and up raise the gain), clamped to 0..1.5.
float knob_drag(float gain, float dx, float dy);
// One frame's fader drag (up raises it), clamped to 0..1.
float fader_drag(float fader, float dy);

// MUTE as shown: the gain is below 0.001.
bool strip_muted(float gain);
// A click on MUTE: unmuting restores the kind's default gain, muting sets 0; sends the gain.
void toggle_mute(StudioState& state, CommandSink& sink, StudioKind kind);

// The bank's layout: eight pads in two rows of four (62 x 28), otherwise one row, 48 high and
// 60 wide for six pads, 78 for four.
struct PadGrid {
    int per_row = 4;
    int rows = 1;
    float width = 78.0f;
    float height = 48.0f;
};
PadGrid pad_grid(std::size_t pads);
// The pads' rectangles from `origin` (the top-left of the first row).
std::vector<Rect2> pad_rects(std::size_t pads, Point2 origin);
// The pad under a held primary button (edges count), the last one when several hold the point.
std::optional<std::size_t> pressed_pad(std::span<const Rect2> rects, std::optional<Point2> pointer, bool primary_down);

// One frame of the pads: `pressed` the note of this frame's pressed pad. Sliding onto another pad
// ends the old note and starts the new one; letting go ends only a note the pads started.
void pads_play(StudioState& state, CommandSink& sink, StudioKind kind, std::optional<std::uint8_t> pressed,
               bool primary_down, double now);

// The painted parts, for tests and the strip.
void knob_shapes(Point2 area_top_left, float gain, const StudioSkin& skin, ShapeList& out, ShapeList& mono);
void fader_shapes(Point2 area_top_left, float fader, const StudioSkin& skin, ShapeList& out, ShapeList& mono);
void pad_shapes(std::span<const PerformancePad> pads, std::span<const Rect2> rects, const StudioState& state,
                std::optional<std::size_t> pressed, std::optional<Point2> pointer, ShapeList& out, ShapeList& mono);

// The strip's frame fill: skin colour 1 at 40 %.
Rgba strip_frame_fill(const StudioSkin& skin);

void show_performance_strip(StudioState& state, CommandSink& sink, StudioKind kind, const StudioSkin& skin,
                            double now, const FontLookup& fonts, ImFont* mono);

}  // namespace lyrabox::ui
