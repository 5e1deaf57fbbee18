// The parts every studio model shares (knob, fader, pads, key blocks) and the patch cables.
#include <algorithm>
#include <cmath>

#include "ui/mesh3d/studio_models.h"

namespace lyrabox::ui::mesh3d {

namespace {

constexpr float kPi = 3.14159265f;

Vec3 plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 times(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A vector of length zero is returned as it is, which avoids a division by zero.
Vec3 normalised(Vec3 a) {
    const float l = length(a);
    return l > 0.0f ? times(a, 1.0f / l) : a;
}

void add_moved(std::vector<ColoredMesh>& out, const Mesh& part, Vec3 p, Rgba colour) {
    ColoredMesh& m = out.emplace_back();
    m.mesh.append_transformed(part, p, {1.0f, 1.0f, 1.0f});
    m.colour = colour;
}

void add_box(std::vector<ColoredMesh>& out, Vec3 lo, Vec3 hi, Rgba colour) {
    out.push_back({Mesh::cuboid(lo, hi), colour});
}

}  // namespace

Rgba scaled(Rgba c, float s) {
    const auto channel = [s](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * s, 0.0f, 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), 255};
}

// Maps the first parameter to -2.4..2.4 radians, with 0.5 at angle 0. Without parameters the knob
// rests at that middle too.
float knob_angle(std::span<const float> params) {
    if (params.empty()) return 0.0f;
    return std::clamp(params[0], 0.0f, 1.0f) * 4.8f - 2.4f;
}

// Reads the second parameter; a list too short to hold one puts the fader in the middle.
float fader_value(std::span<const float> params) {
    if (params.size() < 2) return 0.5f;
    return std::clamp(params[1], 0.0f, 1.0f);
}

// Skirt, shaft and cap are stacked along y and share their end heights, 0.18h and 0.88h, so no gap
// shows between them.
void add_knob(std::vector<ColoredMesh>& out, Vec3 p, float r, float h, float angle, Rgba body, Rgba pointer) {
    add_moved(out, Mesh::frustum(-0.05f * h, 0.18f * h, 1.14f * r, 1.14f * r, 14), p, body);  // skirt
    add_moved(out, Mesh::frustum(0.18f * h, 0.88f * h, r, 0.94f * r, 16), p, kDark);          // shaft
    add_moved(out, Mesh::frustum(0.88f * h, h, 0.94f * r, 0.84f * r, 14), p, body);           // cap
    // Angle 0 points along +x. The pointer's underside lies at 1.01h - 0.01h = h, right on top of
    // the cap.
    const Vec3 tip = plus(p, {std::cos(angle) * 0.55f * r, 1.01f * h, std::sin(angle) * 0.55f * r});
    add_moved(out, Mesh::frustum(-0.01f * h, 0.04f * h, 0.14f * r, 0.14f * r, 6), tip, pointer);
}

void add_fader(std::vector<ColoredMesh>& out, Vec3 p, float l, float w, float value, Rgba cap, Rgba line) {
    add_box(out, {p.x - l / 2, p.y - 1.2f, p.z - w / 2}, {p.x + l / 2, p.y + 1.2f, p.z + w / 2}, kDark);
    // The cap's centre travels from -0.42l to 0.42l around p.x. With its half width of 0.065l it
    // reaches 0.485l and so stays on the track.
    const float c = p.x - 0.42f * l + std::clamp(value, 0.0f, 1.0f) * 0.84f * l;
    add_box(out, {c - 0.065f * l, p.y + 1.0f, p.z - 1.05f * w}, {c + 0.065f * l, p.y + 7.5f, p.z + 1.05f * w}, cap);
    add_box(out, {c - 1.0f, p.y + 7.6f, p.z - 0.945f * w}, {c + 1.0f, p.y + 8.2f, p.z + 0.945f * w}, line);
}

// The top part starts at 0.2h, inside the base that ends at 0.45h, so the two overlap instead of
// leaving a seam. An unlit pad keeps its colour at 0.45 brightness.
void add_pad(std::vector<ColoredMesh>& out, Vec3 p, float r, float h, bool lit, Rgba base, Rgba top) {
    add_moved(out, Mesh::frustum(0.0f, 0.45f * h, 1.2f * r, 1.2f * r, 10), p, base);
    add_moved(out, Mesh::frustum(0.2f * h, h, r, r, 10), p, lit ? top : scaled(top, 0.45f));
}

void add_key_block(std::vector<ColoredMesh>& out, Vec3 p, float w, float d, float h, Rgba cap, Rgba rim,
                   bool lit) {
    add_box(out, {p.x - 0.54f * w, p.y, p.z - 0.54f * d}, {p.x + 0.54f * w, p.y + 0.35f * h, p.z + 0.54f * d},
            lit ? rim : kDark);
    add_box(out, {p.x - 0.5f * w, p.y + 0.3f * h, p.z - 0.5f * d}, {p.x + 0.5f * w, p.y + h, p.z + 0.5f * d},
            lit ? cap : scaled(cap, 0.65f));
}

// Fourteen points make 13 equal steps from jack to jack. The sag follows half a sine, zero at both
// ends and deepest in the middle, and grows with the level; the phase keeps cables from swaying in
// step.
std::array<Vec3, 14> cable_path(const CableShape& cable, float u, float level, float t) {
    std::array<Vec3, 14> path;
    const Vec3 a = cable.from, b = cable.to;
    for (std::size_t s = 0; s < path.size(); ++s) {
        const float q = static_cast<float>(s) / 13.0f;
        const float sag = std::sin(kPi * q) * (3.0f * level + 0.75f * u);
        const float wave = std::sin(6.0f * q + 8.5f * t + cable.phase) * (0.08f * u + 0.12f * u * level);
        path[s] = {a.x * (1 - q) + b.x * q, a.y * (1 - q) + b.y * q - sag + wave,
                   a.z * (1 - q) + b.z * q + std::cos(4.5f * q + 6.5f * t + cable.phase) * 0.06f * u};
    }
    return path;
}

// Puts a ring of six vertices around each path point and joins neighbouring rings with two
// triangles per side: 84 vertices and 156 triangles. The ends stay open.
Mesh cable_tube(std::span<const Vec3, 14> path, float u) {
    constexpr std::uint32_t kSides = 6;
    const float radius = 0.055f * u;
    Mesh m;
    m.vertices.reserve(path.size() * kSides);
    for (std::size_t s = 0; s < path.size(); ++s) {
        // The direction comes from the points on either side; the first and last point use
        // themselves for the missing neighbour.
        const Vec3 diff = minus(path[std::min(s + 1, path.size() - 1)], path[s == 0 ? 0 : s - 1]);
        Vec3 tangent{0.0f, 1.0f, 0.0f};
        if (length(diff) > 1e-6f) tangent = normalised(diff);
        // A cross product with a nearly parallel vector shrinks towards zero, so steep stretches
        // measure against z instead. This also covers the vertical fallback tangent above.
        const Vec3 up = std::abs(tangent.y) > 0.92f ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{0.0f, 1.0f, 0.0f};
        const Vec3 side_u = normalised(cross(tangent, up));
        const Vec3 side_v = normalised(cross(tangent, side_u));
        for (std::uint32_t k = 0; k < kSides; ++k) {
            const float angle = static_cast<float>(k) * (kPi / 3.0f);
            m.vertices.push_back(
                plus(path[s], times(plus(times(side_u, std::cos(angle)), times(side_v, std::sin(angle))), radius)));
        }
    }
    // The rings run the other way round than a lathe's, so each triangle's corners are taken in the
    // order that keeps the outside facing out.
    for (std::uint32_t s = 1; s < path.size(); ++s) {
        const std::uint32_t p = kSides * (s - 1), c = kSides * s;
        for (std::uint32_t k = 0; k < kSides; ++k) {
            // Wraps side 5 back to side 0, which closes the tube all round.
            const std::uint32_t k1 = (k + 1) % kSides;
            m.triangles.push_back({p + k, c + k1, p + k1});
            m.triangles.push_back({p + k, c + k, c + k1});
        }
    }
    return m;
}

// Takes the fraction of a running phase as the position along the path. With phase 0 and t = 0.25,
// v is 0.45 and u about 5.85, so the bead lies 85% of the way from point 5 to point 6.
Vec3 cable_bead(std::span<const Vec3, 14> path, float phase, float t) {
    const float v = 0.4f * phase + 1.8f * t;
    float u = (v - std::trunc(v)) * 12.99f;
    if (!(u > 0.0f)) u = 0.0f;  // negative (or not a number) starts at the from-jack
    // Index 12 is the last that still has a successor among the 14 points; the factor 12.99 keeps
    // u below 13 for the same reason.
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(std::floor(u)), 12);
    const float e = u - std::trunc(u);
    return plus(times(path[i], 1.0f - e), times(path[i + 1], e));
}

}  // namespace lyrabox::ui::mesh3d
