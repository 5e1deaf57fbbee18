#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "ui/mesh3d/studio_models.h"

using namespace lyrabox;
using namespace lyrabox::ui;
using namespace lyrabox::ui::mesh3d;

namespace {

constexpr float kW = 600.0f, kH = 60.0f, kU = 30.0f;

std::vector<ColoredMesh> build(StudioKind kind, float level, std::span<const float> params, float clock = 0.0f,
                               std::size_t skin = 0) {
    return build_studio_meshes({kind, kW, kH, level, params, &studio_skin(kind, skin), clock});
}

std::vector<float> half_params(std::size_t n = 26) { return std::vector<float>(n, 0.5f); }

Vec3 centroid(const Mesh& m) {
    Vec3 c;
    for (const Vec3& v : m.vertices) c = {c.x + v.x, c.y + v.y, c.z + v.z};
    const float n = static_cast<float>(m.vertices.size());
    return {c.x / n, c.y / n, c.z / n};
}

// Edges used by one triangle only, as (from, to) vertex indices.
std::vector<std::pair<std::uint32_t, std::uint32_t>> open_edges(const Mesh& m) {
    std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (const Triangle& t : m.triangles)
        for (auto e : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) edges.insert(e);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> open;
    for (auto e : edges)
        if (!edges.count({e.second, e.first})) open.push_back(e);
    return open;
}

// Six times the signed volume; with our winding (normals into the solid) a closed part's is negative.
double signed_volume6(const Mesh& m) {
    double v = 0.0;
    for (const Triangle& t : m.triangles) {
        const Vec3 a = m.vertices[t.a], b = m.vertices[t.b], c = m.vertices[t.c];
        v += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
             double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    }
    return v;
}

}  // namespace

// How many parts, vertices and triangles each model has: a missing, doubled or mis-sized part
// shows here. The counts follow from the parts lists (the body's end discs included) and do not
// depend on the level, the parameters or the clock.
TEST(StudioModels, PartVertexAndTriangleCounts) {
    const std::map<StudioKind, std::tuple<std::size_t, std::size_t, std::size_t>> expected = {
        {StudioKind::Fluxa, {27, 478, 780}},     {StudioKind::Sygnus, {40, 710, 1108}},
        {StudioKind::Harmia, {47, 730, 1220}},   {StudioKind::Savor, {24, 428, 664}},
        {StudioKind::Phazor, {30, 478, 764}},    {StudioKind::Biotox, {52, 1116, 1848}},
        {StudioKind::Zororu, {53, 708, 952}},    {StudioKind::ZororuExo, {53, 708, 952}},
        {StudioKind::Waveloom, {52, 818, 1084}}, {StudioKind::KeyForge, {53, 758, 964}},
        {StudioKind::Slicebox, {38, 566, 916}},  {StudioKind::Sazra, {48, 756, 1062}},
        {StudioKind::Riffer, {35, 702, 1052}},
    };
    const std::vector<float> none, many = half_params();
    for (StudioKind kind : kAllStudioKinds) {
        for (auto [level, params, clock] : {std::tuple{0.0f, std::span<const float>(none), 0.0f},
                                            std::tuple{0.9f, std::span<const float>(many), 7.3f}}) {
            const auto meshes = build(kind, level, params, clock);
            std::size_t v = 0, t = 0;
            for (const ColoredMesh& m : meshes) {
                v += m.mesh.vertices.size();
                t += m.mesh.triangles.size();
                EXPECT_TRUE(m.mesh.indices_valid()) << kStudioKindNames[std::size_t(kind)];
            }
            EXPECT_EQ(std::tuple(meshes.size(), v, t), expected.at(kind)) << kStudioKindNames[std::size_t(kind)];
        }
    }
}

