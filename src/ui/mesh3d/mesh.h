// Flat triangle meshes for the 3D device and instrument views, built from four primitives: a
// lathe (surface of revolution about the x axis), a capped lathe, a frustum about the y axis and a
// cuboid. Parts are built at the origin and placed with append_transformed.
//
// Model frame: x to the right, y up, z away from the viewer. A triangle is seen from the side on
// which a, b, c run counter-clockwise (x right, y up): (b - a) x (c - a) points into the solid.
// Every builder keeps each index below the vertex count.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lyrabox::ui::mesh3d {

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Triangle {
    std::uint32_t a = 0, b = 0, c = 0;
    friend bool operator==(const Triangle&, const Triangle&) = default;
};

// One point of a lathe profile: position along x and the radius there.
struct ProfilePoint {
    float x = 0.0f;
    float radius = 0.0f;
};

// A radius counts as a circle only above this; smaller circles are points on the axis.
inline constexpr float kPointRadius = 1e-4f;

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Triangle> triangles;

    // A circle of `segments` vertices per profile point, joined by bands of two triangles per
    // segment where both radii are real and by a fan to an axis point where only one is.
    // A profile whose x grows gives an outside surface. `segments` >= 2; an empty profile gives an
    // empty mesh.
    static Mesh lathe(std::span<const ProfilePoint> profile, std::uint32_t segments);
    // The lathe of (x0, r0), (x1, r1), each end with a real radius closed by a flat disc.
    static Mesh capped_lathe(float x0, float x1, float r0, float r1, std::uint32_t segments);
    // A cylinder or cone about the y axis from y0 up to y1, closed by discs where the radius is real.
    static Mesh frustum(float y0, float y1, float r0, float r1, std::uint32_t segments);
    // The box between two corners (min <= max on every axis): 8 vertices, 12 triangles.
    static Mesh cuboid(Vec3 min, Vec3 max);

    // Appends `other` with each vertex scaled then moved, per axis. A negative scale component
    // mirrors the part and so turns its faces inside out.
    void append_transformed(const Mesh& other, Vec3 offset, Vec3 scale);

    // Every triangle index is below the vertex count.
    bool indices_valid() const;
};

// Angle of vertex i of an n-segment circle, computed exactly as every builder does (float,
// multiplication first) so callers can place parts on the same circle.
float circle_angle(std::uint32_t i, std::uint32_t segments);

}  // namespace lyrabox::ui::mesh3d
