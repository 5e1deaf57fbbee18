/*
 * Paints the faceplate controls in immediate mode: a control tests the frame's pointer, edits the
 * value it was lent, then draws the edited value, so a change shows in the same frame. Knobs,
 * fader and switches report input through their return value and leave the consequences to the
 * caller. Pads go through pad_step and faceplate_trigger instead, which share one note slot in
 * StudioState and send note commands. faceplate_pad_release empties that slot and has to run
 * before the pads are painted. Cursor requests collect in the painter, where the last hovered
 * control painted wins.
 */
#include "ui/studio/faceplates/faceplate_controls.h"

#include "ui/studio/studio_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace lyrabox::ui {
namespace {

constexpr Rgba kWhite = rgb(255, 255, 255);

// Boxes that don't overlap give a result with x1 < x0 or y1 < y0, which inside() rejects for every
// point, so callers need no check for emptiness.
Rect2 intersect(Rect2 a, Rect2 b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool inside(Rect2 r, Point2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

Rect2 box_around(Point2 c, float half_w, float half_h) { return {c.x - half_w, c.y - half_h, c.x + half_w, c.y + half_h}; }

// With y growing downwards, a rising angle turns clockwise on the screen.
Point2 along(Point2 c, float angle, float r) { return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)}; }

// The value tooltip of the knobs and the fader: monospace 9 on a dark box edged in the accent.
void value_tooltip(FaceplatePainter& p, float cx, float cy, std::string_view text, Rgba accent) {
    // The width is estimated from the character count, not measured: 12 characters give 78, and up
    // to 7 stay at the minimum of 48.
    const float w = std::max(6.5f * float(text.size()), 48.0f);
    const Rect2 box{cx - w * 0.5f, cy - 9.0f, cx + w * 0.5f, cy + 9.0f};
    p.out.rect(box, rgb(0, 0, 0, 220), 4.0f, "tooltip.box");
    p.out.rect_outline(box, accent, 1.0f, 4.0f);
    p.centred_mono({cx, cy}, text, kWhite, 9.0f, "tooltip");
}

// The caption box a hovered switch shows above itself.
void switch_caption(FaceplatePainter& p, Point2 c, float w, std::string_view text, float px, Rgba accent) {
    const Rect2 box{c.x - w * 0.5f, c.y - 8.0f, c.x + w * 0.5f, c.y + 8.0f};
    p.out.rect(box, rgb(0, 0, 0, 220), 3.0f, "switch.caption.box");
    p.out.rect_outline(box, accent, 1.0f, 3.0f);
    p.centred_mono(c, text, kWhite, px, "switch.caption");
}

std::string label_and(std::string_view label, std::string_view value) {
    std::string s(label);
    s += ": ";
    s += value;
    return s;
}

}  // namespace

// A square, not a circle: the corners answer too, and it reaches a tenth of the radius past the
// rim.
Rect2 knob_hit_box(Point2 c, float r) { return box_around(c, 1.1f * r, 1.1f * r); }
// The cap's centre moves 0.4h either way and the cap adds 0.08h, so its outer edge at 0.48h stays
// within this 0.525h reach at both ends of the travel.
Rect2 fader_hit_box(Point2 c, float w, float h) { return box_around(c, 0.75f * w, 0.525f * h); }
// The lever's ball reaches 0.9s + 0.32s = 1.22s from the centre, so it can be clicked in both
// positions.
Rect2 toggle_switch_hit_box(Point2 c, float s) { return box_around(c, 1.1f * s, 1.4f * s); }
Rect2 power_switch_hit_box(Point2 c, float w, float h) { return box_around(c, 0.6f * w, 0.6f * h); }

bool FaceplatePainter::hovered(Rect2 box) const {
    if (!in.layer_hovered || !in.pointer) return false;
    // Clipping the box first keeps a control from answering where it is scrolled or cut out of
    // view.
    return inside(intersect(box, in.clip), *in.pointer);
}

Shape& FaceplatePainter::mono_text(Point2 top_left, std::string_view s, Rgba c, float px, std::string_view tag) {
    Shape& sh = out.text(top_left, s, c, px, tag);
    sh.font = mono;
    return sh;
}

