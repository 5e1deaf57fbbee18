#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/mesh3d/mesh.h"
#include "ui/mesh3d/mesh_renderer.h"

using namespace lyrabox::ui::mesh3d;

namespace {

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(Vec3 a) { return std::sqrt(dot(a, a)); }

// Every triangle of a convex solid that has an area: (b - a) x (c - a) points into the solid,
// towards `inside`.
void expect_faces_outwards(const Mesh& m, Vec3 inside) {
    ASSERT_TRUE(m.indices_valid());
    for (std::size_t i = 0; i < m.triangles.size(); ++i) {
        const Triangle& t = m.triangles[i];
        const Vec3 a = m.vertices[t.a], b = m.vertices[t.b], c = m.vertices[t.c];
        const Vec3 n = cross(sub(b, a), sub(c, a));
        if (length(n) < 1e-4f) continue;  // degenerate (a cone's tip band)
        const Vec3 centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        EXPECT_GT(dot(n, sub(inside, centre)), 0.0f) << "triangle " << i << " is seen from inside";
    }
}

}  // namespace

TEST(MeshPrimitives, VertexAndTriangleCounts) {
    constexpr std::uint32_t N = 8;
    const ProfilePoint double_cone[] = {{0, 0}, {1, 2}, {2, 0}};
    const ProfilePoint band[] = {{0, 1}, {1, 1}};
    const ProfilePoint one[] = {{0, 1}};
    const ProfilePoint threshold[] = {{0, 1e-4f}, {1, 1}, {2, 1e-4f}};
    const ProfilePoint points_only[] = {{0, 0}, {1, 0}};
    struct Case {
        const char* what;
        Mesh mesh;
        std::size_t vertices, triangles;
    } cases[] = {
        {"lathe: two cones", Mesh::lathe(double_cone, N), 3 * N + 2, 2 * N},
        {"lathe: a band", Mesh::lathe(band, N), 2 * N, 2 * N},
        {"lathe: one point", Mesh::lathe(one, N), N, 0},
        {"lathe: radius 1e-4 is a point", Mesh::lathe(threshold, N), 3 * N + 2, 2 * N},
        {"lathe: points only", Mesh::lathe(points_only, N), 2 * N, 0},
        {"capped lathe: both ends", Mesh::capped_lathe(0, 1, 1, 2, N), 2 * N + 2, 4 * N},
        {"capped lathe: a closed cone", Mesh::capped_lathe(0, 1, 0, 1, N), 2 * N + 2, 2 * N},
        {"capped lathe: no radius", Mesh::capped_lathe(0, 1, 0, 0, N), 2 * N, 0},
        {"frustum: both discs", Mesh::frustum(0, 1, 1, 2, N), 2 * N + 2, 4 * N},
        {"frustum: top radius 0", Mesh::frustum(0, 1, 1, 0, N), 2 * N + 1, 3 * N},
        {"cuboid", Mesh::cuboid({0, 0, 0}, {1, 2, 3}), 8, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mesh.vertices.size(), c.vertices) << c.what;
        EXPECT_EQ(c.mesh.triangles.size(), c.triangles) << c.what;
        EXPECT_TRUE(c.mesh.indices_valid()) << c.what;
    }
}

// The lathe's circles and centre vertices sit where the builders say: vertex i of a circle at
// angle 2 pi i / N as (x, r sin, r cos), a cone's centre right after the circle just added.
TEST(MeshPrimitives, LatheLaysOutCirclesAndCentres) {
    constexpr std::uint32_t N = 4;
    const ProfilePoint profile[] = {{0, 0}, {1, 2}, {3, 0}};
    const Mesh m = Mesh::lathe(profile, N);
    ASSERT_EQ(m.vertices.size(), 3 * N + 2);
    EXPECT_EQ(m.vertices[N], (Vec3{1, 0, 2}));  // circle 1, angle 0
    EXPECT_NEAR(m.vertices[N + 1].y, 2.0f, 1e-6f);  // a quarter turn
    EXPECT_NEAR(m.vertices[N + 1].z, 0.0f, 1e-6f);
    EXPECT_EQ(m.vertices[2 * N], (Vec3{0, 0, 0}));      // the opening cone's centre, at x0
    EXPECT_EQ(m.vertices[3 * N + 1], (Vec3{3, 0, 0}));  // the closing cone's centre, at x2
    EXPECT_EQ(m.triangles[0], (Triangle{2 * N, N + 1, N}));
    EXPECT_EQ(m.triangles[N], (Triangle{3 * N + 1, N, N + 1}));
    EXPECT_FLOAT_EQ(circle_angle(3, 7), (3.0f * 6.2831855f) / 7.0f);
}

