/*
 * Builds indexed triangle lists for round solids and boxes, and copies parts into larger meshes.
 * The round builders raise the segment count to at least two, write whole rings of vertices and
 * join them by index arithmetic, so the order in which rings, tips and disc centres are pushed
 * matters. capped_lathe adds discs to what lathe returns and depends on its ring positions.
 */
#include "ui/mesh3d/mesh.h"

#include <algorithm>
#include <cmath>

namespace lyrabox::ui::mesh3d {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Fewer than two segments would leave no ring to join (and none would divide by zero).
std::uint32_t usable_segments(std::uint32_t segments) { return std::max<std::uint32_t>(segments, 2); }

std::uint32_t vertex_count(const Mesh& m) { return static_cast<std::uint32_t>(m.vertices.size()); }

}  // namespace

// The last vertex stops one step short of the full turn, so builders wrap back to vertex 0 instead
// of storing it twice; vertex 3 of 12 lies at a quarter turn. `segments` must not be 0.
float circle_angle(std::uint32_t i, std::uint32_t segments) {
    return (static_cast<float>(i) * kTwoPi) / static_cast<float>(segments);
}

Mesh Mesh::lathe(std::span<const ProfilePoint> profile, std::uint32_t segments) {
    const std::uint32_t n = usable_segments(segments);
    Mesh m;
    m.vertices.reserve(profile.size() * n + 2);
    // Tips are pushed after a ring, so rings are not always n apart and the previous start has to
    // be remembered: radii 0, 1, 1 with n = 4 put the rings at 0, 4 and 9, with the tip at 8.
    std::uint32_t previous_start = 0;
    for (std::size_t k = 0; k < profile.size(); ++k) {
        const ProfilePoint pk = profile[k];
        const std::uint32_t start = vertex_count(m);
        // A point on the axis gets its n vertices too. No triangle uses them, but they still count
        // in the renderer's mean depth.
        for (std::uint32_t i = 0; i < n; ++i) {
            const float theta = circle_angle(i, n);
            m.vertices.push_back({pk.x, pk.radius * std::sin(theta), pk.radius * std::cos(theta)});
        }
        if (k >= 1) {
            const ProfilePoint pp = profile[k - 1];
            const bool was_circle = pp.radius > kPointRadius;
            const bool is_circle = pk.radius > kPointRadius;
            const std::uint32_t p = previous_start;
            const std::uint32_t c = start;
            if (was_circle && is_circle) {
                for (std::uint32_t s = 0; s < n; ++s) {
                    const std::uint32_t s1 = (s + 1) % n;
                    m.triangles.push_back({p + s, p + s1, c + s1});
                    m.triangles.push_back({p + s, c + s1, c + s});
                }
            } else if (is_circle) {  // a cone opening from the previous point's axis
                const std::uint32_t tip = vertex_count(m);
                m.vertices.push_back({pp.x, 0.0f, 0.0f});
                for (std::uint32_t s = 0; s < n; ++s) m.triangles.push_back({tip, c + (s + 1) % n, c + s});
            } else if (was_circle) {  // a cone closing to this point's axis
                const std::uint32_t tip = vertex_count(m);
                m.vertices.push_back({pk.x, 0.0f, 0.0f});
                for (std::uint32_t s = 0; s < n; ++s) m.triangles.push_back({tip, p + s, p + (s + 1) % n});
            }
        }
        previous_start = start;
    }
    return m;
}

