/*
 * Builds metal parts from layers of painter calls: usually a soft shadow, then a body shaded by
 * position, then rims, holes or pointers. The order matters because each layer is blended over the
 * last. The two shading functions may return channels above 255, which the painter clamps when it
 * blends.
 */
#include "ui/winds/picture_parts.h"

#include <algorithm>
#include <cmath>

namespace lyrabox::ui::winds {

Colour cylinder_shade(Colour base, float t) {
    t = std::clamp(t, -1.0f, 1.0f);
    // t and nz form the surface's unit normal, seen from the side.
    const float nz = std::sqrt(std::max(0.0f, 1.0f - t * t));
    // The dot product with the light direction. y grows downwards, so the negative factor lights
    // the upper side, with the peak near t = -0.55.
    const float d = std::max(0.0f, -0.55f * t + 0.83f * nz);
    // The high power keeps the highlight narrow: a d of 0.9 already falls to about 0.02.
    const float shine = std::pow(d, 36.0f);
    const float band = std::exp(-((t - 0.35f) * (t - 0.35f)) / 0.02f);  // the room's dark floor reflected
    Colour c = scale(base, 0.22f + 0.8f * d - 0.35f * band);
    return add(c, 230.0f * shine);
}

Colour dome_shade(Colour base, float u, float v) {
    // Soft-edge pixels can lie just outside the radius; the cap keeps the square root from going
    // negative.
    const float r2 = std::min(u * u + v * v, 1.0f);
    const float nz = std::sqrt(1.0f - r2);
    const float d = std::max(0.0f, -0.35f * u - 0.5f * v + 0.79f * nz);
    return add(scale(base, 0.25f + 0.75f * d), 200.0f * std::pow(d, 30.0f));
}

void paint_tube(PicturePainter& p, float x0, float x1, float cy, float r, Colour base) {
    p.paint({x0, cy - r - 1, x1, cy + r + 1},
            [&](Point2 q) { return coverage(std::max({x0 - q.x, q.x - x1, std::fabs(q.y - cy) - r})); },
            [&](Point2 q) { return cylinder_shade(base, (q.y - cy) / r); });
}

void paint_key_cup(PicturePainter& p, Point2 c, float r, bool open_hole, Colour metal) {
    // The shadow sits slightly low and goes first, so the cup hides all but its rim.
    p.glow({c.x, c.y + r * 0.35f}, r * 1.5f, {0, 0, 0, 0.55f});
    p.paint({c.x - r - 1, c.y - r - 1, c.x + r + 1, c.y + r + 1},
            [&](Point2 q) { return coverage(sd_circle(q, c, r)); },
            [&](Point2 q) { return dome_shade(metal, (q.x - c.x) / r, (q.y - c.y) / r); });
    p.stroke_circle(c, r * 0.98f, std::max(1.0f, r * 0.06f), {235, 240, 248, 0.7f});
    if (open_hole) {
        p.fill_circle(c, r * 0.34f, {20, 22, 28, 1});
        p.stroke_circle(c, r * 0.36f, std::max(1.0f, r * 0.08f), {150, 158, 172, 1});
    }
}

void paint_knob(PicturePainter& p, Point2 c, float r, float turn, float k, Colour pointer, Colour engrave) {
    p.glow({c.x, c.y + r * 0.25f}, r * 1.45f, {0, 0, 0, 0.6f});
    p.fill_circle(c, r * 1.08f, {12, 14, 18, 1});
    p.paint({c.x - r - 1, c.y - r - 1, c.x + r + 1, c.y + r + 1},
            [&](Point2 q) { return coverage(sd_circle(q, c, r)); },
            [&](Point2 q) {
                Colour d = dome_shade({70, 76, 88, 1}, (q.x - c.x) / r, (q.y - c.y) / r);
                // Knurled skirt.
                const float a = std::atan2(q.y - c.y, q.x - c.x);
                const float rr = std::hypot(q.x - c.x, q.y - c.y) / r;
                // The absolute sine makes 48 ridges per turn, each dimming the outer skirt to
                // between 0.8 and 1.
                if (rr > 0.78f) d = scale(d, 0.8f + 0.2f * std::fabs(std::sin(a * 24.0f)));
                return d;
            });
    p.fill_circle(c, r * 0.62f, {40, 44, 52, 1});
    p.stroke_circle(c, r * 0.62f, 2.0f * k, {120, 128, 142, 0.8f});
    // Angles run clockwise on screen. Turn 0 points to the lower left at 135 degrees, 0.5 straight
    // up at 270 and 1 to the lower right at 405.
    const float a = 3.1415927f * (0.75f + 1.5f * turn);
    p.line({c.x + std::cos(a) * r * 0.18f, c.y + std::sin(a) * r * 0.18f},
           {c.x + std::cos(a) * r * 0.56f, c.y + std::sin(a) * r * 0.56f}, 7.0f * k, pointer);
    // Scale ticks around the knob.
    for (int i = 0; i <= 10; ++i) {
        // Ten steps of 0.15 cover the pointer's 1.5 sweep, so tick i marks turn i / 10. Ticks 0, 5
        // and 10 are longer.
        const float t = 3.1415927f * (0.75f + 0.15f * float(i));
        p.line({c.x + std::cos(t) * r * 1.22f, c.y + std::sin(t) * r * 1.22f},
               {c.x + std::cos(t) * r * (i % 5 == 0 ? 1.38f : 1.31f), c.y + std::sin(t) * r * (i % 5 == 0 ? 1.38f : 1.31f)},
               3.0f * k, engrave);
    }
}

void paint_screw(PicturePainter& p, Point2 c, float r) {
    p.glow({c.x, c.y + r * 0.3f}, r * 1.6f, {0, 0, 0, 0.5f});
    p.paint({c.x - r - 1, c.y - r - 1, c.x + r + 1, c.y + r + 1},
            [&](Point2 q) { return coverage(sd_circle(q, c, r)); },
            [&](Point2 q) { return dome_shade({150, 156, 168, 1}, (q.x - c.x) / r, (q.y - c.y) / r); });
    // The slot is drawn last, rising to the right across the dome.
    p.line({c.x - r * 0.6f, c.y + r * 0.25f}, {c.x + r * 0.6f, c.y - r * 0.25f}, r * 0.22f, {40, 42, 48, 1});
}

}  // namespace lyrabox::ui::winds
