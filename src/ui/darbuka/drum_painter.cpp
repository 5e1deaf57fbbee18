/*
 * Builds one frame of a goblet drum as a back-to-front list of 2D shapes and answers which stroke
 * lies under a point. The main painter ages the rings, works out the head's shaken position, then
 * adds stage, pattern text, body, foot, rim, lugs, head, zones and rings, so later shapes cover
 * earlier ones. The body's lighting is computed per quad and baked into vertex colours. Painting
 * and hit testing read the same zone table and the same head radii of 138 by 46, so what lights up
 * is what a press plays. The editor state carries ring ages, hover and the head's resting place
 * between frames.
 */
#include "ui/darbuka/drum_painter.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "ui/widgets/text_fit.h"

namespace lyrabox::ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kRings = 22;
constexpr int kSegments = 20;
// From the head's centre to where its outline crosses the pattern name's row, and a margin.
constexpr float kNameRimGap = 112.0f;

struct Vec3 {
    float x, y, z;
};
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

constexpr Vec3 kLight{-0.52f, -0.38f, 0.76f};  // x right, y down, z towards the viewer
// The direction halfway between the light and the viewer at (0, 0, 1): the sum (-0.52, -0.38,
// 1.76) divided by its length, 1.8741398. It is worked out by hand, so a change to kLight needs
// new numbers here too.
constexpr Vec3 kHalf{-0.52f / 1.8741398f, -0.38f / 1.8741398f, 1.76f / 1.8741398f};

// Clamps before the cast, because converting a float outside 0..255 to a byte is undefined.
// Callers must keep lo and hi inside that range.
std::uint8_t clamp_byte(float v, float lo, float hi) { return std::uint8_t(std::clamp(v, lo, hi)); }
Rgba with_alpha(Rgba c, std::uint8_t a) { return {c.r, c.g, c.b, a}; }