// No part is seen inside out, and no end of a body can be looked into: every closed part winds
// the one way, and every rim the body's profile leaves open is covered by a disc.
TEST(StudioModels, PartsFaceOutwardsAndBodiesAreClosed) {
    const auto params = half_params();
    for (StudioKind kind : kAllStudioKinds) {
        const auto meshes = build(kind, 0.4f, params, 1.0f);
        std::set<std::tuple<float, float, float>> elsewhere;
        for (std::size_t i = 1; i < meshes.size(); ++i)
            for (const Vec3& v : meshes[i].mesh.vertices) elsewhere.insert({v.x, v.y, v.z});
        const Mesh& body = meshes[0].mesh;
        for (auto [from, to] : open_edges(body)) {
            const Vec3 v = body.vertices[from];
            EXPECT_TRUE(elsewhere.count({v.x, v.y, v.z})) << kStudioKindNames[std::size_t(kind)] << ": open rim at x "
                                                          << v.x;
        }
        // The discs over the body's ends follow it and face away from it.
        const float body_x = centroid(body).x;
        for (std::size_t i = 1; i < meshes.size() && i <= 2; ++i) {
            const Mesh& disc = meshes[i].mesh;
            const bool flat = std::all_of(disc.vertices.begin(), disc.vertices.end(),
                                          [&](const Vec3& v) { return v.x == disc.vertices[0].x; });
            if (!flat) break;
            for (const Triangle& t : disc.triangles) {
                const Vec3 a = disc.vertices[t.a], b = disc.vertices[t.b], c = disc.vertices[t.c];
                const float nx = (b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y);
                EXPECT_GT(nx * (body_x - a.x), 0.0f) << kStudioKindNames[std::size_t(kind)] << " end disc " << i;
            }
        }
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            if (!open_edges(meshes[i].mesh).empty()) continue;
            EXPECT_LT(signed_volume6(meshes[i].mesh), 0.0) << kStudioKindNames[std::size_t(kind)] << " part " << i;
        }
    }
}

