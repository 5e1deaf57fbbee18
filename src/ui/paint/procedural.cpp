/*
 * Computes repeatable patterns from integer hashes: noise blends hashed lattice values, fbm sums
 * noise at several scales, and cells searches hashed points. No state is kept, so equal arguments
 * give equal results.
 */
#include "ui/paint/procedural.h"

namespace lyrabox::ui::texgen {

std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float noise(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = std::int32_t(fx), iy = std::int32_t(fy);
    // Easing the fractions flattens the slope at lattice lines, which hides creases between cells.
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise(x, y, seed + std::uint32_t(o) * 101u);
        // Dividing by the summed weights keeps the range: three octaves weigh 0.5 + 0.25 + 0.125 =
        // 0.875.
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

Cell cells(float x, float y, std::uint32_t seed) {
    const auto ix = std::int32_t(std::floor(x)), iy = std::int32_t(std::floor(y));
    Cell best{1e9f, 0, 0, 0};
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            // Jitter keeps a point 0.15 to 0.85 into its cell; a neighbour's point can still be
            // nearer, hence the 3 x 3 search.
            const float px = float(ix + i) + 0.15f + 0.7f * lattice(ix + i, iy + j, seed);
            const float py = float(iy + j) + 0.15f + 0.7f * lattice(ix + i, iy + j, seed + 7u);
            const float d = std::hypot(x - px, y - py);
            if (d < best.distance) best = {d, lattice(ix + i, iy + j, seed + 13u), x - px, y - py};
        }
    }
    return best;
}

}  // namespace lyrabox::ui::texgen
