/*
 * Turns meshes and a camera into shaded screen triangles and writes those to an ImGui draw list.
 * Both render_meshes overloads end in render_objects, which orders the objects, rotates and
 * projects their vertices, drops triangles facing away, shades the rest and sorts them. Painting
 * keeps that order, so it alone decides what covers what. Culling, shading and depth work on
 * view-space points; only the corners handed on are projected.
 */
#include "ui/mesh3d/mesh_renderer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

namespace lyrabox::ui::mesh3d {

namespace {

// View-space lights, unit vectors.
constexpr Vec3 kKeyLight{-0.44482562f, 0.71172106f, 0.5436758f};
constexpr float kKeyWeight = 0.85f;
constexpr Vec3 kFillLight{0.5923489f, -0.6515838f, 0.4738791f};
constexpr float kFillWeight = 0.18f;
constexpr Vec3 kHighlight{-0.25316095f, 0.40505758f, 0.878543f};  // normalised key light + (0, 0, 1)
constexpr float kHighlightWeight = 0.55f;
constexpr float kAmbient = 0.28f;
constexpr float kDiffuseSpan = 0.78f;
constexpr float kNearDepth = 0.05f;
constexpr float kFacingThreshold = 1e-6f;
constexpr std::size_t kInsertionSortLimit = 20;

float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// x^28 as x^16 * x^8 * x^4.
float pow28(float x) {
    const float x2 = x * x;
    const float x4 = x2 * x2;
    const float x8 = x4 * x4;
    const float x16 = x8 * x8;
    return x16 * x8 * x4;
}

std::uint8_t shade_channel(float diffuse, float specular, std::uint8_t c) {
    // The highlight adds the same amount to each channel, so it pulls the colour towards white.
    // Clamping comes first because a float outside the byte's range has no defined conversion; the
    // cast drops the fraction, so 0.5 * 100 + 255 * 0.1 gives 75.
    const float v = std::clamp(diffuse * static_cast<float>(c) + 255.0f * specular, 0.0f, 255.0f);
    return static_cast<std::uint8_t>(v);
}

float near_clamped(float depth) { return depth > kNearDepth ? depth : kNearDepth; }  // NaN -> near

struct Trig {
    float sy, cy, sp, cp;
};

Trig camera_trig(const MeshCamera& camera) {
    return {std::sin(camera.yaw), std::cos(camera.yaw), std::sin(camera.pitch), std::cos(camera.pitch)};
}

// Yaw first, then pitch, then the distance, along z only. A quarter turn of yaw takes (0, 0, 1) to
// (1, 0, 0) before pitch and distance.
Vec3 rotate(const Trig& t, float distance, Vec3 v) {
    const float x1 = v.x * t.cy + v.z * t.sy;
    const float z1 = v.z * t.cy - v.x * t.sy;
    return {x1, v.y * t.cp - z1 * t.sp, z1 * t.cp + v.y * t.sp + distance};
}

Point2 to_screen(const MeshCamera& camera, Vec3 view) {
    // The clamp keeps the divisor positive. y is subtracted because screen y grows downwards:
    // focal 100, centre (50, 50) and view (1, 1, 2) give (100, 0).
    const float d = near_clamped(view.z);
    return {camera.center.x + camera.focal * view.x / d, camera.center.y - camera.focal * view.y / d};
}

// Farther first; equal depths keep their order.
bool farther(const ProjectedTriangle& a, const ProjectedTriangle& b) { return a.depth > b.depth; }

template <class T, class Less>
void insertion_sort(std::vector<T>& items, Less less) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        T item = std::move(items[i]);
        std::size_t j = i;
        // `less` has to be strict: an equal item then stops here, which keeps the sort stable.
        while (j > 0 && less(item, items[j - 1])) {
            items[j] = std::move(items[j - 1]);
            --j;
        }
        items[j] = std::move(item);
    }
}

template <class T, class Less>
void stable_sort_small_first(std::vector<T>& items, Less less) {
    if (items.size() < 2) return;
    if (items.size() <= kInsertionSortLimit)
        insertion_sort(items, less);
    else
        std::stable_sort(items.begin(), items.end(), less);
}

