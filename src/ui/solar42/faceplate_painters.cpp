/*
 * Draws the controls as layered shapes and, for the knob and the switches, applies the pointer to
 * the caller's value first, so the shapes of the same frame already show the new value. Nothing is
 * remembered between calls: value, pointer and output list come in as arguments, and a drag is the
 * sum of per-frame movements. The hover record is written only while the pointer is over a control
 * and is not reset here, so it has to start fresh each frame. Shapes are appended back to front,
 * which makes the order of the paint calls part of the picture. Captions are sized through ImGui
 * when it has a context and by estimate otherwise.
 */
#include "ui/solar42/faceplate_painters.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace lyrabox::ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Screen y grows downward, so a growing angle turns clockwise and -pi/2 points up.
Point2 polar(Point2 c, float angle, float radius) {
    return {c.x + std::cos(angle) * radius, c.y + std::sin(angle) * radius};
}
Rgba alpha(Rgba c, std::uint8_t a) { return {c.r, c.g, c.b, a}; }
Rect2 box(Point2 c, float half_w, float half_h) { return {c.x - half_w, c.y - half_h, c.x + half_w, c.y + half_h}; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as
// C3 A9 counts once and the width estimate is not inflated.
std::size_t code_points(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}

// The context is tested first because GetFont reads from it. The estimate takes 0.6 of the height
// per code point: "LVL" at 10 px gives 18 by 10.
Point2 measure(std::string_view s, float px, ImFont* font) {
    if (ImGui::GetCurrentContext() && (font || ImGui::GetFont())) return text_size(s, px, font);
    return {float(code_points(s)) * px * 0.6f, px};
}

// A null hover is allowed and means the caller wants no cursor feedback.
void set_hover(PainterHover* hover, PainterHover::Cursor cursor) {
    if (hover) hover->cursor = cursor;
}

}  // namespace

// The right and bottom edges are excluded, so two boxes sharing an edge never both claim the
// pointer. A box wholly outside the clip gives a cut with no interior, which no position can
// satisfy.
bool PanelPointer::over(Rect2 b) const {
    if (!pos) return false;
    const Rect2 cut{std::max(b.x0, clip.x0), std::max(b.y0, clip.y0), std::min(b.x1, clip.x1), std::min(b.y1, clip.y1)};
    return pos->x >= cut.x0 && pos->x < cut.x1 && pos->y >= cut.y0 && pos->y < cut.y1;
}

// The release point must lie in the clipped box, while the press point is tested against the full
// box.
bool PanelPointer::clicked(Rect2 b) const {
    if (!primary_released || dragged || !press_pos || !over(b)) return false;
    return press_pos->x >= b.x0 && press_pos->x < b.x1 && press_pos->y >= b.y0 && press_pos->y < b.y1;
}

float text_width(std::string_view text, float px, ImFont* font) { return measure(text, px, font).x; }

// The top left corner is rounded to whole points, so the text can sit up to half a point off the
// exact centre. The font is set on the returned shape because the text call is not given one.
Shape& centred_text(ShapeList& out, std::string_view text, Point2 centre, float px, Rgba colour, ImFont* font,
                    std::string_view tag) {
    const Point2 sz = measure(text, px, font);
    Shape& s = out.text({std::round(centre.x - sz.x * 0.5f), std::round(centre.y - sz.y * 0.5f)}, text, colour, px, tag);
    s.font = font;
    return s;
}

Shape& left_text(ShapeList& out, std::string_view text, Point2 left_middle, float px, Rgba colour, ImFont* font,
                 std::string_view tag) {
    const Point2 sz = measure(text, px, font);
    Shape& s = out.text({std::round(left_middle.x), std::round(left_middle.y - sz.y * 0.5f)}, text, colour, px, tag);
    s.font = font;
    return s;
}

// t = 0 gives -225 degrees, t = 0.5 gives -90 (straight up) and t = 1 gives 45.
float solar42_knob_angle(float t) { return t * 1.5f * kPi - 1.25f * kPi; }

