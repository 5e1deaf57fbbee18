// Software renderer of the 3D views: an orbit camera rotates the meshes, a perspective
// projection maps them to screen points, back faces are dropped, each triangle is shaded flat
// from two fixed lights and a highlight, and everything is painted back to front (objects
// farthest first, then each object's triangles farthest first; no depth buffer).
//
// render_meshes produces the screen triangles as plain values; paint_rendered_meshes hands them to
// an ImDrawList. Nothing is kept between calls.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/paint/geometry.h"
#include "ui/mesh3d/mesh.h"

struct ImDrawList;

namespace lyrabox::ui::mesh3d {

struct MeshCamera {
    float yaw = 0.0f;       // radians, about the vertical axis
    float pitch = 0.0f;     // radians, about the horizontal axis, after the yaw
    float distance = 0.0f;  // model units added to every rotated depth
    float focal = 0.0f;     // screen points per model unit at depth 1
    Point2 center;          // screen point of the view axis
    friend bool operator==(const MeshCamera&, const MeshCamera&) = default;
};

// A mesh that its owner keeps together with its base colour.
struct ColoredMesh {
    Mesh mesh;
    Rgba colour;
};

// One object to draw: a borrowed mesh and its base colour.
struct MeshObject {
    const Mesh* mesh = nullptr;
    Rgba colour;
};

struct ProjectedTriangle {
    std::array<Point2, 3> corners;  // screen points, in triangle order
    float depth = 0.0f;             // mean view depth of the corners
    Rgba colour;                    // shaded, alpha 255
};

// The screen triangles of one object, farthest first.
struct ScreenMesh {
    std::vector<ProjectedTriangle> triangles;
};

// One ScreenMesh per object that has triangles, in painting order (farthest object first). An
// object whose triangles all face away still gets its (empty) ScreenMesh.
struct RenderedMeshes {
    std::vector<ScreenMesh> meshes;
    std::size_t triangle_count() const;
};

// A vertex after the camera's rotation: X right, Y up, Z depth (distance included).
Vec3 view_transform(const MeshCamera& camera, Vec3 v);
// Screen point of a model point; depths at or behind 0.05 (and NaN) are taken as 0.05.
Point2 project_point(const MeshCamera& camera, Vec3 v);
// Flat shade of a face with unit view-space normal `n`.
Rgba shade(Vec3 n, Rgba base);

// Stable sort by depth, larger first: insertion sort up to 20 entries, merge sort above.
void sort_triangles_far_first(std::vector<ProjectedTriangle>& triangles);

RenderedMeshes render_meshes(std::span<const MeshObject> objects, const MeshCamera& camera);
// The same for meshes their owner keeps with their colours, in list order.
RenderedMeshes render_meshes(std::span<const ColoredMesh> objects, const MeshCamera& camera);

// Adds one untextured triangle mesh per ScreenMesh to the draw list (the caller clips it).
void paint_rendered_meshes(ImDrawList* painter, const RenderedMeshes& rendered);

}  // namespace lyrabox::ui::mesh3d
