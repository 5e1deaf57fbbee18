#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/imgui_headless.h"
#include "ui/mesh3d/mesh_renderer.h"

using namespace lyrabox::ui;
using namespace lyrabox::ui::mesh3d;

namespace {

const MeshCamera kStraight{0.0f, 0.0f, 10.0f, 100.0f, {200.0f, 150.0f}};

// One triangle with the given corners.
Mesh triangle(Vec3 a, Vec3 b, Vec3 c) {
    Mesh m;
    m.vertices = {a, b, c};
    m.triangles = {{0, 1, 2}};
    return m;
}

// A triangle facing the viewer (counter-clockwise as seen, x right, y up) at depth z.
Mesh facing_triangle(float z, float x = 0.0f) { return triangle({x, 0, z}, {x + 1, 0, z}, {x, 1, z}); }

}  // namespace

TEST(MeshRenderer, ProjectsKnownPoints) {
    EXPECT_EQ(project_point(kStraight, {1, 1, 0}), (Point2{210, 140}));
    // At or behind the eye a vertex is placed as if its depth were 0.05.
    EXPECT_EQ(project_point(kStraight, {1, 0, -10}), (Point2{200 + 100 / 0.05f, 150}));
    EXPECT_EQ(project_point(kStraight, {1, 0, -30}), (Point2{200 + 100 / 0.05f, 150}));
    const Point2 nan_depth = project_point({0, 0, std::numeric_limits<float>::quiet_NaN(), 100, {0, 0}}, {0, 1, 0});
    EXPECT_EQ(nan_depth.y, -100 / 0.05f);
    // A quarter turn of yaw brings +x to the far side: x1 = z, z1 = -x.
    const Vec3 v = view_transform({1.5707964f, 0, 10, 100, {0, 0}}, {1, 0, 0});
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 9.0f, 1e-6f);
    // Pitch tilts the far side up: y' = y cp - z1 sp with a negative pitch.
    EXPECT_GT(view_transform({0, -0.3f, 10, 100, {0, 0}}, {0, 0, 1}).y, 0.0f);
}

TEST(MeshRenderer, ShadesFromTheTwoLightsAndTheHighlight) {
    const Rgba base{200, 100, 50, 255};
    struct Case {
        const char* what;
        Vec3 normal;
        Rgba base, expected;
    } cases[] = {
        {"head-on", {0, 0, 1}, base, {145, 74, 39, 255}},
        {"along the highlight", {-0.25316095f, 0.40505758f, 0.878543f}, base, {255, 226, 183, 255}},
        {"alpha is always opaque", {0, 0, 1}, {200, 100, 50, 10}, {145, 74, 39, 255}},
        {"away from both lights: the ambient floor", {0, 0, -1}, {100, 100, 100, 255}, {28, 28, 28, 255}},
        {"fill light only: 0.28 + 0.78 * 0.18 * 0.5923", {1, 0, 0}, {100, 100, 100, 255}, {36, 36, 36, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(shade(c.normal, c.base), c.expected) << c.what;
}

TEST(MeshRenderer, DropsTrianglesThatFaceAway) {
    const Mesh front = facing_triangle(0);
    const Mesh back = triangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0});  // the same corners, clockwise
    const Mesh edge_on = triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 1});
    const std::vector<ColoredMesh> objects = {{front, {200, 100, 50, 255}}, {back, {1, 2, 3, 255}}, {edge_on, {}}};
    const RenderedMeshes out = render_meshes(objects, kStraight);
    ASSERT_EQ(out.meshes.size(), 3u) << "an object whose triangles all face away still adds its (empty) mesh";
    EXPECT_EQ(out.triangle_count(), 1u);
    // The edge-on triangle's object lies farthest (mean depth 10.33) and comes first; front and
    // back share depth 10 and keep their list order.
    EXPECT_TRUE(out.meshes[0].triangles.empty());
    EXPECT_TRUE(out.meshes[2].triangles.empty());
    const ProjectedTriangle& t = out.meshes[1].triangles.at(0);
    EXPECT_EQ(t.colour, (Rgba{145, 74, 39, 255}));
    EXPECT_EQ(t.corners[0], (Point2{200, 150}));
    EXPECT_EQ(t.corners[1], (Point2{210, 150}));
    EXPECT_EQ(t.corners[2], (Point2{200, 140}));
    EXPECT_FLOAT_EQ(t.depth, 10.0f);
}

