/*
 * Records drawing as a list of plain Shape values and replays it through Dear ImGui. The builder
 * methods all go through add, which appends a shape, and then fill in the fields its kind uses;
 * the queries read the same list back. paint_shapes walks it in order, so later shapes land on top
 * and clip markers affect what follows them. Shapes with non-finite numbers are filtered out on
 * the way, and clips are counted so that the draw list's clip stack ends as it began.
 */
#include "ui/paint/shapes.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace lyrabox::ui {
namespace {

ImU32 col(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }
ImVec2 vec(Point2 p) { return ImVec2(p.x, p.y); }

}  // namespace

// The reference points into the shapes vector, so it holds only until another shape is added or
// the list is cleared. Callers can use it at once to set fields the builders don't take, such as
// bold or font.
Shape& ShapeList::add(ShapeKind k, Rgba c, std::string_view tag) {
    Shape& s = shapes.emplace_back();
    s.kind = k;
    s.colour = c;
    if (!tag.empty()) s.tag.assign(tag);
    return s;
}

Shape& ShapeList::rect(Rect2 r, Rgba c, float rounding, std::string_view tag) {
    Shape& s = add(ShapeKind::Rect, c, tag);
    s.rect = r;
    s.rounding = rounding;
    return s;
}

Shape& ShapeList::rect_outline(Rect2 r, Rgba c, float thickness, float rounding, std::string_view tag) {
    Shape& s = add(ShapeKind::RectOutline, c, tag);
    s.rect = r;
    s.thickness = thickness;
    s.rounding = rounding;
    return s;
}

Shape& ShapeList::gradient(Rect2 r, Rgba from, Rgba to, bool horizontal, std::string_view tag) {
    // The first colour shares the `colour` field with the flat shapes; only the second needs
    // `colour2`.
    Shape& s = add(ShapeKind::GradientRect, from, tag);
    s.rect = r;
    s.colour2 = to;
    s.horizontal = horizontal;
    return s;
}

Shape& ShapeList::line(Point2 a, Point2 b, Rgba c, float thickness, std::string_view tag) {
    Shape& s = add(ShapeKind::Line, c, tag);
    s.points = {a, b};
    s.thickness = thickness;
    return s;
}

Shape& ShapeList::polyline(std::vector<Point2> pts, Rgba c, float thickness, bool closed, std::string_view tag) {
    Shape& s = add(ShapeKind::Polyline, c, tag);
    s.points = std::move(pts);
    s.thickness = thickness;
    s.closed = closed;
    return s;
}

Shape& ShapeList::circle(Point2 centre, float radius, Rgba c, std::string_view tag) {
    Shape& s = add(ShapeKind::Circle, c, tag);
    s.centre = centre;
    s.radius = radius;
    return s;
}

Shape& ShapeList::circle_outline(Point2 centre, float radius, Rgba c, float thickness, std::string_view tag) {
    Shape& s = add(ShapeKind::CircleOutline, c, tag);
    s.centre = centre;
    s.radius = radius;
    s.thickness = thickness;
    return s;
}

Shape& ShapeList::convex(std::vector<Point2> pts, Rgba c, std::string_view tag) {
    Shape& s = add(ShapeKind::ConvexPoly, c, tag);
    s.points = std::move(pts);
    return s;
}

Shape& ShapeList::triangles(std::vector<Point2> pts, Rgba c, std::string_view tag) {
    // `colours` stays empty here, so the triangles are painted in `c` unless the caller fills it
    // through the returned reference.
    Shape& s = add(ShapeKind::Triangles, c, tag);
    s.points = std::move(pts);
    return s;
}

Shape& ShapeList::text(Point2 top_left, std::string_view str, Rgba c, float font_px, std::string_view tag) {
    Shape& s = add(ShapeKind::Text, c, tag);
    s.points = {top_left};
    s.text.assign(str);
    s.font_px = font_px;
    return s;
}

Shape& ShapeList::image(void* texture, Rect2 r, Point2 uv0, Point2 uv1, Rgba tint, std::string_view tag) {
    Shape& s = add(ShapeKind::Image, tint, tag);
    s.texture = texture;
    s.rect = r;
    s.uv0 = uv0;
    s.uv1 = uv1;
    return s;
}

Shape& ShapeList::textured_triangles(void* texture, std::vector<Point2> pts, std::vector<Point2> uvs,
                                     std::vector<Rgba> colours, std::string_view tag) {
    // White is the fallback for vertices without a colour of their own, and as a tint it leaves
    // the texture unchanged.
    Shape& s = add(ShapeKind::TexturedTriangles, {255, 255, 255, 255}, tag);
    s.texture = texture;
    s.points = std::move(pts);
    s.uvs = std::move(uvs);
    s.colours = std::move(colours);
    return s;
}