TEST(MeshPrimitives, ClosedPrimitivesAreSeenFromOutside) {
    expect_faces_outwards(Mesh::capped_lathe(-1, 2, 1.5f, 1.5f, 12), {0.5f, 0, 0});
    expect_faces_outwards(Mesh::capped_lathe(-1, 2, 0.5f, 1.5f, 7), {0.5f, 0, 0});
    expect_faces_outwards(Mesh::capped_lathe(0, 1, 0.0f, 1.0f, 6), {0.7f, 0, 0});
    const ProfilePoint spindle[] = {{-2, 0}, {-1, 1}, {1, 1.2f}, {2, 0}};
    expect_faces_outwards(Mesh::lathe(spindle, 10), {0, 0, 0});
    expect_faces_outwards(Mesh::frustum(-1, 1, 2, 1, 14), {0, 0, 0});
    expect_faces_outwards(Mesh::frustum(0, 3, 1, 0, 9), {0, 1, 0});
    expect_faces_outwards(Mesh::cuboid({-1, -2, -3}, {4, 5, 6}), {1.5f, 1.5f, 1.5f});
}

// A profile that runs backwards along x is seen only from inside.
TEST(MeshPrimitives, ReversedProfileFacesInwards) {
    const ProfilePoint backwards[] = {{1, 1}, {0, 1}};
    const Mesh m = Mesh::lathe(backwards, 8);
    const Triangle t = m.triangles[0];
    const Vec3 n = cross(sub(m.vertices[t.b], m.vertices[t.a]), sub(m.vertices[t.c], m.vertices[t.a]));
    EXPECT_LT(dot(n, sub({0.5f, 0, 0}, m.vertices[t.a])), 0.0f);
}

TEST(MeshPrimitives, CuboidFrontFacePassesTheFacingTestAndTheBackDoesNot) {
    const Mesh cube = Mesh::cuboid({-1, -1, -1}, {1, 1, 1});
    const MeshCamera camera{0, 0, 10, 100, {0, 0}};
    for (std::size_t i = 0; i < cube.triangles.size(); ++i) {
        const Triangle t = cube.triangles[i];
        const Vec3 a = view_transform(camera, cube.vertices[t.a]);
        const Vec3 b = view_transform(camera, cube.vertices[t.b]);
        const Vec3 c = view_transform(camera, cube.vertices[t.c]);
        const float facing = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (i == 2 || i == 3)
            EXPECT_GT(facing, 1e-6f) << "the z = z0 face looks at the viewer";
        else
            EXPECT_LE(facing, 1e-6f) << "triangle " << i;
    }
}

TEST(MeshPrimitives, AppendTransformedScalesThenMovesAndShiftsIndices) {
    const Mesh part = Mesh::cuboid({0, 0, 0}, {1, 1, 1});
    Mesh m;
    m.append_transformed(part, {10, 20, 30}, {2, 3, 4});
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.triangles, part.triangles);  // into an empty mesh the indices stay
    EXPECT_EQ(m.vertices[6], (Vec3{12, 23, 34}));
    m.append_transformed(part, {0, 0, 0}, {1, 1, 1});
    ASSERT_EQ(m.triangles.size(), 24u);
    EXPECT_EQ(m.triangles[12], (Triangle{part.triangles[0].a + 8, part.triangles[0].b + 8, part.triangles[0].c + 8}));
    EXPECT_TRUE(m.indices_valid());

    // A mirrored part turns inside out: the face that looked at the viewer now looks away.
    Mesh mirrored;
    mirrored.append_transformed(part, {0, 0, 0}, {1, 1, -1});
    const MeshCamera camera{0, 0, 10, 100, {0, 0}};
    EXPECT_EQ(render_meshes(std::vector<ColoredMesh>{{part, {}}}, camera).triangle_count(), 2u);
    const auto seen = render_meshes(std::vector<ColoredMesh>{{mirrored, {}}}, camera);
    ASSERT_EQ(seen.triangle_count(), 2u);
    // The mirrored box spans depths 9..10 and shows its face at 10, the far one.
    EXPECT_FLOAT_EQ(seen.meshes[0].triangles[0].depth, 10.0f);
}

TEST(MeshPrimitives, IndexCheckFindsABadIndex) {
    Mesh m = Mesh::cuboid({0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(m.indices_valid());
    m.triangles.push_back({0, 1, 8});
    EXPECT_FALSE(m.indices_valid());
}
