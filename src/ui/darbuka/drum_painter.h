// The goblet drum seen from slightly above: a lit lathe body of the chosen family (textured or
// flat-shaded), foot, rim, lugs and head, the five stroke zones with their labels and the rings
// that recent strokes leave. Painted afresh every frame into a shape list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/darbuka/darbuka_editor_state.h"
#include "ui/paint/shapes.h"

namespace lyrabox::ui {

inline constexpr float kDrumCanvasHeight = 310.0f;
inline constexpr float kDrumCanvasMinWidth = 400.0f;

// Body radius at the fraction t (0 top, 1 foot) of the body's height.
float drum_body_radius(float t);

// Vertical head offset `seconds` after a stroke of shake `amount`; 0 from 0.4 s on.
float drum_shake_offset(double seconds, float amount);

// One frame of ageing: rings grow and fade, and go once faded or full-grown.
void age_ripples(std::vector<HitRipple>& ripples);

// Whether `p` lies in the zone of `stroke` on a head centred at `head`.
bool in_stroke_zone(std::uint8_t stroke, Point2 p, Point2 head);

// How far `p` lies from the head's centre, in head radii (1 on the rim).
float head_distance(Point2 p, Point2 head);

// The stroke a press at `p` plays on a head centred at `head`, which is also the zone that lights
// and the stroke the tooltip names: the topmost zone drawn under `p` (Slap over Doum where they
// overlap); elsewhere on the head the stroke of its part (the middle Doum, just below the centre
// Slap, the right side Tek, the left Ka, above the middle Roll). kNoStroke off the head; a little
// past its rim still counts.
std::uint8_t zone_at(Point2 p, Point2 head);

// The lit colour of body quad (`ring` 0..21 from the rim, `segment` 0..19 from the left) of a body
// whose top centre is `top` and height `height`: the family's material when flat, a grey that
// tints the shell picture when `textured`.
Rgba drum_body_quad_colour(DarbukaType type, float heat_lamp, bool textured, int ring, int segment, Point2 top,
                           float height);

// The tooltip over a lit zone: "Click or press hotkey to play " and the stroke's name.
std::string drum_tooltip_text(std::uint8_t stroke);

// The picture slots of the shell and the head of a family.
DrumTexture shell_texture_slot(DarbukaType t);
DrumTexture head_texture_slot(DarbukaType t);

// Ages the rings, paints the drum on `canvas` into `out`, sets `hover_stroke` from the pointer
// and remembers where the head rests. Returns the head centre (with its shake).
Point2 paint_darbuka_drum(DarbukaEditorState& editor, Rect2 canvas, ShapeList& out, std::optional<Point2> pointer,
                          double now);

}  // namespace lyrabox::ui