// Gives 36 points, 10 degrees apart, starting at the right. The first point is not repeated at the
// end, so an outline has to be closed by whoever draws it.
std::vector<Point2> ellipse(Point2 c, float rx, float ry) {
    std::vector<Point2> pts;
    pts.reserve(36);
    for (int i = 0; i < 36; ++i) {
        const float a = float(i) * 2.0f * kPi / 36.0f;
        pts.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return pts;
}

// Without an ImGui context or font the width is estimated at 0.58 of the text size per byte, so
// painting works outside a running UI: "DOUM [D]" at 12 px counts as 8 * 12 * 0.58 = 55.68 px
// wide.
Point2 measure(const std::string& s, float px) {
    if (ImGui::GetCurrentContext() && ImGui::GetFont()) return text_size(s, px);
    return {float(s.size()) * px * 0.58f, px};
}

// Zone looks, in stroke order.
struct ZoneLook {
    Rgba fill;
    std::uint8_t idle, hovered;
    Rgba flash;  // with its alpha
    float outline;
    Rgba outline_colour;
    const char* label;
    float label_px;
    Rgba label_colour;
};
// Indexed by stroke number, in step with kZoneShapes and kStrokeStyles; reordering one table means
// reordering them all. The order is also the painting order, so a later entry lies on top.
constexpr std::array<ZoneLook, kStrokeCount> kZones = {{
    {{240, 70, 50, 255}, 38, 85, {240, 65, 50, 190}, 1.5f, {240, 65, 50, 255}, "DOUM [D]", 12.0f, {190, 30, 20, 255}},
    {{50, 195, 245, 255}, 45, 95, {50, 195, 245, 210}, 1.5f, {50, 195, 245, 255}, "TEK [T]", 10.0f, {15, 115, 160, 255}},
    {{145, 105, 240, 255}, 45, 95, {145, 105, 240, 210}, 1.5f, {145, 105, 240, 255}, "KA [K]", 10.0f, {85, 55, 170, 255}},
    {{245, 175, 45, 255}, 40, 90, {245, 175, 45, 210}, 1.0f, {245, 175, 45, 255}, "SLAP [S]", 9.0f, {165, 105, 15, 255}},
    {{75, 225, 135, 255}, 45, 95, {75, 225, 135, 210}, 1.0f, {75, 225, 135, 255}, "ROLL [R]", 9.0f, {25, 135, 65, 255}},
}};

// Centre and radii of a stroke's zone relative to the head centre.
struct ZoneShape {
    Point2 offset;
    float rx, ry;
};
// The outer offsets are 0.72 of the head's radii: 0.72 * 138 = 99.36 and 0.72 * 46 = 33.12. If the
// head changes size, these have to follow. Slap spans 5 to 27 px below the centre and so overlaps
// the lower part of Doum, which ends at 20.
constexpr std::array<ZoneShape, kStrokeCount> kZoneShapes = {{
    {{0.0f, 0.0f}, 52.0f, 20.0f},
    {{99.36f, 0.0f}, 18.0f, 18.0f},
    {{-99.36f, 0.0f}, 18.0f, 18.0f},
    {{0.0f, 16.0f}, 26.0f, 11.0f},
    {{0.0f, -33.12f}, 32.0f, 10.0f},
}};

// The stage the drum stands on: a dark backdrop, a soft spotlight and the floor shadow.
void paint_stage(Rect2 r, float cx, float y1, ShapeList& out) {
    out.rect(r, {16, 18, 24, 255}, 8.0f, "drum.stage");
    out.gradient({r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y0 + r.height() * 0.7f}, {30, 34, 44, 255}, {16, 18, 24, 255});
    // Six faint ellipses shrink from 190 by 150 to about 157 by 125 while their alpha rises from 6
    // to 16. Stacked, they give the spotlight a soft edge.
    for (int i = 0; i < 6; ++i) {
        const float k = 1.0f - float(i) / 6.0f;
        out.convex(ellipse({cx, r.y0 + 150.0f}, 150.0f + 40.0f * k, 120.0f + 30.0f * k),
                   {70, 80, 100, std::uint8_t(6 + 2 * i)});
    }
    // The shadow works the other way round: it grows by 22% a step as alpha drops from 46 to 14,
    // so it is darkest where all five layers overlap.
    for (int i = 0; i < 5; ++i) {
        const float k = 1.0f + 0.22f * float(i);
        out.convex(ellipse({cx + 6.0f, y1 + 4.0f}, 86.0f * k, 14.0f * k), {0, 0, 0, std::uint8_t(46 - 8 * i)});
    }
    out.rect_outline(r, {42, 48, 62, 255}, 1.0f, 8.0f);
}

}  // namespace

float drum_body_radius(float t) {
    if (t < 0.22f) return 138.0f - 18.0f * (t / 0.22f) + 6.0f * std::sin(kPi * t / 0.22f);
    if (t < 0.52f) return 120.0f - 78.0f * (t - 0.22f) / 0.3f;
    if (t < 0.72f) return 42.0f + 6.0f * (t - 0.52f) / 0.2f;
    const float u = (t - 0.72f) / 0.28f;
    return 48.0f + 24.0f * u * u;
}

// A 28 Hz cosine under exponential decay, starting at the full amount. By 0.4 s the envelope is
// down to e^-4, about 2%, so the cut to zero is hardly visible. The negated comparison also sends
// NaN to zero.
float drum_shake_offset(double seconds, float amount) {
    if (!(seconds >= 0.0) || seconds >= 0.4) return 0.0f;
    return float(std::cos(seconds * 28.0 * 2.0 * std::numbers::pi) * std::exp(-10.0 * seconds)) * amount;
}

// Ageing counts calls, not time, so ring speed follows the frame rate. From opacity 1 a ring falls
// below 0.04 on the 45th call, unless it reaches its maximum radius first.
void age_ripples(std::vector<HitRipple>& ripples) {
    std::erase_if(ripples, [](HitRipple& r) {
        r.opacity *= 0.93f;
        r.radius += 2.8f;
        return !(r.opacity > 0.04f && r.radius < r.max_radius);
    });
}

// Dividing the offsets by the zone's radii turns the ellipse into a unit circle, so one comparison
// decides. The outline itself is outside. The index check comes first because kNoStroke and other
// numbers past the table must not reach it.
bool in_stroke_zone(std::uint8_t stroke, Point2 p, Point2 head) {
    if (stroke >= kStrokeCount) return false;
    const ZoneShape& z = kZoneShapes[stroke];
    const float dx = (p.x - head.x - z.offset.x) / z.rx, dy = (p.y - head.y - z.offset.y) / z.ry;
    return dx * dx + dy * dy < 1.0f;
}

