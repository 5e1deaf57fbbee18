// The playable keyboard at the foot of every studio workspace: two octaves and a third from the C
// the octave shift names, played by pressing, holding and sliding over the keys.
#pragma once

#include <cstdint>
#include <optional>

#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/studio/studio_panel_state.h"

namespace lyrabox::ui {

inline constexpr float kStripHeight = 64.0f;
inline constexpr float kBlackKeyDepth = 38.4f;  // 0.6 of the strip's height

// The strip's geometry for one frame.
struct StripLayout {
    Rect2 rect;
    std::uint8_t base = 48;  // the lowest key, a C
    float white_width = 0.0f;
};

// Base key 48 + 12 x octave: C1 .. C5 for -2 .. +2.
std::uint8_t strip_base_key(std::int8_t octave);
StripLayout strip_layout(Rect2 rect, std::int8_t octave);
// Semitones 1, 3, 6, 8 and 10 of an octave are black keys.
bool is_black_semitone(int semitone);
// The key under `p`: the black keys win in the upper 0.6 of the strip; beyond either end the
// lowest or highest white key.
std::uint8_t strip_key_at(const StripLayout& layout, Point2 p);
// Where a key of the strip is drawn (the black key rectangle for black keys).
Rect2 strip_key_rect(const StripLayout& layout, std::uint8_t key);

// Paints the keys, lighting the one the studio holds from a pad or the strip.
void strip_shapes(const StripLayout& layout, const StudioState& state, ShapeList& out);

// One frame of playing. `held`: the primary button went down on the strip and is still down;
// `pointer`: where it is, when known. A key under the pointer that differs from the held note
// ends that note and starts the new one; letting go ends only a note the strip itself started.
void strip_play(StudioState& state, CommandSink& sink, StudioKind kind, const StripLayout& layout, bool held,
                std::optional<Point2> pointer, double now);

// The slow fall of the activity level once nothing was played for 0.4 s (dt capped at 0.1 s).
void idle_decay(StudioState& state, double now, float dt);

// The strip as an ImGui item across the available width, then the idle decay.
void show_keyboard_strip(StudioState& state, CommandSink& sink, StudioKind kind, double now, float dt,
                         const FontLookup& fonts);

}  // namespace lyrabox::ui