TEST(StudioModels, KnobAndFaderFollowTheFirstTwoParameters) {
    struct Case {
        std::vector<float> params;
        float angle, fader;
    } cases[] = {
        {{}, 0.0f, 0.5f},           // no values: the knob at 0, the fader in the middle
        {{1.0f}, 2.4f, 0.5f},       // one value: the fader still in the middle
        {{3.0f, 2.0f}, 2.4f, 1.0f}, // above 1: no further
        {{-1.0f, -1.0f}, -2.4f, 0.0f},
        {{0.25f, 0.75f}, -1.2f, 0.75f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(knob_angle(c.params), c.angle);
        EXPECT_FLOAT_EQ(fader_value(c.params), c.fader);
        // Fluxa: body, end disc, four light bands, two end bands, then the knob's skirt, shaft, cap
        // and pointer, then the fader's slot, cap and line.
        const auto meshes = build(StudioKind::Fluxa, 0.0f, c.params);
        const float r = 0.42f * kU;
        const Vec3 pointer = centroid(meshes[11].mesh);
        EXPECT_NEAR(pointer.x, 0.26f * kW + std::cos(c.angle) * 0.55f * r, 1e-3f);
        EXPECT_NEAR(pointer.z, std::sin(c.angle) * 0.55f * r, 1e-3f);
        const float l = 0.22f * kW;
        EXPECT_NEAR(centroid(meshes[13].mesh).x, -0.28f * kW - 0.42f * l + c.fader * 0.84f * l, 1e-3f);
    }
}

// Harmia's bars grow with the first parameter without an upper limit and keep a minimum of 0.15.
TEST(StudioModels, HarmiaBarsFollowTheFirstParameter) {
    const auto bar_radius = [](std::vector<float> params) {
        const auto meshes = build(StudioKind::Harmia, 0.0f, params);  // body, two end discs, bar 0, bar 1
        float r = 0.0f;
        for (const Vec3& v : meshes[4].mesh.vertices) r = std::max(r, std::hypot(v.y, v.z));
        return r;
    };
    const float p1 = (0.5f * std::sin(1.7f) + 0.5f) * 0.75f;  // bar 1's share of p
    EXPECT_NEAR(bar_radius({0.15f}), (p1 * 0.15f + 0.25f) * 2.1f * kU, 1e-3f);
    EXPECT_NEAR(bar_radius({0.05f}), bar_radius({0.15f}), 1e-4f);
    EXPECT_NEAR(bar_radius({3.0f}), (p1 * 3.0f + 0.25f) * 2.1f * kU, 1e-3f);
    EXPECT_NEAR(bar_radius({}), (p1 * 0.5f + 0.25f) * 2.1f * kU, 1e-3f);
}

// Lighting thresholds are strict: a key that lights above 0.1 is dark at 0.1.
TEST(StudioModels, KeysAndLedsLightAboveTheirThresholds) {
    const auto params = half_params();
    const auto key0_lit = [&](StudioKind kind, float level, std::span<const float> p, std::size_t keys) {
        const auto meshes = build(kind, level, p);
        return !(meshes[meshes.size() - 2 * keys].colour == kDark);  // key 0's base: rim colour when lit
    };
    EXPECT_FALSE(key0_lit(StudioKind::Fluxa, 0.1f, params, 4));
    EXPECT_TRUE(key0_lit(StudioKind::Fluxa, 0.1001f, params, 4));
    EXPECT_FALSE(key0_lit(StudioKind::Biotox, 0.08f, params, 4));
    EXPECT_TRUE(key0_lit(StudioKind::Biotox, 0.09f, params, 4));

    // Sygnus key 0 also lights when params has fewer than four values, or params[3] > 0.4.
    const std::vector<float> two = {0.5f, 0.5f}, low = {0.5f, 0.5f, 0.5f, 0.39f}, high = {0.5f, 0.5f, 0.5f, 0.41f};
    EXPECT_TRUE(key0_lit(StudioKind::Sygnus, 0.0f, two, 6));
    EXPECT_FALSE(key0_lit(StudioKind::Sygnus, 0.2f, low, 6));
    EXPECT_TRUE(key0_lit(StudioKind::Sygnus, 0.21f, low, 6));
    EXPECT_TRUE(key0_lit(StudioKind::Sygnus, 0.0f, high, 6));

    // Phazor LED 4 (threshold 4/8) with q = 0.6 * params[0] = 0.
    const std::vector<float> quiet = {0.0f};
    const Rgba accent = studio_skin(StudioKind::Phazor, 0).colour(3);
    const auto led4 = [&](float level) { return build(StudioKind::Phazor, level, quiet)[3 + 4].colour; };
    EXPECT_EQ(led4(0.5f), scaled(accent, 0.15f));
    EXPECT_EQ(led4(0.51f), accent);
    // Without params q is 0.42: LEDs 0..3 lit at level 0.
    EXPECT_EQ(build(StudioKind::Phazor, 0.0f, {})[3 + 3].colour, accent);
    EXPECT_EQ(build(StudioKind::Phazor, 0.0f, {})[3 + 4].colour, scaled(accent, 0.15f));
}

TEST(StudioModels, ColourScalingClampsAndTruncates) {
    EXPECT_EQ(scaled({200, 100, 3, 7}, 1.25f), (Rgba{250, 125, 3, 255}));
    EXPECT_EQ(scaled({220, 100, 0, 255}, 1.25f), (Rgba{255, 125, 0, 255}));
    EXPECT_EQ(scaled({99, 51, 1, 255}, 0.5f), (Rgba{49, 25, 0, 255}));
}

TEST(StudioModels, BiotoxCablesAndBeads) {
    const CableShape cable{{-0.35f * kW, 0.85f * kU, 0.28f * kU}, {0.04f * kW, 0.8f * kU, 0.32f * kU}, 0.0f};
    const auto path = cable_path(cable, kU, 0.0f, 0.0f);
    // The ends sit on the jacks (up to the wave terms).
    EXPECT_FLOAT_EQ(path[0].x, cable.from.x);
    EXPECT_FLOAT_EQ(path[13].x, cable.to.x);
    EXPECT_NEAR(path[0].y, cable.from.y, 0.08f * kU + 1e-3f);

    EXPECT_EQ(cable_bead(path, 0.0f, 0.0f), path[0]);
    const Vec3 bead = cable_bead(path, 0.0f, 0.5f);
    const float e = 0.9f * 12.99f - 11.0f;  // 0.691
    EXPECT_NEAR(e, 0.691f, 1e-4f);
    EXPECT_NEAR(bead.x, (1 - e) * path[11].x + e * path[12].x, 1e-3f);
    EXPECT_NEAR(bead.y, (1 - e) * path[11].y + e * path[12].y, 1e-3f);
    EXPECT_EQ(cable_bead(path, 0.0f, -0.2f), path[0]) << "a clock before 0 starts at the from-jack";

    // The tube: six sides around 14 points, no end caps, seen from outside.
    const Mesh tube = cable_tube(path, kU);
    ASSERT_EQ(tube.vertices.size(), 84u);
    ASSERT_EQ(tube.triangles.size(), 156u);
    for (const Triangle& t : tube.triangles) {
        const Vec3 a = tube.vertices[t.a], b = tube.vertices[t.b], c = tube.vertices[t.c];
        const Vec3 ab{b.x - a.x, b.y - a.y, b.z - a.z}, ac{c.x - a.x, c.y - a.y, c.z - a.z};
        const Vec3 n{ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x};
        const Vec3 axis = path[t.a / 6];  // the path point of the triangle's first corner
        EXPECT_GT(n.x * (axis.x - a.x) + n.y * (axis.y - a.y) + n.z * (axis.z - a.z), 0.0f);
    }

    // Only Biotox moves with the clock.
    const auto params = half_params();
    EXPECT_TRUE(studio_model_uses_clock(StudioKind::Biotox));
    const auto at = [&](StudioKind kind, float t) { return build(kind, 0.2f, params, t); };
    EXPECT_NE(at(StudioKind::Biotox, 0.0f)[27].mesh.vertices, at(StudioKind::Biotox, 0.3f)[27].mesh.vertices);
    for (StudioKind kind : kAllStudioKinds) {
        if (kind == StudioKind::Biotox) continue;
        EXPECT_FALSE(studio_model_uses_clock(kind));
        const auto a = at(kind, 0.0f), b = at(kind, 5.0f);
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].mesh.vertices, b[i].mesh.vertices);
    }
}