Mesh Mesh::capped_lathe(float x0, float x1, float r0, float r1, std::uint32_t segments) {
    const std::uint32_t n = usable_segments(segments);
    const ProfilePoint profile[] = {{x0, r0}, {x1, r1}};
    // lathe pushes a tip only after the second ring, so the rings start at 0 and n whatever the
    // radii are.
    Mesh m = lathe(profile, n);
    if (r0 > kPointRadius) {
        const std::uint32_t centre = vertex_count(m);
        m.vertices.push_back({x0, 0.0f, 0.0f});
        for (std::uint32_t i = 0; i + 1 < n; ++i) m.triangles.push_back({centre, i + 1, i});
        // Closes the disc from the last ring vertex to the first. The two discs run in opposite
        // senses so that both face outwards while x0 < x1.
        m.triangles.push_back({centre, 0, n - 1});
    }
    if (r1 > kPointRadius) {
        const std::uint32_t centre = vertex_count(m);
        m.vertices.push_back({x1, 0.0f, 0.0f});
        for (std::uint32_t i = 0; i + 1 < n; ++i) m.triangles.push_back({centre, n + i, n + i + 1});
        m.triangles.push_back({centre, 2 * n - 1, n});
    }
    return m;
}

Mesh Mesh::frustum(float y0, float y1, float r0, float r1, std::uint32_t segments) {
    const std::uint32_t n = usable_segments(segments);
    Mesh m;
    m.vertices.reserve(2 * n + 2);
    for (const auto& [y, r] : {std::pair{y0, r0}, std::pair{y1, r1}}) {
        for (std::uint32_t i = 0; i < n; ++i) {
            const float theta = circle_angle(i, n);
            m.vertices.push_back({r * std::cos(theta), y, r * std::sin(theta)});
        }
    }
    // Bands are joined even where a radius is 0: that ring then falls together in one point, and
    // one of each segment's two triangles has no area. y0 must lie below y1, or the faces turn
    // inwards.
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t i1 = (i + 1) % n;
        m.triangles.push_back({i, i1, n + i1});
        m.triangles.push_back({i, n + i1, n + i});
    }
    if (r0 > kPointRadius) {
        const std::uint32_t centre = vertex_count(m);
        m.vertices.push_back({0.0f, y0, 0.0f});
        for (std::uint32_t i = 1; i < n; ++i) m.triangles.push_back({centre, i, i - 1});
        m.triangles.push_back({centre, 0, n - 1});
    }
    if (r1 > kPointRadius) {
        const std::uint32_t centre = vertex_count(m);
        m.vertices.push_back({0.0f, y1, 0.0f});
        for (std::uint32_t i = 0; i + 1 < n; ++i) m.triangles.push_back({centre, n + i, n + i + 1});
        m.triangles.push_back({centre, 2 * n - 1, n});
    }
    return m;
}

Mesh Mesh::cuboid(Vec3 lo, Vec3 hi) {
    Mesh m;
    m.vertices = {
        {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
        {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z},
    };
    // Corner k + 4 is corner k moved to hi.z. Neighbouring faces can share corners because the
    // renderer takes its normal from each triangle, not from the vertices.
    m.triangles = {
        {4, 6, 5}, {4, 7, 6},  // z = z1
        {1, 3, 0}, {1, 2, 3},  // z = z0
        {3, 2, 6}, {3, 6, 7},  // y = y1
        {0, 5, 1}, {0, 4, 5},  // y = y0
        {1, 5, 6}, {1, 6, 2},  // x = x1
        {0, 7, 4}, {0, 3, 7},  // x = x0
    };
    return m;
}

void Mesh::append_transformed(const Mesh& other, Vec3 offset, Vec3 scale) {
    // Taken before the new vertices go in: with 24 already present, the part's triangle {0, 1, 2}
    // becomes {24, 25, 26}.
    const std::uint32_t base = vertex_count(*this);
    vertices.reserve(vertices.size() + other.vertices.size());
    for (const Vec3& v : other.vertices)
        vertices.push_back({v.x * scale.x + offset.x, v.y * scale.y + offset.y, v.z * scale.z + offset.z});
    triangles.reserve(triangles.size() + other.triangles.size());
    for (const Triangle& t : other.triangles) triangles.push_back({t.a + base, t.b + base, t.c + base});
}

bool Mesh::indices_valid() const {
    const std::size_t n = vertices.size();
    return std::all_of(triangles.begin(), triangles.end(),
                       [n](const Triangle& t) { return t.a < n && t.b < n && t.c < n; });
}

}  // namespace lyrabox::ui::mesh3d