// The negated test also catches NaN bounds, besides an empty or reversed range, and avoids a
// division by zero. A NaN or infinite value yields 0, so the drawing code gets a usable angle;
// 0.75 in 0..1.5 yields 0.5.
float solar42_knob_fraction(float value, float min, float max) {
    if (!(max > min)) return 0.0f;
    const float w = (value - min) / (max - min);
    return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

// Rounding before printing sends halves upward: 12.5 shows as 13%, where printf alone would
// normally print 12. The label is joined outside the buffer, so its length is not limited by it.
std::string knob_tooltip(std::string_view label, float value, float min, float max) {
    const float w = solar42_knob_fraction(value, min, max);
    char buf[64];
    std::snprintf(buf, sizeof buf, ": %.0f%% (%.2f)", double(std::round(w * 100.0f)), double(value));
    return std::string(label) + buf;
}

void paint_solar42_lamp(ShapeList& out, Point2 c, float r, bool lit, Rgba colour) {
    out.circle(c, 1.3f * r, {70, 75, 82, 255}, "lamp.bezel");
    out.circle_outline(c, 1.3f * r, {30, 32, 36, 255}, 1.0f);
    if (lit) {
        // The translucent halo reaches past the bezel and must be laid down before the opaque
        // core, or it would tint it.
        out.circle(c, 2.4f * r, alpha(colour, 70), "lamp.halo");
        out.circle(c, r, alpha(colour, 255), "lamp.core");
        out.circle({c.x - 0.3f * r, c.y - 0.3f * r}, 0.3f * r, {255, 255, 255, 255}, "lamp.glint");
    } else {
        // Unlit, the lamp keeps its hue at a quarter of the brightness: a channel of 200 becomes
        // 50.
        out.circle(c, r, {std::uint8_t(colour.r / 4), std::uint8_t(colour.g / 4), std::uint8_t(colour.b / 4), 255},
                   "lamp.core");
    }
}

bool solar42_knob(ShapeList& out, const PanelPointer& in, Point2 c, float r, float& value, float min, float max,
                  std::string_view label, bool lit, Rgba cap, const PainterFonts& fonts, PainterHover* hover) {
    bool changed = false;
    // The hit area is a square 2.5 radii wide, a little larger than the body. Without pointer
    // capture, a drag stops acting on the knob once the pointer leaves it.
    const bool hovered = in.over(box(c, 1.25f * r, 1.25f * r));
    if (hovered) {
        if (hover) {
            hover->cursor = PainterHover::Cursor::ResizeNS;
            hover->wants_wheel = true;
        }
        const float range = max - min;
        // Moving up gives a negative dy and raises the value; 140 points cover the whole range, so
        // 14 points up on 0..1 add 0.1. The clamp needs min not above max.
        if (in.button_down && std::fabs(in.dy) > 0.001f) {
            value = std::clamp(value + in.dy * range / -140.0f, min, max);
            changed = true;
        }
        // A scroll of 100 points moves the value by a tenth of the range.
        if (std::fabs(in.wheel) > 0.1f) {
            value = std::clamp(value + range / 10.0f * in.wheel / 100.0f, min, max);
            changed = true;
        }
        // Built after the edits so that the text shows the new value.
        if (hover) hover->tooltip = knob_tooltip(label, value, min, max);
    }

    const float w = solar42_knob_fraction(value, min, max);
    out.circle({c.x + 1.5f, c.y + 2.5f}, 1.08f * r, {0, 0, 0, 140}, "knob.shadow");
    out.circle(c, 1.05f * r, {50, 42, 34, 255}, "knob.body");
    out.circle_outline(c, 1.05f * r, {90, 75, 60, 255}, 1.2f);
    for (int i = 0; i < 24; ++i) {
        const float a = float(i) * kPi / 12.0f;
        out.line(polar(c, a, 0.9f * r), polar(c, a, 1.04f * r), i % 2 == 0 ? Rgba{180, 140, 80, 255} : Rgba{25, 20, 15, 255},
                 1.5f, "knob.knurl");
    }
    out.circle(c, 0.88f * r, cap, "knob.cap");
    out.circle_outline(c, 0.82f * r, {230, 180, 110, 80}, 1.0f);
    out.circle_outline(c, 0.65f * r, {240, 200, 130, 60}, 0.8f);
    out.circle_outline(c, 0.48f * r, {200, 160, 90, 70}, 0.8f);
    out.circle({c.x - 0.35f * r, c.y - 0.35f * r}, 0.32f * r, {255, 240, 200, 45}, "knob.specular");
    out.circle(c, 0.35f * r, {32, 28, 24, 255}, "knob.hub");
    out.circle_outline(c, 0.35f * r, {110, 90, 70, 255}, 1.0f);
    for (int i = 0; i < 24; ++i)
        out.line(polar(c, solar42_knob_angle(float(i) / 24.0f), 1.18f * r),
                 polar(c, solar42_knob_angle(float(i + 1) / 24.0f), 1.18f * r), {35, 38, 45, 180}, 2.0f, "knob.track");
    // The last segment is cut at the exact fraction: w = 0.3 gives ceil(7.2) = 8 segments, the
    // eighth running from 7/24 to 0.3 instead of 8/24.
    if (lit && w > 0.01f) {
        const int k = int(std::ceil(24.0f * w));
        for (int j = 0; j < k; ++j)
            out.line(polar(c, solar42_knob_angle(float(j) / 24.0f), 1.18f * r),
                     polar(c, solar42_knob_angle(std::min(float(j + 1) / 24.0f, w)), 1.18f * r), {255, 175, 45, 255},
                     2.5f, "knob.arc");
    }
    const float a = solar42_knob_angle(w);
    out.line(polar(c, a, 0.315f * r), polar(c, a, 0.85f * r), lit ? Rgba{255, 245, 210, 255} : Rgba{170, 160, 150, 255},
             2.2f, "knob.pointer");
    centred_text(out, label, {c.x, c.y + 1.35f * r}, 9.0f, hovered ? Rgba{255, 255, 255, 255} : Rgba{180, 175, 165, 255},
                 fonts.mono, "knob.label");
    return changed;
}

bool solar42_toggle_switch(ShapeList& out, const PanelPointer& in, Point2 c, float r, bool& value,
                           std::string_view upper, std::string_view lower, const PainterFonts& fonts,
                           PainterHover* hover) {
    bool changed = false;
    const Rect2 hit = box(c, 1.1f * r, 1.5f * r);
    if (in.over(hit)) {
        set_hover(hover, PainterHover::Cursor::Hand);
        if (in.clicked(hit)) {
            value = !value;
            changed = true;
        }
    }
    out.circle(c, 0.85f * r, {90, 95, 105, 255}, "switch.bezel");
    out.circle_outline(c, 0.85f * r, {180, 185, 195, 255}, 1.2f);
    const Rect2 slot = box(c, 0.225f * r, 0.55f * r);
    out.rect(slot, {18, 20, 24, 255}, 2.0f, "switch.slot");
    out.rect_outline(slot, {45, 48, 55, 255}, 1.0f, 2.0f);
    // True puts the lever up, towards the upper caption, which is then the highlighted one.
    const Point2 tip{c.x, value ? c.y - 0.95f * r : c.y + 0.95f * r};
    out.circle({tip.x + 1.5f, tip.y + 2.5f}, 0.35f * r, {0, 0, 0, 100}, "switch.shadow");
    out.line(c, tip, {160, 165, 175, 255}, 0.4f * r, "switch.lever");
    out.line({c.x - 1.0f, c.y}, {tip.x - 1.0f, tip.y}, {182, 182, 182, 120}, 0.16f * r);
    out.circle(tip, 0.32f * r, value ? Rgba{240, 245, 255, 255} : Rgba{190, 195, 205, 255}, "switch.ball");
    out.circle_outline(tip, 0.32f * r, {100, 105, 115, 255}, 1.0f);
    out.circle({tip.x - 0.1f * r, tip.y - 0.1f * r}, 0.1f * r, {255, 255, 255, 255});
    const Rgba on{255, 200, 80, 255}, off{120, 125, 135, 255};
    centred_text(out, upper, {c.x, c.y - 1.5f * r}, 8.5f, value ? on : off, fonts.mono, "switch.upper");
    centred_text(out, lower, {c.x, c.y + 1.5f * r}, 8.5f, value ? off : on, fonts.mono, "switch.lower");
    return changed;
}

bool solar42_mode_switch(ShapeList& out, const PanelPointer& in, Point2 c, float w, float h, std::uint64_t& mode,
                         bool accent, const PainterFonts& fonts, PainterHover* hover) {
    bool changed = false;
    const Rect2 hit = box(c, 1.2f * w, 0.575f * h);
    if (in.over(hit)) {
        set_hover(hover, PainterHover::Cursor::Hand);
        // A held button selects continuously, so sliding over the switch steps through the modes;
        // the click test covers the release frame, when no button may be down any more.
        if ((in.clicked(hit) || in.button_down) && in.pos) {
            const float dy = in.pos->y - c.y;
            // The middle band is 0.18 h to either side of the centre. With h = 100, 30 points
            // above selects 2, 10 points above selects 1 and 30 points below selects 0.
            const std::uint64_t m = dy < -0.18f * h ? 2 : dy > 0.18f * h ? 0 : 1;
            // Comparing first keeps a held button from reporting a change on every frame.
            if (m != mode) {
                mode = m;
                changed = true;
            }
        }
    }
    const Rect2 panel{hit.x0 + 2.0f, hit.y0 + 2.0f, hit.x1 - 2.0f, hit.y1 - 2.0f};
    out.rect(panel, {26, 28, 34, 255}, 3.0f, "mode.panel");
    out.rect_outline(panel, {55, 60, 70, 255}, 1.0f, 3.0f);
    const Rect2 slot = box(c, 0.2f * w, 0.41f * h);
    out.rect(slot, {12, 14, 16, 255}, 2.0f, "mode.slot");
    out.rect_outline(slot, {40, 44, 52, 255}, 1.0f, 2.0f);
    static constexpr const char* kNames[3] = {"LP", "BP", "HP"};
    // The outer rows lie at 0.3 h, beyond the 0.18 h thresholds, so pressing level with a label
    // selects that label's mode.
    const float rows[3] = {c.y + 0.3f * h, c.y, c.y - 0.3f * h};  // by mode
    // Keeps the index into the rows valid when the caller's mode is above 2; such a mode is drawn
    // as HP but is not rewritten.
    const std::uint64_t shown = std::min<std::uint64_t>(mode, 2);
    for (int m = 2; m >= 0; --m) {
        const Rgba col = std::uint64_t(m) == shown ? (accent ? Rgba{255, 185, 50, 255} : Rgba{180, 180, 180, 255})
                                                   : Rgba{90, 95, 105, 255};
        left_text(out, kNames[m], {c.x + 0.75f * w, rows[m]}, 8.0f, col, fonts.mono, "mode.label");
    }
    const Rect2 cap = box({c.x, rows[shown]}, 0.425f * w, 0.11f * h);
    out.rect({cap.x0 + 1.0f, cap.y0 + 1.5f, cap.x1 + 1.0f, cap.y1 + 1.5f}, {0, 0, 0, 120}, 2.0f, "mode.cap_shadow");
    out.rect(cap, {50, 52, 58, 255}, 2.0f, "mode.cap");
    out.rect_outline(cap, {110, 115, 125, 255}, 1.0f, 2.0f);
    const float cy = (cap.y0 + cap.y1) * 0.5f;
    for (float dy : {-2.0f, 2.0f}) out.line({cap.x0 + 2.0f, cy + dy}, {cap.x1 - 2.0f, cy + dy}, {168, 168, 168, 100}, 0.8f);
    return changed;
}

}  // namespace lyrabox::ui