Shape& FaceplatePainter::centred_mono(Point2 centre, std::string_view s, Rgba c, float px, std::string_view tag) {
    // Measured in the same face that mono_text draws with; another face would put the text off
    // centre.
    const Point2 size = text_size(s, px, mono);
    return mono_text({centre.x - size.x * 0.5f, centre.y - size.y * 0.5f}, s, c, px, tag);
}

// In radians, 0 gives -225 degrees, 0.5 gives -90 (straight up) and 1 gives 45.
float knob_angle(float t) { return t * 4.712389f - 3.926991f; }

std::string knob_value_text(float value, float max) {
    char text[32];
    // Chosen from the range's end and not from the value, so the number of decimals stays put
    // while the knob turns.
    const int decimals = max <= 2.0f ? 2 : max <= 10.0f ? 1 : 0;
    std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
    return text;
}

bool paint_range_knob(FaceplatePainter& p, Point2 c, float r, float& value, float min, float max,
                      std::string_view label, Rgba accent, std::string_view value_text) {
    bool changed = false;
    const bool hovered = p.hovered(knob_hit_box(c, r));
    if (hovered) {
        p.cursor = FaceplateCursor::ResizeVertical;
        p.wheel_wanted = true;
        if (p.in.held) {
            // Moving right or up raises the value; y is subtracted because it grows downwards. 200
            // units of movement cover the whole range, whatever the knob's size.
            const float delta = (max - min) * (p.in.delta.x - p.in.delta.y) * 0.005f;
            if (delta != 0.0f) {
                value = std::clamp(value + delta, min, max);
                changed = true;
            }
        }
        if (std::abs(p.in.scroll) > 0.1f) {
            // One notch is 50 points, so it moves the value by 0.5 * 0.05 = 2.5% of the range. The
            // result is reported as a change even when the clamp holds it at an end.
            value = std::clamp(value + (max - min) * (p.in.scroll / 100.0f) * 0.05f, min, max);
            changed = true;
        }
    }
    // An empty range or a NaN value draws as zero. std::clamp would let a NaN through into the
    // angles below.
    const float f = max > min && !std::isnan(value) ? std::clamp((value - min) / (max - min), 0.0f, 1.0f) : 0.0f;
    p.out.circle_outline(c, 0.98f * r, rgb(0, 0, 0, 150), 1.0f, "knob.rim");
    // The ring has 16 steps, and the last one drawn is cut off at f. For f = 0.6, 9.6 rounds to 10
    // segments and the tenth runs from 0.5625 to 0.6.
    const int n = std::max(1, int(std::lround(16.0f * f)));
    for (int i = 0; i < n; ++i) {
        const float a = float(i) / 16.0f, b = std::min(float(i + 1) / 16.0f, f);
        // Only f = 0 fails this: its single segment has no length, so the ring stays dark.
        if (b > a)
            p.out.line(along(c, knob_angle(a), 1.1f * r), along(c, knob_angle(b), 1.1f * r), at_alpha(accent, 190), 1.8f,
                       "knob.led");
    }
    p.out.circle(c, 0.28f * r, rgb(0, 0, 0, 180));
    p.out.circle_outline(c, 0.28f * r, rgb(152, 152, 152, 80), 1.0f);
    const float ang = knob_angle(f);
    const Point2 u{std::cos(ang), std::sin(ang)};
    const Point2 a{c.x + 0.28f * r * u.x, c.y + 0.28f * r * u.y}, tip{c.x + 0.96f * r * u.x, c.y + 0.96f * r * u.y};
    // The wider dark line goes first and shows as an edge around the white pointer.
    p.out.line(a, tip, rgb(0, 0, 0, 220), 3.8f);
    p.out.line(a, tip, kWhite, 2.4f, std::string("knob.pointer:").append(label));
    p.out.circle(tip, 2.0f, kWhite);
    if (hovered) {
        const std::string v = value_text.empty() ? knob_value_text(value, max) : std::string(value_text);
        value_tooltip(p, c.x, c.y - r - 16.0f, label_and(label, v), accent);
    }
    return changed;
}