TEST(MeshRenderer, PaintsObjectsFarthestFirstAndEqualDepthsInListOrder) {
    const Mesh near_one = facing_triangle(-2), far_one = facing_triangle(5), also_far = facing_triangle(5, 3);
    const Mesh empty;
    Mesh no_triangles;
    no_triangles.vertices = {{0, 0, 1}};
    const std::vector<MeshObject> objects = {{&near_one, {1, 0, 0, 255}},  {&far_one, {2, 0, 0, 255}},
                                             {&also_far, {3, 0, 0, 255}},  {&empty, {4, 0, 0, 255}},
                                             {&no_triangles, {5, 0, 0, 255}}};
    const RenderedMeshes out = render_meshes(objects, kStraight);
    ASSERT_EQ(out.meshes.size(), 3u) << "objects without triangles add nothing";
    std::vector<float> depths;
    for (const ScreenMesh& m : out.meshes) depths.push_back(m.triangles.at(0).depth);
    EXPECT_EQ(depths, (std::vector<float>{15, 15, 8}));
    // The two at depth 15 keep their list order: far_one (corner x 200) before also_far (x 230).
    EXPECT_EQ(out.meshes[0].triangles[0].corners[0].x, 200.0f);
    EXPECT_NEAR(out.meshes[1].triangles[0].corners[0].x, 200.0f + 100.0f * 3 / 15, 1e-4f);
}

TEST(MeshRenderer, SortsTrianglesOfAnObjectFarthestFirstKeepingTies) {
    Mesh m;
    // Five triangles, each marked by its x: depths 1, 3, 3, 2, 3 (z = depth - 10); the three at
    // depth 3 keep their order.
    const float marks[] = {0, 3, 6, 9, 12}, zs[] = {-9, -7, -7, -8, -7};
    for (int i = 0; i < 5; ++i) m.append_transformed(facing_triangle(zs[i], marks[i]), {0, 0, 0}, {1, 1, 1});
    const RenderedMeshes out = render_meshes(std::vector<ColoredMesh>{{m, {}}}, kStraight);
    std::vector<float> firsts;
    for (const ProjectedTriangle& t : out.meshes.at(0).triangles) firsts.push_back(t.corners[0].x);
    const auto x = [](float mark, float depth) { return 200.0f + 100.0f * mark / depth; };
    EXPECT_EQ(firsts, (std::vector<float>{x(3, 3), x(6, 3), x(12, 3), x(9, 2), x(0, 1)}));
}

// Up to 20 triangles go through the insertion sort, above through the merge sort: both are stable
// and give the same order, with many ties.
TEST(MeshRenderer, InsertionAndMergeSortAgree) {
    for (std::size_t n : {0u, 1u, 2u, 19u, 20u, 21u, 64u}) {
        std::vector<ProjectedTriangle> list(n);
        for (std::size_t i = 0; i < n; ++i) {
            list[i].depth = static_cast<float>((i * 7) % 5);
            list[i].corners[0].x = static_cast<float>(i);
        }
        std::vector<ProjectedTriangle> expected = list;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const ProjectedTriangle& a, const ProjectedTriangle& b) { return a.depth > b.depth; });
        sort_triangles_far_first(list);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(list[i].depth, expected[i].depth) << n << " at " << i;
            EXPECT_EQ(list[i].corners[0].x, expected[i].corners[0].x) << n << " at " << i;
        }
    }
}

TEST(MeshRenderer, ABoxShowsOnlyItsFrontFaceHeadOn) {
    const Mesh box = Mesh::cuboid({-1, -1, -1}, {1, 1, 1});
    EXPECT_EQ(render_meshes(std::vector<ColoredMesh>{{box, {}}}, kStraight).triangle_count(), 2u);
    // Turned and tilted, three faces are seen.
    const MeshCamera turned{0.6f, -0.4f, 10.0f, 100.0f, {0, 0}};
    EXPECT_EQ(render_meshes(std::vector<ColoredMesh>{{box, {}}}, turned).triangle_count(), 6u);
}

// A bad index is a programming error: debug builds stop on it, others skip the triangle.
TEST(MeshRenderer, BadIndexIsCaught) {
    Mesh m = facing_triangle(0);
    m.triangles.push_back({0, 1, 3});
    const std::vector<ColoredMesh> objects = {{m, {}}};
#ifdef NDEBUG
    EXPECT_EQ(render_meshes(objects, kStraight).triangle_count(), 1u);
#else
    EXPECT_DEATH(render_meshes(objects, kStraight), "index");
#endif
}

TEST(MeshRenderer, PaintsOneUntexturedMeshPerObject) {
    testkit::HeadlessImGui gui;
    const Mesh a = facing_triangle(0), b = facing_triangle(1, 2);
    Mesh two = a;
    two.append_transformed(b, {0, 0, 0}, {1, 1, 1});
    const RenderedMeshes out = render_meshes(std::vector<ColoredMesh>{{two, {200, 100, 50, 255}}}, kStraight);
    gui.frame([&] {
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        const int before_v = dl->VtxBuffer.Size, before_i = dl->IdxBuffer.Size;
        paint_rendered_meshes(dl, out);
        ASSERT_EQ(dl->VtxBuffer.Size - before_v, 6);
        ASSERT_EQ(dl->IdxBuffer.Size - before_i, 6);
        const ImDrawVert& v = dl->VtxBuffer[before_v + 3];  // the nearer triangle comes last
        EXPECT_EQ(v.pos.x, 200.0f);
        EXPECT_EQ(v.col, IM_COL32(145, 74, 39, 255));
        EXPECT_EQ(v.uv.x, ImGui::GetFontTexUvWhitePixel().x);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(dl->IdxBuffer[before_i + k] - dl->IdxBuffer[before_i], k);
    });
}