// Uses the radii the head is drawn with, so 69 px to the side and 23 px down both give 0.5.
float head_distance(Point2 p, Point2 head) { return std::hypot((p.x - head.x) / 138.0f, (p.y - head.y) / 46.0f); }

std::uint8_t zone_at(Point2 p, Point2 head) {
    const float e = head_distance(p, head);
    // The 5% allowance is about 7 px sideways and 2 px up or down. Written as a negation, the test
    // also turns away NaN. All five zones lie well inside the rim, so leaving here cuts none of
    // them off.
    if (!(e <= 1.05f)) return kNoStroke;
    // Later zones are painted over earlier ones: the topmost zone under the pointer is the one seen.
    for (std::uint8_t s = kStrokeCount; s-- > 0;)
        if (in_stroke_zone(s, p, head)) return s;
    const float dx = p.x - head.x, dy = p.y - head.y;
    // Reached for the gaps between zones, and the order matters: the middle is settled before the
    // sides, and the sides before the top. At 54 px right of the centre the distance is 0.39, so
    // it is Doum; at 60 px it is 0.43 and falls through to Tek. A point 40 px straight below the
    // centre passes every test and ends as Doum.
    if (e < 0.42f) return dy > 5.0f ? 3 : 0;
    if (dx > 28.0f) return 1;
    if (dx < -28.0f) return 2;
    if (dy < -10.0f) return 4;
    return 0;
}

std::string drum_tooltip_text(std::uint8_t stroke) {
    return "Click or press hotkey to play " + std::string(stroke_style(stroke).name);
}

DrumTexture shell_texture_slot(DarbukaType t) {
    switch (t) {
    case DarbukaType::EgyptianCastAluminum: return DrumTexture::EgyptianShell;
    case DarbukaType::TurkishHammered: return DrumTexture::TurkishShell;
    case DarbukaType::ClayCeramic: return DrumTexture::ClayShell;
    case DarbukaType::VintageArabian: return DrumTexture::ArabianShell;
    }
    // A value that matches no case gets the Egyptian shell, so the result is still a valid slot.
    return DrumTexture::EgyptianShell;
}

DrumTexture head_texture_slot(DarbukaType t) {
    return t == DarbukaType::ClayCeramic ? DrumTexture::FishHead : DrumTexture::MylarHead;
}

