// Signed distances (in pixels, negative inside) and a lattice hash, shared by the software
// painters that make our own pictures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/paint/geometry.h"

namespace lyrabox::ui {

inline float sd_round_rect(Point2 p, Rect2 r, float radius) {
    const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
    const float hx = r.width() * 0.5f - radius, hy = r.height() * 0.5f - radius;
    const float qx = std::fabs(p.x - cx) - hx, qy = std::fabs(p.y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

inline float sd_circle(Point2 p, Point2 c, float radius) { return std::hypot(p.x - c.x, p.y - c.y) - radius; }

// The distance to the segment from a to b (not signed).
inline float sd_segment(Point2 p, Point2 a, Point2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Coverage of a pixel at signed distance d: a one-pixel soft edge.
inline float edge_coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// A repeatable hash of a pixel position, for grain and brushed streaks.
inline std::uint32_t grain_hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return h;
}

}  // namespace lyrabox::ui