// Takes the same gestures as the range knob, but on a fixed 0..1, so the movement needs no scaling
// by a range.
bool paint_pointer_knob(FaceplatePainter& p, Point2 c, float r, float& value, std::string_view label, Rgba accent,
                        std::string_view value_text) {
    bool changed = false;
    const bool hovered = p.hovered(knob_hit_box(c, r));
    if (hovered) {
        p.cursor = FaceplateCursor::ResizeVertical;
        p.wheel_wanted = true;
        if (p.in.held) {
            const float delta = (p.in.delta.x - p.in.delta.y) * 0.005f;
            if (delta != 0.0f) {
                value = std::clamp(value + delta, 0.0f, 1.0f);
                changed = true;
            }
        }
        if (std::abs(p.in.scroll) > 0.1f) {
            value = std::clamp(value + (p.in.scroll / 100.0f) * 0.05f, 0.0f, 1.0f);
            changed = true;
        }
    }
    const float t = std::clamp(value, 0.0f, 1.0f);
    const float ang = knob_angle(t);
    const Point2 u{std::cos(ang), std::sin(ang)}, n{-u.y, u.x};
    // Maps knob coordinates to the screen, in radii: ku runs along the pointer and kn across it.
    // Shapes given this way turn with the knob.
    auto at = [&](float ku, float kn) { return Point2{c.x + r * (ku * u.x + kn * n.x), c.y + r * (ku * u.y + kn * n.y)}; };
    p.out.circle({c.x + 1.5f, c.y + 2.5f}, 0.65f * r, rgb(0, 0, 0, 140), "pointer_knob.shadow");
    p.out.circle(c, 0.62f * r, rgb(26, 26, 30));
    p.out.circle_outline(c, 0.62f * r, rgb(60, 60, 65), 1.0f);
    std::vector<Point2> poly = {at(1.18f, 0), at(0.35f, 0.24f), at(-0.35f, 0.32f), at(-0.52f, 0), at(-0.35f, -0.32f),
                                at(0.35f, -0.24f)};
    // The outline has to be built while poly still holds its points, since the fill takes them by
    // move. The swap that follows counts on each of the two calls adding exactly one shape.
    p.out.polyline(poly, rgb(18, 18, 22), 1.0f, true);
    p.out.convex(std::move(poly), rgb(45, 45, 50));
    // The fill goes under its edge: swap the two just added.
    std::swap(p.out.shapes[p.out.shapes.size() - 1], p.out.shapes[p.out.shapes.size() - 2]);
    const Point2 tip = at(1.18f, 0);
    p.out.line(at(-0.3f, 0), tip, rgb(0, 0, 0, 220), 3.6f);
    p.out.line(at(-0.3f, 0), tip, kWhite, 2.2f, std::string("knob.pointer:").append(label));
    p.out.circle(tip, 2.0f, kWhite);
    p.out.circle(c, 0.22f * r, rgb(40, 42, 48));
    p.out.circle_outline(c, 0.22f * r, rgb(152, 152, 152, 80), 1.0f);
    if (hovered) {
        // The built-in reading shows 0..1 as 0..10, so 0.75 reads "7.5".
        const std::string v = value_text.empty() ? knob_value_text(value * 10.0f, 10.0f) : std::string(value_text);
        value_tooltip(p, c.x, c.y - r - 16.0f, label_and(label, v), accent);
    }
    return changed;
}

bool paint_fader(FaceplatePainter& p, Point2 c, float w, float h, float& value, std::string_view label, Rgba accent,
                 std::string_view value_text) {
    bool changed = false;
    const bool hovered = p.hovered(fader_hit_box(c, w, h));
    if (hovered) {
        p.cursor = FaceplateCursor::ResizeVertical;
        p.wheel_wanted = true;
        // The check on h keeps the division below from a zero height.
        if (p.in.held && p.in.delta.y != 0.0f && h > 0.0f) {
            // The divisor is the cap's own travel, so the cap keeps pace with the pointer: at h =
            // 200, moving up 16 raises the value by 16 / 160 = 0.1.
            value = std::clamp(value + p.in.delta.y / (-0.8f * h), 0.0f, 1.0f);
            changed = true;
        }
        if (std::abs(p.in.scroll) > 0.1f) {
            // A notch moves the fader by 5%, twice the knobs' step.
            value = std::clamp(value + (p.in.scroll / 100.0f) * 0.1f, 0.0f, 1.0f);
            changed = true;
        }
    }
    // Value 0 puts the cap 0.4h below the centre and value 1 the same distance above it.
    const float cy = (c.y + 0.4f * h) - 0.8f * h * std::clamp(value, 0.0f, 1.0f);
    const Rect2 cap = box_around({c.x, cy}, 0.575f * w, 0.08f * h);
    p.out.rect({cap.x0 + 1.0f, cap.y0 + 2.0f, cap.x1 + 1.0f, cap.y1 + 2.0f}, rgb(0, 0, 0, 140), 2.0f, "fader.shadow");
    p.out.rect(cap, accent, 2.0f, std::string("fader.cap:").append(label));
    p.out.rect_outline(cap, kWhite, 1.0f, 2.0f);
    p.out.line({cap.x0 + 2.0f, cy}, {cap.x1 - 2.0f, cy}, kWhite, 1.6f);
    if (hovered) {
        std::string v(value_text);
        if (v.empty()) {
            char text[16];
            std::snprintf(text, sizeof text, "%.0f%%", double(value) * 100.0);
            v = text;
        }
        value_tooltip(p, c.x, c.y - 0.4f * h - 14.0f, label_and(label, v), accent);
    }
    return changed;
}