// Shades one quad with a single normal: an ambient and diffuse part, a highlight from the half
// vector and a darkening factor by height. It reads no editor state, so the same arguments give
// the same colour. The painter blends neighbouring results afterwards.
Rgba drum_body_quad_colour(DarbukaType type, float heat_lamp, bool textured, int ring, int segment, Point2 top,
                           float height) {
    const FamilyMaterial& m = family_style(type).material;
    const float ta = float(ring) / kRings, tb = float(ring + 1) / kRings;
    const float ra = drum_body_radius(ta), rb = drum_body_radius(tb);
    const float quad_h = height / float(kRings);
    // The 20 segments cover the front half turn in steps of 9 degrees, from -90 at the left edge
    // to +90 at the right. The normal is taken at the segment's middle, so segment 9 is lit as if
    // facing -4.5 degrees.
    const float a0 = float(segment) * kPi / kSegments - kPi / 2.0f;
    const float mid = a0 + kPi / kSegments * 0.5f;
    const Point2 first{top.x + std::sin(a0) * ra, top.y + ta * height};
    // The y part follows the profile's slope: where the body narrows the normal tips down, away
    // from the light, and where it flares it tips up. Holding the quad height at 1 or more keeps a
    // very low canvas from dividing by zero or producing huge slopes.
    Vec3 n{std::sin(mid), -0.4f * (rb - ra) / std::max(1.0f, quad_h), std::cos(mid)};
    // The dents depend on canvas position, not on ring and segment. The painter passes a top
    // without the shake, so the pattern stays still while the head trembles.
    if (type == DarbukaType::TurkishHammered) {
        // Hammer dents.
        n.x += 0.22f * std::sin(0.18f * first.x) * std::cos(0.22f * first.y);
        n.y += 0.22f * std::cos(0.22f * first.x) * std::sin(0.18f * first.y);
    }
    const float len = std::max(0.001f, std::sqrt(dot(n, n)));
    n = {n.x / len, n.y / len, n.z / len};
    const float d = 0.25f + 0.75f * std::max(0.0f, dot(n, kLight));
    const float h = std::pow(std::max(0.0f, dot(n, kHalf)), m.shininess) * m.highlight_weight;
    const float tm = (ta + tb) * 0.5f;
    // The first factor darkens the shell under the rim: ring 0 has tm = 0.023 and keeps about 9%
    // of its diffuse light. The second takes off up to 22% around tm = 0.58 and fades out about
    // 0.29 to either side. Highlights are not darkened.
    const float o = std::min(1.0f, 4.0f * tm) * (1.0f - 0.22f * (1.0f - std::min(1.0f, 3.5f * std::fabs(tm - 0.58f))));
    // The heat lamp warms the clay shell only.
    const float w = type == DarbukaType::ClayCeramic ? std::max(heat_lamp - 20.0f, 0.0f) / 25.0f : 0.0f;
    // Returns before the family's base colour and the engraved bands are applied, since with a
    // texture the picture supplies both and this value just lights it.
    if (textured) {
        const float g = std::min(1.45f, std::max(0.25f, 1.12f * d * o + 0.45f * h)) * 255.0f;
        return {clamp_byte(g * (1.0f + 0.25f * w), 30, 255), clamp_byte(g * (1.0f + 0.12f * w), 30, 255),
                clamp_byte(g * (1.0f - 0.1f * w), 30, 255), 255};
    }
    float r = float(m.base.r) * d * o + float(m.highlight.r) * h;
    float g = float(m.base.g) * d * o + float(m.highlight.g) * h;
    float b = float(m.base.b) * d * o + float(m.highlight.b) * h;
    // The floor of 15 keeps unlit quads from going fully black, and the ceiling makes the byte
    // casts at the end valid. The band factors below keep that range.
    r = std::clamp(r * (1.0f + 0.35f * w), 15.0f, 255.0f);
    g = std::clamp(g * (1.0f + 0.18f * w), 15.0f, 255.0f);
    b = std::clamp(b * (1.0f - 0.15f * w), 15.0f, 255.0f);
    if (type == DarbukaType::VintageArabian) {
        // Engraved bands, every third segment catching the light.
        const float above = ta * height;
        // Distances are in pixels from the body's top and are tested at the ring's upper edge, so
        // a ring darkens as a whole or not at all. On a body 225 high, ring 3 starts at 30.7 and
        // falls in the band around 32.
        if (std::fabs(above - 32.0f) <= 4.0f || std::fabs(above - 98.0f) <= 5.0f || std::fabs(above - 168.0f) <= 4.0f) {
            r *= 0.65f;
            g *= 0.6f;
            b *= 0.4f;
            if (segment % 3 == 0) {
                r = std::min(255.0f, r * 1.4f);
                g = std::min(255.0f, g * 1.4f);
            }
        }
    }
    return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255};
}