void ShapeList::push_clip(Rect2 r) { add(ShapeKind::ClipPush, {}, {}).rect = r; }
void ShapeList::pop_clip() { add(ShapeKind::ClipPop, {}, {}); }

// Clip markers are copied like other shapes, so a clip left open in `other` keeps clipping
// whatever is added afterwards. Growing the vector can invalidate references and pointers handed
// out earlier.
void ShapeList::append(const ShapeList& other) { shapes.insert(shapes.end(), other.shapes.begin(), other.shapes.end()); }

const Shape* ShapeList::find(std::string_view tag) const {
    // Searching backwards finds the shape painted last, the topmost one where shapes with the same
    // tag overlap. The pointer is into the list and lasts only while the list is not changed.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        if (it->tag == tag) return &*it;
    return nullptr;
}

std::vector<const Shape*> ShapeList::all(std::string_view tag) const {
    std::vector<const Shape*> out;
    for (const Shape& s : shapes)
        if (s.tag == tag) out.push_back(&s);
    return out;
}

std::vector<const Shape*> ShapeList::of_kind(ShapeKind k) const {
    std::vector<const Shape*> out;
    for (const Shape& s : shapes)
        if (s.kind == k) out.push_back(&s);
    return out;
}

std::vector<const Shape*> ShapeList::with_tag_prefix(std::string_view prefix) const {
    // Untagged shapes are left out, so an empty prefix yields the tagged ones only. "clip:"
    // matches "clip:3" but not "clip", since a tag shorter than the prefix compares unequal.
    std::vector<const Shape*> out;
    for (const Shape& s : shapes)
        if (std::string_view(s.tag).substr(0, prefix.size()) == prefix && !s.tag.empty()) out.push_back(&s);
    return out;
}

bool ShapeList::has_text(std::string_view str) const {
    for (const Shape& s : shapes)
        if (s.kind == ShapeKind::Text && s.text == str) return true;
    return false;
}

