// The expanding rings the wind editors leave wherever a note starts: the editor that starts a note
// appends one, its 3D view grows, fades and draws them.
#pragma once

#include <vector>

#include "ui/paint/shapes.h"

namespace lyrabox::ui::winds {

struct KeyRipple {
    Point2 center;       // screen points
    Rgba color;
    float radius = 8.0f;  // points
    float life = 1.0f;    // 1 when made, gone at 0
    friend bool operator==(const KeyRipple&, const KeyRipple&) = default;
};

inline constexpr float kRippleGrowth = 75.0f;  // points per second
inline constexpr float kRippleFade = 1.8f;     // life per second

inline KeyRipple new_ripple(Point2 at, Rgba color) { return {at, color, 8.0f, 1.0f}; }

// Grows and fades every ripple by `dt` seconds and drops those whose life has run out, keeping the
// order of the others.
void age_ripples(std::vector<KeyRipple>& ripples, float dt);

// How a view draws its rings: the outline width at full life (thinner as they fade when
// `width_fades`) and the alpha at full life; the colour dims with the life.
struct RippleLook {
    float width = 2.0f;
    bool width_fades = false;
    float alpha = 255.0f;
};

// One CircleOutline per ripple, tagged "ripple".
void append_ripple_shapes(ShapeList& list, const std::vector<KeyRipple>& ripples, RippleLook look);

}  // namespace lyrabox::ui::winds