Point2 paint_darbuka_drum(DarbukaEditorState& editor, Rect2 canvas, ShapeList& out, std::optional<Point2> pointer,
                          double now) {
    // Call the painter once per frame: a second call would age the rings twice.
    age_ripples(editor.ripples);

    const DarbukaType type = editor.darbuka_type;
    const FamilyMaterial& m = family_style(type).material;

    const float shake = drum_shake_offset(now - editor.last_hit_at, editor.shake_amount);
    const float cx = (canvas.x0 + canvas.x1) * 0.5f;
    // The shake moves the head and its zones, while rim, body and foot stay put. The resting
    // centre stored below leaves the shake out.
    const Point2 head{cx, canvas.y0 + 55.0f + shake};
    const float y0 = canvas.y0 + 71.0f, y1 = canvas.y1 - 14.0f, H = y1 - y0;
    const Point2 rim{cx, canvas.y0 + 63.0f};
    const Point2 foot{cx, y1};
    editor.drum_head = Point2{cx, canvas.y0 + 55.0f};

    // Paired with the pop_clip at the end. A return added in between would leave the clip on the
    // list.
    out.push_clip(canvas);
    paint_stage(canvas, cx, y1, out);
    // Which pattern is on the drum.
    {
        const DarbukaPattern& pat = editor.pattern;
        // Rounds up to whole beats of 480 ticks: 1920 ticks are 4 beats and read "1 bar", 1921 are
        // 5 and read "5 beats". A length of 0 reads "0 bars".
        const std::uint32_t beats = (pat.length_ticks + 479) / 480;
        std::string info = beats % 4 == 0 ? std::to_string(beats / 4) + (beats == 4 ? " bar" : " bars")
                                          : std::to_string(beats) + (beats == 1 ? " beat" : " beats");
        // The two escaped bytes are a middle dot in UTF-8; the space after them ends the hex
        // escape.
        info += "  \xC2\xB7  " + std::to_string(pat.hits.size()) + (pat.hits.size() == 1 ? " hit" : " hits");
        // The name ends before the head's rim crosses its row (a longer one ends in "…").
        const float name_room = std::max(cx - kNameRimGap - (canvas.x0 + 14.0f), 0.0f);
        // On a canvas 400 wide the name has 200 - 112 - 14 = 74 px.
        out.text({canvas.x0 + 14.0f, canvas.y0 + 12.0f}, fit_text(pat.name, name_room, 13.0f), {200, 210, 225, 255},
                 13.0f, "drum.pattern_name");
        out.text({canvas.x0 + 14.0f, canvas.y0 + 30.0f}, info, {120, 130, 148, 255}, 11.0f, "drum.pattern_info");
    }

    // Body: rings from the rim down, segments over the front half, lit by one light. Each quad
    // has its colour; a vertex takes the mean of the quads beside it on its ring, so the body
    // reads round rather than faceted.
    void* shell_tex = editor.pbr_enabled ? editor.textures[std::size_t(shell_texture_slot(type))] : nullptr;
    // Parallel arrays with one entry per vertex, 22 * 20 * 6 = 2640 in all. The texture
    // coordinates are filled just when there is a shell texture; with the setting off or the slot
    // empty the body is drawn flat.
    std::vector<Point2> pts, uvs;
    std::vector<Rgba> cols;
    pts.reserve(kRings * kSegments * 6);
    cols.reserve(kRings * kSegments * 6);
    if (shell_tex) uvs.reserve(kRings * kSegments * 6);
    for (int i = 0; i < kRings; ++i) {
        const float ta = float(i) / kRings, tb = float(i + 1) / kRings;
        const float ra = drum_body_radius(ta), rb = drum_body_radius(tb);
        const float ya = y0 + ta * H, yb = y0 + tb * H;
        std::array<Rgba, kSegments> quad;
        for (int k = 0; k < kSegments; ++k)
            quad[std::size_t(k)] = drum_body_quad_colour(type, editor.heat_lamp, shell_tex != nullptr, i, k, {cx, y0}, H);
        // There are 21 edges for 20 quads. The clamped indices make each outermost edge average
        // its quad with itself, which leaves that colour unchanged. The sums are done as int, so
        // two bright bytes do not wrap.
        std::array<Rgba, kSegments + 1> edge;
        for (int k = 0; k <= kSegments; ++k) {
            const Rgba a = quad[std::size_t(std::max(k - 1, 0))], b = quad[std::size_t(std::min(k, kSegments - 1))];
            edge[std::size_t(k)] = {std::uint8_t((a.r + b.r + 1) / 2), std::uint8_t((a.g + b.g + 1) / 2),
                                    std::uint8_t((a.b + b.b + 1) / 2), 255};
        }
        for (int k = 0; k < kSegments; ++k) {
            const float a0 = float(k) * kPi / kSegments - kPi / 2.0f, a1 = float(k + 1) * kPi / kSegments - kPi / 2.0f;
            // The sine places the columns as a turned body would show them: segment 0 covers about
            // 1% of the radius at the silhouette, segment 10 about 16% beside the middle.
            const Point2 p00{cx + std::sin(a0) * ra, ya}, p01{cx + std::sin(a1) * ra, ya};
            const Point2 p10{cx + std::sin(a0) * rb, yb}, p11{cx + std::sin(a1) * rb, yb};
            const Rgba c0 = edge[std::size_t(k)], c1 = edge[std::size_t(k + 1)];
            // Two triangles per quad. Colours and texture coordinates must follow this same corner
            // order, with c0 on the left corners and c1 on the right.
            pts.insert(pts.end(), {p00, p01, p11, p00, p11, p10});
            cols.insert(cols.end(), {c0, c1, c1, c0, c1, c0});
            if (shell_tex) {
                // The full width of the picture is laid over the visible front half, and its
                // height runs from rim to foot.
                const float u0 = float(k) / kSegments, u1 = float(k + 1) / kSegments;
                uvs.insert(uvs.end(), {Point2{u0, ta}, Point2{u1, ta}, Point2{u1, tb}, Point2{u0, ta}, Point2{u1, tb},
                                       Point2{u0, tb}});
            }
        }
    }
    if (shell_tex) {
        out.textured_triangles(shell_tex, std::move(pts), std::move(uvs), std::move(cols), "drum.body");
    } else {
        Shape& body = out.triangles(std::move(pts), m.base, "drum.body");
        body.colours = std::move(cols);
    }
    // A soft dark edge along both sides of the silhouette.
    for (const float side : {-1.0f, 1.0f}) {
        // Sampled at the same heights as the rings, so the line lies exactly on the body's edge.
        std::vector<Point2> edge;
        for (int i = 0; i <= kRings; ++i) {
            const float t = float(i) / kRings;
            edge.push_back({cx + side * drum_body_radius(t), y0 + t * H});
        }
        out.polyline(std::move(edge), {8, 9, 12, 150}, 1.2f, false, "drum.silhouette");
    }

    // Shell details.
    if (type == DarbukaType::ClayCeramic) {
        // Six ridges from t = 0.52 to about 0.65, on the narrow part of the body. At 0.85 of the
        // radius their ends stay inside the silhouette.
        for (int j = 0; j < 6; ++j) {
            const float t = 0.52f + float(j) * (0.16f / 6.0f);
            const float r = drum_body_radius(t), y = y0 + t * H;
            out.line({cx - 0.85f * r, y}, {cx + 0.85f * r, y}, {70, 42, 28, 255}, 2.0f, "drum.ridge");
        }
    }
    out.convex(ellipse(foot, 66.0f, 12.0f), {12, 14, 18, 255}, "drum.foot");
    out.polyline(ellipse(foot, 66.0f, 12.0f), {45, 48, 55, 255}, 2.0f, true);
    out.polyline(ellipse(foot, 72.0f, 16.0f), m.foot_ring, 3.0f, true, "drum.foot_ring");
    // Drawn before the head, which covers its inside. It is 5 px wider and 4 px taller in radius
    // than the head and sits 8 px lower, so it shows mostly at the front.
    out.polyline(ellipse(rim, 143.0f, 50.0f), m.rim, m.rim_width, true, "drum.rim");
    for (int j = 0; j < m.lugs; ++j) {
        // Spreads the lugs from the left end of the rim through the front to the right end; five
        // of them would stand 45 degrees apart. Dividing by the count less one means a family
        // needs either no lugs or at least two.
        const float b = float(j) * kPi / float(m.lugs - 1);
        const Point2 at{cx - 143.0f * std::cos(b), rim.y + 50.0f * std::sin(b)};
        out.circle({at.x + 1.0f, at.y + 2.0f}, 5.0f, {0, 0, 0, 120});
        out.circle(at, 4.5f, m.lug, "drum.lug");
        out.circle_outline(at, 4.5f, {60, 60, 60, 255}, 1.0f);
        out.line({at.x, at.y + 2.0f}, {at.x, at.y + 18.0f}, m.lug, 3.0f);
    }

    // Head.
    const bool fish = head_texture_slot(type) == DrumTexture::FishHead;
    void* head_tex = editor.pbr_enabled ? editor.textures[std::size_t(head_texture_slot(type))] : nullptr;
    if (head_tex) {
        const Rgba tint = fish ? Rgba{220, 205, 180, 255} : Rgba{235, 240, 248, 255};
        std::vector<Point2> hp, huv;
        std::vector<Rgba> hc;
        // A fan of 36 triangles around the centre, white in the middle and tinted at the edge.
        for (int i = 0; i < 36; ++i) {
            const float b0 = float(i) * kPi / 18.0f, b1 = float(i + 1) * kPi / 18.0f;
            hp.insert(hp.end(), {head, {head.x + 135.0f * std::cos(b0), head.y + 43.0f * std::sin(b0)},
                                 {head.x + 135.0f * std::cos(b1), head.y + 43.0f * std::sin(b1)}});
            // Samples a circle of radius 0.46 around the picture's centre, which is where the
            // painted head pictures finish their edge colour. Change the two together.
            huv.insert(huv.end(), {{0.5f, 0.5f}, {0.5f + 0.46f * std::cos(b0), 0.5f + 0.46f * std::sin(b0)},
                                   {0.5f + 0.46f * std::cos(b1), 0.5f + 0.46f * std::sin(b1)}});
            hc.insert(hc.end(), {{255, 255, 255, 255}, tint, tint});
        }
        out.textured_triangles(head_tex, std::move(hp), std::move(huv), std::move(hc), "drum.head");
        out.polyline(ellipse(head, 138.0f, 46.0f), {80, 80, 80, 255}, 1.8f, true, "drum.head_outline");
    } else {
        out.convex(ellipse(head, 138.0f, 46.0f), m.head_fill, "drum.head");
        out.polyline(ellipse(head, 138.0f, 46.0f), {100, 100, 100, 255}, 1.5f, true, "drum.head_outline");
        out.convex(ellipse(head, 134.0f, 43.0f), m.head_inner, "drum.head_inner");
        if (fish) out.line({head.x - 110.4f, head.y}, {head.x + 110.4f, head.y}, {140, 110, 70, 70}, 1.5f, "drum.head_fibre");
        out.polyline(ellipse(head, 89.7f, 29.9f), {160, 180, 200, 55}, 1.0f, true, "drum.head_ring");
    }

    // Stroke zones; only the zone under the pointer lights up.
    editor.hover_stroke = pointer ? zone_at(*pointer, head) : kNoStroke;
    // The second comparison keeps a hit time later than `now` from counting as a flash.
    const bool flashing = now - editor.last_hit_at < 0.22 && now >= editor.last_hit_at;
    for (std::uint8_t s = 0; s < kStrokeCount; ++s) {
        const ZoneLook& z = kZones[s];
        const ZoneShape& zs = kZoneShapes[s];
        const Point2 c{head.x + zs.offset.x, head.y + zs.offset.y};
        Rgba fill = with_alpha(z.fill, z.idle);
        // The flash wins over the hover colour, so a click shows even though the pointer is on
        // that zone.
        if (flashing && editor.last_stroke == s) fill = z.flash;
        else if (editor.hover_stroke == s) fill = with_alpha(z.fill, z.hovered);
        const std::string tag = "drum.zone." + std::string(kStrokeStyles[s].letter);
        out.convex(ellipse(c, zs.rx, zs.ry), fill, tag);
        out.polyline(ellipse(c, zs.rx, zs.ry), z.outline_colour, z.outline, true);
        const std::string label = z.label;
        const Point2 size = measure(label, z.label_px);
        out.text({c.x - size.x * 0.5f, c.y - size.y * 0.5f}, label, z.label_colour, z.label_px, tag + ".label");
    }

    // Rings come last and lie over the labels. Their own centres are used, so they do not shake.
    // Ageing has already dropped those at opacity 0.04 or below, so the alpha is positive, and the
    // minimum caps it for the cast.
    for (const HitRipple& r : editor.ripples) {
        const auto a = std::uint8_t(std::min(255.0f, 240.0f * r.opacity));
        out.polyline(ellipse({r.x, r.y}, r.radius, 0.35f * r.radius), with_alpha(r.colour, a), 2.0f, true, "drum.ripple");
    }
    out.pop_clip();
    return head;
}

}  // namespace lyrabox::ui