RenderedMeshes render_objects(std::span<const MeshObject> objects, const MeshCamera& camera) {
    RenderedMeshes out;
    if (objects.empty()) return out;
    const Trig trig = camera_trig(camera);

    // Object order: mean view depth of the vertices, farthest first; no vertices sorts first.
    struct Order {
        float depth;
        std::size_t index;
    };
    std::vector<Order> order;
    order.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Mesh& mesh = *objects[i].mesh;
        float depth = std::numeric_limits<float>::infinity();
        if (!mesh.vertices.empty()) {
            float sum = 0.0f;
            // Sums the z that rotate() would give, without its x and y; the two formulas have to
            // stay in step. With no rotation and distance 10, vertices at z 1 and 3 average 12.
            for (const Vec3& v : mesh.vertices)
                sum += (v.z * trig.cy - v.x * trig.sy) * trig.cp + v.y * trig.sp + camera.distance;
            depth = sum / static_cast<float>(mesh.vertices.size());
        }
        order.push_back({depth, i});
    }
    stable_sort_small_first(order, [](const Order& a, const Order& b) { return a.depth > b.depth; });

    std::vector<Vec3> view;
    std::vector<Point2> screen;
    for (const Order& o : order) {
        const MeshObject& object = objects[o.index];
        const Mesh& mesh = *object.mesh;
        // Skipped objects add no entry, so positions in out.meshes need not match those in
        // `order`.
        if (mesh.triangles.empty()) continue;
        assert(mesh.indices_valid() && "triangle index beyond the mesh's vertices");
        view.clear();
        screen.clear();
        view.reserve(mesh.vertices.size());
        screen.reserve(mesh.vertices.size());
        for (const Vec3& v : mesh.vertices) view.push_back(rotate(trig, camera.distance, v));
        for (const Vec3& v : view) screen.push_back(to_screen(camera, v));

        ScreenMesh& drawn = out.meshes.emplace_back();
        drawn.triangles.reserve(mesh.triangles.size() / 2 + 1);
        const std::size_t count = view.size();
        for (const Triangle& t : mesh.triangles) {
            if (t.a >= count || t.b >= count || t.c >= count) continue;  // never drawn out of bounds
            const Vec3 a = view[t.a], b = view[t.b], c = view[t.c];
            const Vec3 ab{b.x - a.x, b.y - a.y, b.z - a.z};
            const Vec3 ac{c.x - a.x, c.y - a.y, c.z - a.z};
            // The z part of the view-space normal, which is twice the signed area seen along the
            // view axis. It is positive for front faces, since normals point into the solid.
            const float facing = ab.x * ac.y - ac.x * ab.y;
            // Written as a negated test so that NaN is dropped too. Slivers go as well: a face-on
            // right triangle with legs of 0.0005 gives only 0.00000025. What passes has a normal
            // longer than zero, so the division by its length is defined.
            if (!(facing > kFacingThreshold)) continue;
            const Vec3 normal{ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, facing};
            const float length = std::sqrt(dot(normal, normal));
            const Vec3 n{normal.x / length, normal.y / length, normal.z / length};
            float depth = (a.z + b.z + c.z) / 3.0f;
            // A NaN would break the ordering that the sort needs; infinity paints the triangle
            // first.
            if (std::isnan(depth)) depth = std::numeric_limits<float>::infinity();
            drawn.triangles.push_back({{screen[t.a], screen[t.b], screen[t.c]}, depth, shade(n, object.colour)});
        }
        sort_triangles_far_first(drawn.triangles);
    }
    return out;
}

}  // namespace

std::size_t RenderedMeshes::triangle_count() const {
    std::size_t n = 0;
    for (const ScreenMesh& m : meshes) n += m.triangles.size();
    return n;
}

Vec3 view_transform(const MeshCamera& camera, Vec3 v) { return rotate(camera_trig(camera), camera.distance, v); }

// Uses the same rotation and projection as the drawn vertices, so a point placed with it lands on
// the mesh.
Point2 project_point(const MeshCamera& camera, Vec3 v) { return to_screen(camera, view_transform(camera, v)); }

Rgba shade(Vec3 n, Rgba base) {
    // A light behind the face adds nothing rather than darkening it. A face reached by neither
    // light nor the highlight keeps the ambient 0.28, so a channel of 200 becomes 56.
    const float lit = kKeyWeight * std::max(0.0f, dot(n, kKeyLight)) + kFillWeight * std::max(0.0f, dot(n, kFillLight));
    const float diffuse = kAmbient + kDiffuseSpan * std::min(1.0f, lit);
    const float specular = kHighlightWeight * pow28(std::max(0.0f, dot(n, kHighlight)));
    return {shade_channel(diffuse, specular, base.r), shade_channel(diffuse, specular, base.g),
            shade_channel(diffuse, specular, base.b), 255};
}

void sort_triangles_far_first(std::vector<ProjectedTriangle>& triangles) { stable_sort_small_first(triangles, farther); }

RenderedMeshes render_meshes(std::span<const MeshObject> objects, const MeshCamera& camera) {
    return render_objects(objects, camera);
}

RenderedMeshes render_meshes(std::span<const ColoredMesh> objects, const MeshCamera& camera) {
    std::vector<MeshObject> borrowed;
    borrowed.reserve(objects.size());
    // Points into the caller's list, which only has to last for this call: the result holds its
    // own points and colours.
    for (const ColoredMesh& m : objects) borrowed.push_back({&m.mesh, m.colour});
    return render_objects(borrowed, camera);
}

void paint_rendered_meshes(ImDrawList* painter, const RenderedMeshes& rendered) {
    const ImVec2 white = painter->_Data->TexUvWhitePixel;
    // Chunks small enough for 16-bit indices within one draw command.
    constexpr std::size_t kChunk = 16000;
    for (const ScreenMesh& mesh : rendered.meshes) {
        for (std::size_t first = 0; first < mesh.triangles.size(); first += kChunk) {
            const std::size_t n = std::min(kChunk, mesh.triangles.size() - first);
            // Makes room for exactly 3n indices and 3n vertices, all of which the loop must fill;
            // 20000 triangles go out as 16000 and then 4000.
            painter->PrimReserve(static_cast<int>(3 * n), static_cast<int>(3 * n));
            for (std::size_t k = first; k < first + n; ++k) {
                const ProjectedTriangle& t = mesh.triangles[k];
                const ImU32 col = IM_COL32(t.colour.r, t.colour.g, t.colour.b, 255);
                // Read before the corners are written, because PrimWriteVtx advances the counter,
                // and after PrimReserve, which may restart it.
                const auto base = static_cast<ImDrawIdx>(painter->_VtxCurrentIdx);
                for (const Point2& p : t.corners) painter->PrimWriteVtx(ImVec2(p.x, p.y), white, col);
                painter->PrimWriteIdx(base);
                painter->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
                painter->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
            }
        }
    }
}

}  // namespace lyrabox::ui::mesh3d