namespace {

bool finite_rect(const Rect2& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

// Whether the numbers a shape is drawn from are all finite: one that is not (a value gone wrong
// somewhere) is left out, never handed to the draw list.
bool drawable(const Shape& s) {
    for (const Point2& p : s.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // These are tested whatever the kind, so a bad thickness drops even a shape that doesn't use
    // it.
    if (!std::isfinite(s.thickness) || !std::isfinite(s.rounding) || !std::isfinite(s.font_px)) return false;
    // Only the geometry a kind is drawn from counts here; kinds built from points were settled by
    // the loop above.
    switch (s.kind) {
    case ShapeKind::Circle:
    case ShapeKind::CircleOutline: return std::isfinite(s.centre.x) && std::isfinite(s.centre.y) && std::isfinite(s.radius);
    case ShapeKind::Rect:
    case ShapeKind::RectOutline:
    case ShapeKind::GradientRect:
    case ShapeKind::Image: return finite_rect(s.rect);
    default: return true;
    }
}

// Arc segment counts are looked up by radius as an integer: keep radii and roundings to sizes a
// screen can show.
float arc_size(float r) { return std::clamp(r, 0.0f, 16384.0f); }

}  // namespace

void paint_shapes(const ShapeList& list, ImDrawList* dl, const FontLookup& fonts) {
    if (!dl) return;
    // Counts the clips this list has pushed and not yet popped. Pops are honoured only while it is
    // above zero, and leftovers are popped at the end, so the caller's own clips stay in place.
    int clips = 0;
    for (const Shape& s : list.shapes) {
        const ImVec2 a(s.rect.x0, s.rect.y0), b(s.rect.x1, s.rect.y1);
        // A bad clip rectangle is replaced by an empty one, not skipped: its matching ClipPop
        // still comes later and would otherwise remove an outer clip.
        if (s.kind == ShapeKind::ClipPush && !finite_rect(s.rect)) {
            dl->PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(0.0f, 0.0f), true);  // hides what it would clip
            ++clips;
            continue;
        }
        if (!drawable(s)) continue;
        switch (s.kind) {
        case ShapeKind::Rect: dl->AddRectFilled(a, b, col(s.colour), arc_size(s.rounding)); break;
        case ShapeKind::RectOutline: dl->AddRect(a, b, col(s.colour), arc_size(s.rounding), 0, s.thickness); break;
        // ImGui takes the corner colours clockwise from the top left, so a horizontal gradient
        // gives the two right corners `colour2` and a vertical one the two bottom corners.
        case ShapeKind::GradientRect:
            if (s.horizontal)
                dl->AddRectFilledMultiColor(a, b, col(s.colour), col(s.colour2), col(s.colour2), col(s.colour));
            else
                dl->AddRectFilledMultiColor(a, b, col(s.colour), col(s.colour), col(s.colour2), col(s.colour2));
            break;
        case ShapeKind::Line:
            if (s.points.size() >= 2) dl->AddLine(vec(s.points[0]), vec(s.points[1]), col(s.colour), s.thickness);
            break;
        case ShapeKind::Polyline:
            if (s.points.size() >= 2) {
                // The point array is passed to ImGui without copying, so Point2 must keep the
                // layout of ImVec2: two floats, x first. The assertion checks the size only, not
                // the order.
                static_assert(sizeof(Point2) == sizeof(ImVec2));
                dl->AddPolyline(reinterpret_cast<const ImVec2*>(s.points.data()), int(s.points.size()), col(s.colour),
                                s.closed ? ImDrawFlags_Closed : ImDrawFlags_None, s.thickness);
            }
            break;
        case ShapeKind::Circle: dl->AddCircleFilled(vec(s.centre), arc_size(s.radius), col(s.colour)); break;
        case ShapeKind::CircleOutline:
            // A segment count of 0 lets ImGui choose one from the radius.
            dl->AddCircle(vec(s.centre), arc_size(s.radius), col(s.colour), 0, s.thickness);
            break;
        case ShapeKind::ConvexPoly:
            if (s.points.size() >= 3)
                dl->AddConvexPolyFilled(reinterpret_cast<const ImVec2*>(s.points.data()), int(s.points.size()),
                                        col(s.colour));
            break;
        case ShapeKind::Triangles: {
            // Leftover points that don't fill a triangle are dropped: 7 points give 7 / 3 * 3 = 6.
            const std::size_t n = s.points.size() / 3 * 3;
            if (n == 0) break;
            // The atlas's white pixel makes the texture lookup neutral, so the vertex colour shows
            // as it is.
            const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
            // The loop must write exactly as many indices and vertices as are reserved here;
            // vertices are not shared between triangles, so both counts are n.
            dl->PrimReserve(int(n), int(n));
            for (std::size_t i = 0; i < n; ++i) {
                const Rgba c = i < s.colours.size() ? s.colours[i] : s.colour;
                // The index goes first, because PrimWriteVtx advances _VtxCurrentIdx past the
                // vertex it refers to.
                dl->PrimWriteIdx(ImDrawIdx(dl->_VtxCurrentIdx));
                dl->PrimWriteVtx(vec(s.points[i]), uv, col(c));
            }
            break;
        }
        case ShapeKind::TexturedTriangles: {
            const std::size_t n = s.points.size() / 3 * 3;
            if (n == 0) break;
            const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
            // The texture has to be bound before space is reserved, since changing it can start a
            // new draw command. It is popped after the last vertex so that later shapes get the
            // previous texture back.
            if (s.texture) dl->PushTextureID(s.texture);
            dl->PrimReserve(int(n), int(n));
            for (std::size_t i = 0; i < n; ++i) {
                const Rgba c = i < s.colours.size() ? s.colours[i] : s.colour;
                const ImVec2 uv = s.texture && i < s.uvs.size() ? vec(s.uvs[i]) : white;
                dl->PrimWriteIdx(ImDrawIdx(dl->_VtxCurrentIdx));
                dl->PrimWriteVtx(vec(s.points[i]), uv, col(c));
            }
            if (s.texture) dl->PopTextureID();
            break;
        }
        case ShapeKind::Text: {
            if (s.points.empty() || s.text.empty()) break;
            // The shape's own font wins, then the lookup by size and weight; a null result makes
            // AddText use the current font. The lookup receives font_px unresolved, so it may see
            // 0.
            ImFont* f = s.font ? s.font : fonts ? fonts(s.font_px, s.bold) : nullptr;
            const float px = s.font_px > 0.0f ? s.font_px : ImGui::GetFontSize();
            dl->AddText(f, px, vec(s.points[0]), col(s.colour), s.text.data(), s.text.data() + s.text.size());
            break;
        }
        case ShapeKind::Image:
            if (s.texture) dl->AddImage(s.texture, a, b, vec(s.uv0), vec(s.uv1), col(s.colour));
            break;
        case ShapeKind::ClipPush:
            dl->PushClipRect(a, b, true);
            ++clips;
            break;
        case ShapeKind::ClipPop:
            // A pop without a push from this list is ignored.
            if (clips > 0) {
                dl->PopClipRect();
                --clips;
            }
            break;
        }
    }
    while (clips-- > 0) dl->PopClipRect();
}

Point2 text_size(std::string_view s, float font_px, ImFont* font) {
    ImFont* f = font ? font : ImGui::GetFont();
    const float px = font_px > 0.0f ? font_px : ImGui::GetFontSize();
    if (!f) return {};
    // FLT_MAX and a wrap width of 0 measure the text without a width limit or wrapping, so only
    // newlines in it start new lines.
    const ImVec2 v = f->CalcTextSizeA(px, FLT_MAX, 0.0f, s.data(), s.data() + s.size());
    return {v.x, v.y};
}

}  // namespace lyrabox::ui
