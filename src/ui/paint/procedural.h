// Building blocks of the pictures our code paints pixel by pixel (drum shells, faceplates):
// colour arithmetic, hashed lattice noise, fractal noise, jittered cells, and a per-pixel painter.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/image.h"

namespace lyrabox::ui::texgen {

// A colour with channels on 0..255 as floats, so shading can overshoot before it is stored.
struct Colour {
    float r = 0, g = 0, b = 0;
};
inline Colour mix(Colour a, Colour b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Colour scale(Colour a, float k) { return {a.r * k, a.g * k, a.b * k}; }

inline float smooth(float x) { return x * x * (3.0f - 2.0f * x); }
inline float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// 1 within `half_width` of `centre`, 0 outside, with a soft edge of `soft`.
inline float band(float v, float centre, float half_width, float soft = 0.004f) {
    return clamp01((half_width - std::fabs(v - centre)) / soft + 0.5f);
}

std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed);
// A random value 0..1 at a lattice point.
inline float lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) { return float(hash(x, y, seed) & 0xffffu) / 65535.0f; }

// Smooth value noise, 0..1, one lattice cell per unit.
float noise(float x, float y, std::uint32_t seed);
// Octaves of value noise, each twice as fine and half as strong, normalised to 0..1.
float fbm(float x, float y, std::uint32_t seed, int octaves = 3);

// Distance to the nearest of the jittered cell points, and that point's random value.
struct Cell {
    float distance;
    float value;
    float dx, dy;  // from the point to (x, y)
};
Cell cells(float x, float y, std::uint32_t seed);

inline std::uint8_t to_byte(float v) { return std::uint8_t(std::clamp(v, 0.0f, 255.0f)); }

// A size x size (or width x height) opaque picture whose pixel at (u, v), each 0..1 at the
// pixel's centre, is shade(u, v).
template <class Shade>
platform::RgbaImage paint(int width, int height, Shade shade) {
    platform::RgbaImage img;
    img.width = std::max(width, 1);
    img.height = std::max(height, 1);
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height) * 4);
    for (int y = 0; y < img.height; ++y) {
        const float v = (float(y) + 0.5f) / float(img.height);
        for (int x = 0; x < img.width; ++x) {
            const float u = (float(x) + 0.5f) / float(img.width);
            const Colour c = shade(u, v);
            std::uint8_t* o = &img.pixels[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
            o[0] = to_byte(c.r);
            o[1] = to_byte(c.g);
            o[2] = to_byte(c.b);
            o[3] = 255;
        }
    }
    return img;
}
template <class Shade>
platform::RgbaImage paint(int size, Shade shade) {
    return paint(size, size, shade);
}

}  // namespace lyrabox::ui::texgen