bool faceplate_trigger(PadTarget& t, std::uint8_t note, Point2 ripple_centre, Rgba colour, float ripple_end, double now) {
    StudioState& st = t.state;
    // A note already sounding in the slot is left alone along with its owner, even if something
    // other than the faceplate started it. This also makes it fine to call the function on every
    // frame of a press.
    if (st.pad_active && st.pad_note == note) return false;
    // Has to come before pad_note is overwritten, or the old note would never get its note-off.
    if (st.pad_active) t.sink.send(cmd::StudioNoteOff{t.kind, st.pad_note});
    st.pad_active = true;
    st.pad_note = note;
    // This mark is what lets faceplate_pad_release end the note later; it skips a slot with any
    // other owner.
    st.pad_owner = NoteSlotOwner::FaceplatePad;
    st.last_pad_note = note;
    st.pad_triggered_at = now;
    st.meter_level = 1.0f;
    st.ripples.push_back({ripple_centre, colour, 4.0f, ripple_end, 1.0f});
    t.sink.send(cmd::StudioNoteOn{t.kind, note, kFaceplatePadVelocity});
    return true;
}

bool faceplate_pad_release(StudioState& st, CommandSink& sink, StudioKind kind, bool held) {
    // The note sounds from press to release; only the faceplate's own note ends here.
    if (held || !st.pad_active || st.pad_owner != NoteSlotOwner::FaceplatePad) return false;
    // Clearing the flag leaves pad_note in place, so the note-off below still names the right
    // note.
    st.pad_active = false;
    st.pad_owner = NoteSlotOwner::None;
    sink.send(cmd::StudioNoteOff{kind, st.pad_note});
    // Without this the pad would stay lit after its note ended, because pad_step compares against
    // it.
    st.last_pad_note.reset();
    return true;
}

namespace {

struct PadLook {
    bool hovered = false;
    bool lit = false;
};

PadLook pad_step(FaceplatePainter& p, Rect2 box, std::uint8_t note, Point2 centre, Rgba accent, float ripple_end,
                 PadTarget& t) {
    PadLook look;
    // Either pointer reading may hit: the painter's, limited to its clip, or the one taken for the
    // faceplate frame, which is tested against the whole box.
    look.hovered = p.hovered(box) || (p.in.layer_hovered && t.pointer && inside(box, *t.pointer));
    if (look.hovered) p.cursor = FaceplateCursor::Hand;
    // A click plays only a press that no frame saw held (its note was not just released).
    const bool pressing = look.hovered && (t.held || (p.in.clicked && !t.released_now));
    // Runs on every frame the button is held. Sliding onto another pad therefore switches notes,
    // while resting on one does nothing more. A note started by a click with the button already up
    // ends at the next release step.
    if (pressing) faceplate_trigger(t, note, centre, accent, ripple_end, p.now);
    const StudioState& st = t.state;
    // Read after the trigger, so a pad lights in the frame it is pressed. The match is by note, so
    // two pads with the same note light together.
    look.lit = pressing || (st.last_pad_note && *st.last_pad_note == note) ||
               (st.pad_active && st.pad_note == note && st.pad_owner == NoteSlotOwner::FaceplatePad);
    return look;
}

}  // namespace