TEST(StudioModels, ZororuAndZororuExoDifferOnlyInSkinColours) {
    const auto params = half_params(24);
    const auto zororu = build(StudioKind::Zororu, 0.6f, params);
    const auto exo = build(StudioKind::ZororuExo, 0.6f, params);
    ASSERT_EQ(zororu.size(), exo.size());
    bool some_colour_differs = false;
    for (std::size_t i = 0; i < zororu.size(); ++i) {
        EXPECT_EQ(zororu[i].mesh.vertices, exo[i].mesh.vertices);
        EXPECT_EQ(zororu[i].mesh.triangles, exo[i].mesh.triangles);
        some_colour_differs |= !(zororu[i].colour == exo[i].colour);
    }
    EXPECT_TRUE(some_colour_differs);
    EXPECT_EQ(zororu[2].colour, exo[2].colour) << "the ivory keys are fixed colours";
}

TEST(StudioSkins, FourPerKindTheFirstTheDefault) {
    for (StudioKind kind : kAllStudioKinds) {
        const auto skins = studio_skins(kind);
        EXPECT_TRUE(skins[0].name.ends_with(" (Default)")) << skins[0].name;
        for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(skins[i].name.ends_with(" (Default)"));
        for (const StudioSkin& s : skins)
            for (const Rgba& c : s.colours) EXPECT_EQ(c.a, 255);
        EXPECT_EQ(&studio_skin(kind, 9), &skins[3]) << "an index above 3 reads as 3";
    }
    EXPECT_EQ(studio_skins(StudioKind::ZororuExo)[0].name, "Exo Crimson Carbon (Default)");
    EXPECT_EQ(studio_skin(StudioKind::Riffer, 2).colour(2), (Rgba{0xC3, 0xC3, 0xB9, 255}));
    EXPECT_EQ(studio_skin(StudioKind::Fluxa, 0).colour(7), (Rgba{0x50, 0xC8, 0xFF, 255}));
}
