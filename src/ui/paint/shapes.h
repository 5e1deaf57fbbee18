// What a view paints, as values: a view builds a ShapeList from the state it is lent, tests read
// the list ("a muted clip is filled (50,55,60)"), and paint_shapes hands it to an ImDrawList.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/paint/geometry.h"

struct ImDrawList;
struct ImFont;

namespace lyrabox::ui {

enum class ShapeKind : std::uint8_t {
    Rect,          // filled rectangle `rect`, corner `rounding`
    RectOutline,   // outline of `rect`, `thickness`
    GradientRect,  // `rect` from `colour` at the top to `colour2` at the bottom (`horizontal`: left to right)
    Line,          // `points[0]` to `points[1]`, `thickness`
    Polyline,      // open (or `closed`) path through `points`, `thickness`
    Circle,        // filled disc at `centre`, `radius`
    CircleOutline, // ring at `centre`, `radius`, `thickness`
    ConvexPoly,    // filled convex polygon through `points`
    Triangles,     // filled triangles, three `points` each; per-vertex `colours` when given
    Text,          // `text` at `points[0]` (top-left), `font_px` (0: the current font size)
    Image,         // `texture` over `rect` with `uv0`..`uv1`, tinted `colour`
    ClipPush,      // clip what follows to `rect` (intersected with the current clip)
    ClipPop,
    TexturedTriangles,  // `texture` on triangles, three `points` each, with per-vertex `uvs` and `colours`
};

struct Shape {
    ShapeKind kind = ShapeKind::Rect;
    Rect2 rect;
    std::vector<Point2> points;
    std::vector<Rgba> colours;
    Point2 centre;
    float radius = 0.0f;
    Rgba colour;
    Rgba colour2;
    float thickness = 1.0f;
    float rounding = 0.0f;
    bool closed = false;
    bool horizontal = false;
    std::string text;
    float font_px = 0.0f;
    bool bold = false;
    ImFont* font = nullptr;  // a face of its own (monospace, italic); nullptr: looked up by size and weight
    void* texture = nullptr;
    Point2 uv0{0.0f, 0.0f}, uv1{1.0f, 1.0f};
    std::vector<Point2> uvs;  // TexturedTriangles: one per point
    // What the shape stands for, for tests and hit lookups ("clip:3", "note:12"); may be empty.
    std::string tag;
};

class ShapeList {
public:
    std::vector<Shape> shapes;

    void clear() { shapes.clear(); }
    std::size_t size() const { return shapes.size(); }
    bool empty() const { return shapes.empty(); }

    Shape& rect(Rect2 r, Rgba c, float rounding = 0.0f, std::string_view tag = {});
    Shape& rect_outline(Rect2 r, Rgba c, float thickness = 1.0f, float rounding = 0.0f, std::string_view tag = {});
    Shape& gradient(Rect2 r, Rgba from, Rgba to, bool horizontal = false, std::string_view tag = {});
    Shape& line(Point2 a, Point2 b, Rgba c, float thickness = 1.0f, std::string_view tag = {});
    Shape& polyline(std::vector<Point2> pts, Rgba c, float thickness = 1.0f, bool closed = false,
                    std::string_view tag = {});
    Shape& circle(Point2 centre, float radius, Rgba c, std::string_view tag = {});
    Shape& circle_outline(Point2 centre, float radius, Rgba c, float thickness = 1.0f, std::string_view tag = {});
    Shape& convex(std::vector<Point2> pts, Rgba c, std::string_view tag = {});
    Shape& triangles(std::vector<Point2> pts, Rgba c, std::string_view tag = {});
    Shape& text(Point2 top_left, std::string_view s, Rgba c, float font_px = 0.0f, std::string_view tag = {});
    Shape& image(void* texture, Rect2 r, Point2 uv0 = {0, 0}, Point2 uv1 = {1, 1}, Rgba tint = {255, 255, 255, 255},
                 std::string_view tag = {});
    // Without a texture the triangles are drawn in their colours alone.
    Shape& textured_triangles(void* texture, std::vector<Point2> pts, std::vector<Point2> uvs, std::vector<Rgba> colours,
                              std::string_view tag = {});
    void push_clip(Rect2 r);
    void pop_clip();
    void append(const ShapeList& other);

    // Queries for tests and hit lookups.
    const Shape* find(std::string_view tag) const;  // the last shape with this tag
    std::vector<const Shape*> all(std::string_view tag) const;
    std::vector<const Shape*> of_kind(ShapeKind k) const;
    std::vector<const Shape*> with_tag_prefix(std::string_view prefix) const;
    bool has_text(std::string_view s) const;

private:
    Shape& add(ShapeKind k, Rgba c, std::string_view tag);
};

// Font for a text shape: its pixel size and weight; nullptr means the current font.
using FontLookup = std::function<ImFont*(float px, bool bold)>;

// The faces a view paints with: by size and weight, and the monospace and italic faces (each
// may be missing: the current font stands in).
struct ViewFonts {
    FontLookup lookup;
    ImFont* mono = nullptr;
    ImFont* italic = nullptr;
    ImFont* get(float px, bool bold = false) const { return lookup ? lookup(px, bold) : nullptr; }
};

// Draws the list in order onto `dl`. Text is drawn unformatted.
void paint_shapes(const ShapeList& list, ImDrawList* dl, const FontLookup& fonts = {});

// Width and height of `s` as `font` (nullptr: the current ImGui font) draws it at `font_px`
// (0: the current size).
Point2 text_size(std::string_view s, float font_px = 0.0f, ImFont* font = nullptr);

}  // namespace lyrabox::ui