// An idle pad adds no shapes and leaves the picture below untouched; the label is painted only
// while the pad is lit.
void paint_pad_button(FaceplatePainter& p, Rect2 r, std::string_view label, std::uint8_t note, Rgba accent,
                      PadTarget& t) {
    const Point2 c{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
    const PadLook look = pad_step(p, r, note, c, accent, 50.0f, t);
    const std::string tag = "pad:" + std::to_string(note);
    if (look.lit) {
        p.out.rect(r, at_alpha(accent, 150), 4.0f, tag);
        p.out.rect_outline(r, kWhite, 2.2f, 4.0f);
        if (!label.empty()) centred_text(p.out, c, label, kWhite, 10.0f, "pad.label");
    } else if (look.hovered) {
        p.out.rect(r, at_alpha(accent, 40), 4.0f, tag);
        p.out.rect_outline(r, at_alpha(accent, 180), 1.2f, 4.0f);
    }
}

// Answers in the knob's square hit box, slightly larger than the circle it paints.
void paint_round_pad(FaceplatePainter& p, Point2 c, float r, std::string_view label, std::uint8_t note, Rgba accent,
                     PadTarget& t) {
    const PadLook look = pad_step(p, knob_hit_box(c, r), note, c, accent, 45.0f, t);
    const std::string tag = "pad:" + std::to_string(note);
    if (look.lit) {
        p.out.circle(c, r, at_alpha(accent, 160), tag);
        p.out.circle_outline(c, r, kWhite, 2.2f);
        if (!label.empty()) centred_text(p.out, c, label, kWhite, 8.5f, "pad.label");
    } else if (look.hovered) {
        p.out.circle(c, r, at_alpha(accent, 40), tag);
        p.out.circle_outline(c, r, accent, 1.2f);
    }
}

bool paint_push_button(FaceplatePainter& p, Rect2 r, std::string_view label, Rgba accent) {
    const bool hovered = p.hovered(r);
    if (hovered) p.cursor = FaceplateCursor::Hand;
    // A click arrives when the button is released without a drag, so holding the button down
    // triggers nothing.
    const bool clicked = hovered && p.in.clicked;
    const std::string tag = std::string("button:").append(label);
    if (hovered) {
        p.out.rect(r, at_alpha(accent, 50), 3.0f, tag);
        p.out.rect_outline(r, accent, 1.2f, 3.0f);
    } else {
        p.out.rect(r, rgb(0, 0, 0, 80), 3.0f, tag);
        p.out.rect_outline(r, rgb(70, 75, 85), 1.0f, 3.0f);
    }
    // Lasts the single frame of the click, and is added before the label so that the text stays on
    // top.
    if (clicked) p.out.rect(r, at_alpha(accent, 140), 3.0f, "button.flash");
    centred_text(p.out, {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f}, label, kWhite, 8.5f);
    return clicked;
}

bool paint_toggle_switch(FaceplatePainter& p, Point2 c, float s, bool& state, std::string_view on_label,
                         std::string_view off_label, Rgba accent) {
    const bool hovered = p.hovered(toggle_switch_hit_box(c, s));
    if (hovered) p.cursor = FaceplateCursor::Hand;
    const bool toggled = hovered && p.in.clicked;
    // Flipped before painting, so the lever and the caption already show the new state.
    if (toggled) state = !state;
    p.out.circle(c, 0.82f * s, rgb(90, 95, 105), "toggle.bezel");
    p.out.circle_outline(c, 0.82f * s, rgb(180, 185, 195), 1.2f);
    p.out.rect(box_around(c, 0.225f * s, 0.55f * s), rgb(18, 20, 24), 2.0f);
    // Up is on, down is off.
    const Point2 tip{c.x, state ? c.y - 0.9f * s : c.y + 0.9f * s};
    p.out.circle({tip.x + 1.0f, tip.y + 2.0f}, 0.35f * s, rgb(0, 0, 0, 100));
    p.out.line(c, tip, rgb(160, 165, 175), 0.38f * s, "toggle.lever");
    p.out.line({c.x - 1.0f, c.y}, {tip.x - 1.0f, tip.y}, rgb(182, 182, 182, 120), 0.15f * s);
    p.out.circle(tip, 0.32f * s, state ? rgb(240, 245, 255) : rgb(180, 185, 195), state ? "toggle.ball.on" : "toggle.ball.off");
    p.out.circle_outline(tip, 0.32f * s, rgb(100, 105, 115), 1.0f);
    if (hovered) switch_caption(p, {c.x, c.y - 1.6f * s}, 50.0f, state ? on_label : off_label, 8.5f, accent);
    return toggled;
}

bool paint_power_switch(FaceplatePainter& p, Point2 c, float w, float h, bool& state, Rgba accent) {
    // The hit box doubles as the painted housing, so changing it changes the look as well.
    const Rect2 box = power_switch_hit_box(c, w, h);
    const bool hovered = p.hovered(box);
    if (hovered) p.cursor = FaceplateCursor::Hand;
    const bool toggled = hovered && p.in.clicked;
    if (toggled) state = !state;
    p.out.rect(box, rgb(18, 20, 24), 3.0f, "power.housing");
    p.out.rect_outline(box, rgb(50, 55, 65), 1.0f, 3.0f);
    p.out.rect(box_around(c, 0.425f * w, 0.425f * h), state ? rgb(28, 32, 38) : rgb(22, 24, 28), 2.0f);
    // The lamp also changes place: 0.2h above the centre when on, the same distance below when
    // off.
    const Rect2 led = box_around({c.x, state ? c.y - 0.2f * h : c.y + 0.2f * h}, 0.225f * w, 0.11f * h);
    p.out.rect(led, state ? rgb(50, 255, 80) : rgb(15, 60, 25), 2.0f, state ? "power.led.on" : "power.led.off");
    p.out.rect_outline(led, state ? kWhite : rgb(30, 80, 40), 1.0f, 2.0f);
    if (hovered) switch_caption(p, {c.x, c.y - 0.8f * h}, 45.0f, state ? "POWER ON" : "POWER OFF", 8.0f, accent);
    return toggled;
}

void paint_vu_meter(FaceplatePainter& p, Point2 c, float w, float h, float level, Rgba backlight) {
    const Rect2 inner = box_around(c, 0.5f * w - 3.0f, 0.5f * h - 3.0f);
    const float g = std::clamp(level, 0.0f, 1.0f);
    // The backlight peaks at alpha 80. Levels too low to give more than 5 add no shape: 0.07 gives
    // 5 and is skipped, 0.08 gives 6 and is drawn.
    const int alpha = int(std::min(80.0f * g, 255.0f));
    if (alpha > 5) p.out.rect(inner, at_alpha(backlight, std::uint8_t(alpha)), 2.0f, "meter.backlight");
    // The pivot sits 4 below the window's lower edge, so only the upper part of the needle can be
    // seen.
    const Point2 pivot{c.x, inner.y1 + 4.0f};
    // Sweeps from -142 degrees at level 0 to -38 at level 1, passing straight up at 0.5.
    const float ang = g * 1.8151424f - 2.4783676f;
    // Upright, the needle is long enough to pass the window's top edge, where the clip cuts it.
    const Point2 tip = along(pivot, ang, 1.05f * h);
    // The needle shows through the meter's window only.
    p.out.push_clip(inner);
    p.out.line({pivot.x + 1.5f, pivot.y + 1.5f}, {tip.x + 1.5f, tip.y + 1.5f}, rgb(0, 0, 0, 80), 1.6f);
    p.out.line(pivot, tip, g > 0.85f ? rgb(230, 45, 45) : rgb(25, 25, 30), 1.5f, "meter.needle");
    p.out.pop_clip();
    // Drawn once the clip is popped, since the pivot lies outside the window and would be cut
    // away.
    p.out.circle(pivot, 4.0f, rgb(30, 32, 38));
}

Rect2 paint_centered_text(FaceplatePainter& p, Point2 c, std::string_view text, float px, bool mono, Rgba colour,
                          std::string_view tag) {
    // Measured in the face used for drawing, so the returned rectangle fits the text.
    const Point2 size = text_size(text, px, mono ? p.mono : nullptr);
    const Rect2 r{c.x - size.x * 0.5f, c.y - size.y * 0.5f, c.x + size.x * 0.5f, c.y + size.y * 0.5f};
    // An empty text adds no shape, but the caller still gets a rectangle centred on c.
    if (!text.empty()) {
        Shape& s = p.out.text({r.x0, r.y0}, text, colour, px, tag);
        if (mono) s.font = p.mono;
    }
    return r;
}

}  // namespace lyrabox::ui
