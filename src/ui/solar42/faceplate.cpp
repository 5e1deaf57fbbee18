/*
 * Runs one frame of the instrument's front panel: the same pass reads the pointer, changes the
 * editor state, sends commands to the engine and appends the shapes to draw. The background comes
 * first, as a photo or a painted panel, then ripples, pads, plates, joystick, lamps, display,
 * knobs and switches. Positions are fractions of the faceplate, which the layout turns into
 * pixels, so hit areas and drawing scale together. Pads and plates can also be held from the
 * keyboard, through flags in the shared state that this code reads but does not set. When the
 * pointer's hold has to end outside such a pass, release_solar42_pointer lets go only what the
 * keyboard is not holding.
 */
#include "ui/solar42/faceplate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/solar42_effects.h"
#include "ui/solar42/live_keys.h"

namespace lyrabox::ui {
namespace {

Rect2 centred_box(Point2 c, float w, float h) { return {c.x - w * 0.5f, c.y - h * 0.5f, c.x + w * 0.5f, c.y + h * 0.5f}; }
Point2 centre_of(Rect2 r) { return {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f}; }
Rgba with_alpha(Rgba c, std::uint8_t a) { return {c.r, c.g, c.b, a}; }
Rect2 inset(Rect2 r, float d) { return {r.x0 + d, r.y0 + d, r.x1 - d, r.y1 - d}; }

constexpr Rgba kLegend{214, 208, 196, 255};
constexpr Rgba kAmber{255, 185, 60, 255};
constexpr Rgba kDim{150, 146, 138, 255};
constexpr Rgba kFrameLine{84, 88, 98, 255};

// What the pointer does to a unit's pad and hold button this frame.
void run_units(Solar42EditorState& ed, const FaceplateLayout& lay, const PanelPointer& in, const FaceplateEnv& env,
               CommandSink& sink, ShapeList& out) {
    // The photo is used only when one is loaded and switched on; otherwise the controls draw their
    // own bodies.
    const bool photo = env.photo && ed.show_photo;
    const float w = lay.w();
    for (int j = 0; j < kSolar42Units; ++j) {
        const auto k = std::size_t(j);
        const Rect2 hold = lay.hold(j);
        const Rect2 pad = lay.pad(j);
        const Point2 c = lay.pad_centre(j);
        if (in.clicked(hold)) {
            // The command carries no target position, only a toggle, so the local flag and the
            // command have to change together to stay in step.
            ed.unit_latched[k] = !ed.unit_latched[k];
            sink.send(cmd::Solar42ToggleLatch{k});
        }
        // The hold button sits on the pad's top edge; a press on it is not a press of the pad.
        const bool pressed = in.primary_down && in.over(pad) && !in.over(hold);
        if (pressed && !ed.unit_latched[k] && !ed.unit_keyed[k]) {
            sink.send(cmd::Solar42GateOn{k});
            ed.gate_open[k] = true;
            ed.ripples.push_back({c.x, c.y, {255, 185, 50, 255}, 5.0f, 50.0f, 1.0f});
        } else if (ed.gate_open[k] && !ed.unit_keyed[k]) {
            // An open gate closes when the pointer leaves or lets go of the pad, or when the unit
            // has become latched. A unit held by a key is skipped, so moving the pointer does not
            // cut off the key's note.
            sink.send(cmd::Solar42GateOff{k});
            ed.gate_open[k] = false;
        }
        // Remembers that the pointer holds this pad, so that release_solar42_pointer can tell its
        // gates from those opened in other ways.
        ed.pad_held[k] = pressed;

        const bool lit = pressed || ed.unit_lit(j);
        const std::string tag = "unit.pad." + std::to_string(j);
        if (photo) {
            // The same 0.038 of the width sizes the pad's hit square, whose side is 2.1 times this
            // radius. At a width of 1000 px the circle is 76 px across inside a square of 79.8 px.
            const float r = 0.038f * w;
            if (lit) out.circle(c, r, {255, 200, 70, 70}, tag);
            out.circle_outline(c, r, lit ? Rgba{255, 215, 80, 255} : Rgba{255, 215, 80, 60}, lit ? 2.5f : 1.2f,
                               tag + ".ring");
            const std::string key = "[" + std::to_string(j + 1) + "]";
            centred_text(out, key, {c.x, c.y - 3.0f}, 10.0f, lit ? Rgba{255, 236, 190, 255} : Rgba{230, 224, 212, 230},
                         env.fonts.mono, "unit.key");
            centred_text(out, kUnitCaptions[k], {c.x, c.y + 8.0f}, 8.0f, {200, 194, 182, 220}, env.fonts.mono,
                         "unit.caption");
        } else {
            const Rect2 body = inset(pad, 3.0f);
            // The shadow is added before the body, which then covers all but its lower right edge.
            out.rect({body.x0 + 1.5f, body.y0 + 2.5f, body.x1 + 1.5f, body.y1 + 2.5f}, {0, 0, 0, 110}, 6.0f);
            out.gradient(body, lit ? Rgba{250, 178, 62, 255} : Rgba{58, 56, 54, 255},
                         lit ? Rgba{196, 118, 30, 255} : Rgba{34, 33, 33, 255}, false, tag);
            out.rect_outline(body, lit ? Rgba{255, 222, 150, 255} : Rgba{78, 76, 74, 255}, 1.2f, 6.0f);
            out.rect_outline(inset(body, 4.0f), lit ? Rgba{255, 236, 190, 90} : Rgba{90, 88, 84, 70}, 1.0f, 4.0f);
            const Rgba text = lit ? Rgba{60, 30, 6, 255} : Rgba{170, 164, 152, 255};
            centred_text(out, "PAD " + std::to_string(j + 1), {c.x, c.y - 4.0f}, 8.5f, text, env.fonts.mono, "unit.key");
            centred_text(out, kUnitCaptions[k], {c.x, c.y + 5.0f}, 8.0f, text, env.fonts.mono, "unit.caption");
        }
        // The hold button.
        const bool latched = ed.unit_latched[k];
        // Over the photo an unlatched button gets no shape of its own, since the picture shows
        // through; its label is drawn either way.
        if (!photo) {
            out.rect({hold.x0 + 1.0f, hold.y0 + 1.5f, hold.x1 + 1.0f, hold.y1 + 1.5f}, {0, 0, 0, 120}, 3.0f);
            out.rect(hold, latched ? Rgba{255, 196, 80, 255} : Rgba{70, 72, 78, 255}, 3.0f, "unit.hold." + std::to_string(j));
            out.rect_outline(hold, latched ? Rgba{255, 232, 170, 255} : Rgba{112, 116, 124, 255}, 1.0f, 3.0f);
        } else if (latched) {
            out.rect(hold, {255, 190, 70, 110}, 3.0f, "unit.hold." + std::to_string(j));
            out.rect_outline(hold, {255, 215, 80, 255}, 1.5f, 3.0f);
        }
        centred_text(out, latched ? "HOLD" : "hold", centre_of(hold), 9.0f,
                     latched ? Rgba{40, 20, 0, 255} : Rgba{214, 210, 200, 255}, env.fonts.mono, "unit.hold_label");
    }
}

void run_plates(Solar42EditorState& ed, const FaceplateLayout& lay, const PanelPointer& in, const FaceplateEnv& env,
                CommandSink& sink, ShapeList& out) {
    const bool photo = env.photo && ed.show_photo;
    for (int i = 0; i < kSolar42Plates; ++i) {
        const auto k = std::size_t(i);
        const Rect2 r = lay.plate(i);
        const bool hovered = in.over(r);
        // Pointer and key count as one press. Letting go of the mouse while the key is still down
        // therefore changes nothing, and the plate sounds on until both are gone.
        const bool pressed = (in.primary_down && hovered) || ed.plate_keys_held[k];
        const Point2 c = centre_of(r);
        // `plates_down` holds the state last sent, so comparing with it sends one command when a
        // press begins and one when it ends, however many frames it lasts.
        if (pressed && !ed.plates_down[k]) {
            ed.plates_down[k] = true;
            sink.send(cmd::Solar42PlateOn{k, kPlateLevel});
            ed.ripples.push_back({c.x, c.y, {255, 220, 75, 255}, 8.0f, 55.0f, 1.0f});
        } else if (!pressed && ed.plates_down[k]) {
            ed.plates_down[k] = false;
            sink.send(cmd::Solar42PlateOff{k});
        }
        // Read after the update above, so the plate's look changes in the same frame as its sound
        // command.
        const bool held = ed.plates_down[k];
        const std::string tag = "plate." + std::to_string(i);
        if (photo) {
            if (held) out.rect(r, {255, 196, 90, 90}, 3.0f, tag);
            else if (hovered) out.rect(r, {255, 240, 210, 28}, 3.0f, tag);
        } else {
            out.rect({r.x0 + 2.0f, r.y0 + 3.0f, r.x1 + 2.0f, r.y1 + 3.0f}, {0, 0, 0, 130}, 4.0f);
            out.gradient(r, held ? Rgba{236, 196, 120, 255} : Rgba{92, 96, 104, 255},
                         held ? Rgba{178, 128, 60, 255} : Rgba{52, 55, 61, 255}, false, tag);
            out.rect_outline(r, held ? Rgba{255, 230, 170, 255} : Rgba{118, 124, 134, 255}, 1.2f, 4.0f);
            // Six grooves lie between 30 % and 70 % of the plate's height (0.3 + 0.08 * 5 = 0.7).
            // Each is a dark line with a light one a pixel below it, which looks engraved.
            for (int n = 0; n < 6; ++n) {
                const float y = r.y0 + r.height() * (0.3f + 0.08f * float(n));
                out.line({r.x0 + 5.0f, y}, {r.x1 - 5.0f, y}, held ? Rgba{120, 80, 30, 150} : Rgba{30, 32, 36, 170}, 1.0f);
                out.line({r.x0 + 5.0f, y + 1.0f}, {r.x1 - 5.0f, y + 1.0f},
                         held ? Rgba{255, 236, 200, 90} : Rgba{140, 146, 156, 60}, 1.0f);
            }
        }
        // Held plates are bright and the photo's plates take dark text too; only an idle painted
        // plate needs light text.
        const Rgba name = held ? Rgba{70, 36, 6, 255} : photo ? Rgba{30, 30, 32, 235} : Rgba{228, 224, 214, 255};
        const Rgba key = held ? Rgba{96, 54, 14, 255} : photo ? Rgba{54, 54, 58, 220} : Rgba{168, 170, 176, 255};
        centred_text(out, kPlateNoteNames[k], {c.x, r.y0 + r.height() * 0.15f}, photo ? 12.0f : 13.0f, name, nullptr,
                     "plate.note");
        // Shifts a lower-case key letter to its capital, 'a' to 'A', and ends the string. This
        // relies on the key table holding lower-case letters only.
        const char letter[2] = {char(kSolar42PlateKeys[k] - 'a' + 'A'), 0};
        centred_text(out, std::string("[") + letter + "]", {c.x, r.y1 - r.height() * 0.12f}, 10.0f, key, env.fonts.mono,
                     "plate.key");
    }
}

void run_joystick(Solar42EditorState& ed, const FaceplateLayout& lay, const PanelPointer& in, CommandSink& sink,
                  ShapeList& out) {
    const Point2 c = lay.joystick();
    const float r = lay.joystick_radius();
    // The hit area is the square around the round well, so a press in a corner can reach full
    // deflection on both axes at once.
    const Rect2 square{c.x - r, c.y - r, c.x + r, c.y + r};
    if (in.primary_down && in.over(square) && in.pos) {
        // The offset from the centre is scaled by the radius. With a radius of 40 px, a pointer 20
        // px right of the centre and 10 px above it gives x = 0.5 and y = 0.25; y is negated
        // because screen coordinates grow downwards.
        ed.joystick.x = std::clamp((in.pos->x - c.x) / r, -1.0f, 1.0f);
        ed.joystick.y = std::clamp(-(in.pos->y - c.y) / r, -1.0f, 1.0f);
        sink.send(cmd::Solar42Joystick{ed.joystick.x, ed.joystick.y});
    } else if (ed.joystick_return && (std::fabs(ed.joystick.x) > 0.01f || std::fabs(ed.joystick.y) > 0.01f)) {
        // Without a press the stick springs back by 15 % a frame, sending each new position, until
        // both axes are within 0.01. From full deflection that takes 29 frames, so its duration
        // depends on the frame rate. It also starts when a drag leaves the square.
        ed.joystick.x *= 0.85f;
        ed.joystick.y *= 0.85f;
        sink.send(cmd::Solar42Joystick{ed.joystick.x, ed.joystick.y});
    }
    out.circle({c.x + 1.5f, c.y + 2.5f}, r, {0, 0, 0, 120});
    out.circle(c, r, {14, 15, 18, 255}, "joystick.well");
    out.circle(c, r * 0.86f, {22, 23, 27, 255});
    out.circle_outline(c, r, {96, 100, 110, 255}, 1.5f);
    out.circle_outline(c, r * 0.62f, {40, 42, 48, 255}, 1.0f);
    out.line({c.x - r * 0.92f, c.y}, {c.x + r * 0.92f, c.y}, {110, 114, 124, 200}, 0.5f);
    out.line({c.x, c.y - r * 0.92f}, {c.x, c.y + r * 0.92f}, {110, 114, 124, 200}, 0.5f);
    // The ball's centre travels at most 0.7 of the radius along an axis, which keeps the ball
    // about within the well. The y axis is flipped back to screen direction.
    const Point2 knob{c.x + ed.joystick.x * 0.7f * r, c.y - ed.joystick.y * 0.7f * r};
    // The stick from the boot to the ball, then the ball with its shadow and glint.
    out.line(c, knob, {70, 72, 80, 255}, 0.16f * r);
    out.circle({knob.x + 2.0f, knob.y + 3.0f}, 0.32f * r, {0, 0, 0, 130});
    out.circle(knob, 0.32f * r, {196, 60, 40, 255}, "joystick.knob");
    out.circle(knob, 0.24f * r, {226, 88, 58, 255});
    out.circle_outline(knob, 0.32f * r, {110, 30, 20, 255}, 1.0f);
    out.circle({knob.x - 0.1f * r, knob.y - 0.1f * r}, 0.08f * r, {255, 220, 200, 200});
}

void run_display(Solar42EditorState& ed, const FaceplateLayout& lay, const PanelPointer& in, const FaceplateEnv& env,
                 FaceplateOutcome& result, ShapeList& out) {
    const Rect2 d = lay.display();
    if (in.over(d)) result.hover.cursor = PainterHover::Cursor::Hand;
    // What a click does depends on whether the preview runs. While it plays, the cartridge steps
    // on and wraps from the last to the first; otherwise the outcome only asks for the preview,
    // and the caller has to act on it.
    if (in.clicked(d)) {
        if (env.playing) ed.cartridge = std::uint8_t((ed.cartridge + 1) % kSolar42CartridgeCount);
        else result.toggle_preview = true;
    }
    out.rect({d.x0 - 2.0f, d.y0 - 2.0f, d.x1 + 2.0f, d.y1 + 2.0f}, {58, 62, 70, 255}, 4.0f, "display.bezel");
    out.rect(d, env.playing ? Rgba{8, 22, 28, 255} : Rgba{10, 12, 14, 255}, 2.0f, "display.screen");
    if (env.playing) {
        for (float y = d.y0 + 1.5f; y < d.y1; y += 3.0f) out.line({d.x0 + 1.0f, y}, {d.x1 - 1.0f, y}, {120, 235, 255, 14}, 1.0f);
        // The index is held to the last name, so a stored cartridge number beyond the table cannot
        // read past its end.
        const std::string name = kSolar42CartridgeNames[std::min<std::size_t>(ed.cartridge, kSolar42CartridgeCount - 1)];
        // The longest name is narrowed to fit the screen of a small faceplate.
        const std::string text = "FV-1: " + name;
        // Measured at the normal 9.5 px first, then scaled by the room left after a 6 px margin.
        // On a screen 100 px wide, a text of 120 px shrinks to 9.5 * 94 / 120, about 7.4 px.
        const float wide = text_width(text, 9.5f, env.fonts.mono);
        const float px = wide > d.width() - 6.0f ? 9.5f * (d.width() - 6.0f) / wide : 9.5f;
        centred_text(out, text, centre_of(d), px, {120, 235, 255, 255}, env.fonts.mono, "display.text");
    } else {
        centred_text(out, "[POWER OFF]", centre_of(d), 9.0f, {50, 55, 62, 255}, env.fonts.mono, "display.text");
    }
    out.rect_outline(d, {30, 34, 40, 255}, 1.0f, 2.0f);
    paint_solar42_lamp(out, lay.display_lamp(), 0.005f * lay.w(), env.playing, {80, 220, 255, 255});
}

// Stands in for the photo and draws only what does not move, from back to front; knobs, switches,
// pads and plates are added over it later in the frame.
void paint_painted_panel(const FaceplateLayout& lay, const FaceplateEnv& env, ShapeList& out) {
    const Rect2 r = lay.rect;
    out.rect(r, {26, 28, 32, 255}, 10.0f, "faceplate.panel");
    out.gradient({r.x0 + 3.0f, r.y0 + 3.0f, r.x1 - 3.0f, r.y0 + r.height() * 0.5f}, {34, 36, 41, 255}, {26, 28, 32, 255});
    out.rect_outline(r, {60, 64, 72, 255}, 2.5f, 10.0f);
    out.rect_outline(inset(r, 4.0f), {45, 48, 55, 255}, 1.0f, 8.0f);
    // Section frames and the plate well.
    for (const PanelFrame& f : solar42_panel_frames()) {
        const Point2 a = lay.at(f.fx0, f.fy0), b = lay.at(f.fx1, f.fy1);
        out.rect_outline({a.x, a.y, b.x, b.y}, f.colour, 1.0f, 5.0f);
    }
    // The well has to enclose the plates, which FaceplateLayout::plate puts between 0.058 and
    // 0.942 across and between 0.745 and 0.938 down. Moving either means moving the other.
    const Point2 wa = lay.at(0.045f, 0.728f), wb = lay.at(0.955f, 0.955f);
    out.rect({wa.x, wa.y, wb.x, wb.y}, {16, 17, 20, 255}, 6.0f, "faceplate.plate_well");
    out.rect_outline({wa.x, wa.y, wb.x, wb.y}, {52, 56, 64, 255}, 1.0f, 6.0f);
    for (Point2 fp : solar42_panel_jacks()) {
        const Point2 p = lay.at(fp.x, fp.y);
        const float jr = 0.011f * lay.w();
        out.circle(p, jr * 1.25f, {92, 96, 104, 255}, "faceplate.jack");
        out.circle_outline(p, jr * 1.25f, {40, 42, 48, 255}, 1.0f);
        out.circle(p, jr * 0.62f, {8, 8, 10, 255});
    }
    // Screws in the corners.
    for (Point2 p : {lay.at(0.018f, 0.035f), lay.at(0.982f, 0.035f), lay.at(0.018f, 0.965f), lay.at(0.982f, 0.965f)}) {
        out.circle(p, 4.5f, {70, 74, 82, 255});
        out.circle_outline(p, 4.5f, {36, 38, 44, 255}, 1.0f);
        out.line({p.x - 3.0f, p.y + 1.5f}, {p.x + 3.0f, p.y - 1.5f}, {30, 32, 36, 255}, 1.2f);
    }
    // The sun beside the name.
    const Point2 sun = lay.at(0.345f, 0.122f);
    const float sr = 0.012f * lay.w();
    // Sixteen rays stand 22.5 degrees apart. They begin at 1.2 times the disc's radius, clear of
    // its edge, and end in turn at 1.75 and 1.45 times.
    for (int i = 0; i < 16; ++i) {
        const float a = float(i) * 3.14159265f / 8.0f;
        const float r1 = (i % 2 == 0 ? 1.75f : 1.45f) * sr;
        out.line({sun.x + std::cos(a) * 1.2f * sr, sun.y + std::sin(a) * 1.2f * sr}, {sun.x + std::cos(a) * r1, sun.y + std::sin(a) * r1},
                 {255, 170, 50, 255}, 1.6f);
    }
    out.circle(sun, sr, {246, 160, 44, 255}, "faceplate.sun");
    out.circle({sun.x - 0.25f * sr, sun.y - 0.25f * sr}, 0.6f * sr, {255, 206, 100, 255});
    for (const PanelLegend& l : solar42_panel_legends()) {
        // Legend sizes are fractions of the panel's height, rounded to whole pixels and kept at 8
        // px or more. At a height of 450 px, 0.082 gives 37 px, while 0.016 would give 7 px and is
        // raised to 8.
        const float px = std::max(8.0f, std::round(l.size * lay.h()));
        Shape& s = centred_text(out, l.text, lay.at(l.fx, l.fy), px, l.colour, env.fonts.lookup ? env.fonts.lookup(px, l.bold) : nullptr,
                                "faceplate.legend");
        // The weight is marked on the shape just added, before the next one is appended to the
        // list.
        s.bold = l.bold;
    }
}

}  // namespace

// A width that is infinite or not a number falls back to the minimum; this is tested before
// clamping, because clamping would let a NaN through. The height follows at 16:9, so 960 px of
// width gives 540 px, provided the limits allow that width.
Point2 solar42_faceplate_size(float available_width) {
    const float w = std::clamp(std::isfinite(available_width) ? available_width : kFaceplateMinWidth, kFaceplateMinWidth,
                               kFaceplateMaxWidth);
    return {w, std::round(w / 1.7777778f)};
}

// The hold button shares its unit's column and is sized by the panel. It overlaps the pad's hit
// square, which is why run_units leaves it out of a pad press.
Rect2 FaceplateLayout::hold(int unit) const { return centred_box(at(kUnitX[std::size_t(unit)], 0.532f), 0.035f * w(), 0.032f * h()); }
Rect2 FaceplateLayout::pad(int unit) const {
    const float side = 2.1f * 0.038f * w();
    return centred_box(pad_centre(unit), side, side);
}
// Divides the span from 0.058 to 0.942 of the width into twelve equal columns, so plate 11 starts
// near 0.868 and its column ends at 0.942. The 4 px taken off the right side leave a gap in which
// no plate is hit.
Rect2 FaceplateLayout::plate(int i) const {
    const float x0 = 0.058f + float(i) * 0.884f / 12.0f;
    const Point2 a = at(x0, 0.745f), b = at(x0 + 0.884f / 12.0f, 0.938f);
    return {a.x, a.y, b.x - 4.0f, b.y};
}
Rect2 FaceplateLayout::display() const { return centred_box(at(0.72f, 0.128f), 0.138f * w(), 0.062f * h()); }
Point2 FaceplateLayout::display_lamp() const {
    const Rect2 d = display();
    return {d.x0 - 8.0f, (d.y0 + d.y1) * 0.5f};
}

// Maps 120 Hz to 12 kHz onto 0..1 by ratio, so equal turns multiply the frequency equally: 1200 Hz
// sits at log(10) / log(100) = 0.5. The negated comparison also sends a NaN to 0, and frequencies
// above the range stay at 1.
float cutoff_knob_position(float hz) {
    if (!(hz > 120.0f)) return 0.0f;
    return std::clamp(std::log(hz / 120.0f) / std::log(100.0f), 0.0f, 1.0f);
}
// The inverse of cutoff_knob_position within its range: 0.5 gives 120 * 10 = 1200 Hz. Positions
// outside 0..1 are clamped first.
float cutoff_of_knob_position(float t) { return 120.0f * std::pow(100.0f, std::clamp(t, 0.0f, 1.0f)); }

// Needs a call every frame while the panel is shown, since holds end and the joystick returns only
// here. What the caller must handle itself, the hover hint and a wish to toggle the preview, comes
// back in the outcome. The clip set at the start keeps ripples and shadows inside the panel and is
// taken off before returning.
FaceplateOutcome run_solar42_faceplate(Solar42EditorState& ed, const FaceplateLayout& lay, const PanelPointer& in,
                                       const FaceplateEnv& env, CommandSink& sink, ShapeList& out) {
    FaceplateOutcome result;
    const bool photo = env.photo && ed.show_photo;
    out.push_clip(lay.rect);
    if (photo) out.image(env.photo, lay.rect, {0, 0}, {1, 1}, {255, 255, 255, 255}, "faceplate.photo");
    else paint_painted_panel(lay, env, out);
    // Ripples are drawn before the controls run, so one started by a press in this frame first
    // shows in the next. The alpha is clamped before it becomes a byte, as a float outside the
    // byte's range has no defined conversion.
    for (const Solar42Ripple& r : ed.ripples)
        out.circle_outline({r.x, r.y}, r.radius, with_alpha(r.colour, std::uint8_t(std::clamp(r.alpha, 0.0f, 1.0f) * 255.0f)),
                           2.5f * r.alpha, "ripple");

    run_units(ed, lay, in, env, sink, out);
    run_plates(ed, lay, in, env, sink, out);
    run_joystick(ed, lay, in, sink, out);
    // A lamp needs a running preview and a current step within the pulser's length: with three
    // steps only the first three lamps can light, even if the step counter still stands at 3.
    for (int k = 0; k < 5; ++k)
        paint_solar42_lamp(out, lay.lamp(k), lay.lamp_radius(),
                           env.playing && ed.pulser_step == unsigned(k) && ed.pulser_steps > unsigned(k), {255, 140, 30, 255});
    run_display(ed, lay, in, env, result, out);

    PainterHover* hover = &result.hover;
    const PainterFonts& f = env.fonts;
    const bool lit = env.playing;
    // Each knob edits the referenced value in place and tells whether it changed. The lambda adds
    // what all knobs share this frame: the layout, the lit state, the fonts and the hover result.
    auto knob = [&](Knob k, float& value, float min, float max, const char* label, Rgba cap) {
        return solar42_knob(out, in, lay.knob(k), lay.knob_radius(k), value, min, max, label, lit, cap, f, hover);
    };
    constexpr Rgba kFilterCap{60, 65, 75, 255}, kTuneCap{180, 125, 55, 255}, kMixerCap{75, 80, 90, 255};

    // Filters: the cutoffs turn on a logarithmic scale; the left one carries the right along
    // while the cutoffs are linked.
    float left_cut = cutoff_knob_position(ed.filter_cutoff[0]);
    // The knob turns a local position, and the frequency is written back only on a change. An
    // untouched cutoff is thus not passed through log and pow every frame, where it could drift or
    // be clamped.
    if (knob(Knob::CutoffL, left_cut, 0.0f, 1.0f, "CUTOFF", kFilterCap)) {
        ed.filter_cutoff[0] = cutoff_of_knob_position(left_cut);
        if (ed.link_cutoffs) ed.filter_cutoff[1] = ed.filter_cutoff[0];
    }
    knob(Knob::ResonL, ed.filter_resonance[0], 0.0f, 0.98f, "RESON", kFilterCap);
    // Taken after the left knob has run, so a linked change already shows on the right knob in
    // this frame. The link works one way: turning the right knob leaves the left one alone.
    float right_cut = cutoff_knob_position(ed.filter_cutoff[1]);
    if (knob(Knob::CutoffR, right_cut, 0.0f, 1.0f, "CUTOFF", kFilterCap)) ed.filter_cutoff[1] = cutoff_of_knob_position(right_cut);
    knob(Knob::ResonR, ed.filter_resonance[1], 0.0f, 0.98f, "RESON", kFilterCap);

    // The three switches (Cyrillic legends as on the instrument), then one command for all.
    static constexpr std::array<std::pair<const char*, const char*>, 3> kSwitchLegends = {{
        {"ГЕН", "ВХОД"},
        {"ВХОД", "ИН"},
        {"ГЕН", "МОД"},
    }};
    // Collected with `|=`, which does not short-circuit: all three switches are run and drawn even
    // after one has changed.
    bool switched = false;
    for (std::size_t i = 0; i < 3; ++i)
        switched |= solar42_toggle_switch(out, in, lay.spot(kSwitchSpots[i]), kSwitchSpots[i].size * lay.w(), ed.switches[i],
                                          kSwitchLegends[i].first, kSwitchLegends[i].second, f, hover);
    if (switched)
        sink.send(cmd::Solar42SetSwitches{std::uint8_t(ed.switches[0]), std::uint8_t(ed.switches[1]), std::uint8_t(ed.switches[2])});

    // The three knobs run before any result is tested, so each is drawn every frame. Pitch and mix
    // travel in one command, so a change of either sends both current values.
    const bool pitch = knob(Knob::Pitch, ed.pitch, -24.0f, 24.0f, "PITCH", kTuneCap);
    const bool level = knob(Knob::Level, ed.level, 0.0f, 1.5f, "LVL", {215, 145, 60, 255});
    const bool mix = knob(Knob::Mix, ed.mix, 0.0f, 1.0f, "MIX", kTuneCap);
    if (level) sink.send(cmd::Solar42SetLevel{ed.level});
    if (pitch || mix) sink.send(cmd::Solar42SetPitchMix{ed.pitch, ed.mix});

    // The modes go to the engine with the frame's other engine values (sync_solar42_engine).
    for (std::size_t i = 0; i < 2; ++i)
        solar42_mode_switch(out, in, lay.spot(kModeSwitchSpots[i]), kModeSwitchSpots[i].size * lay.w(),
                            kModeSwitchHeight * lay.h(), ed.filter_modes[i], lit, f, hover);

    // The mixer's first channel; "MUTE" turns the third channel's level.
    knob(Knob::Lev, ed.channel_levels[0], 0.0f, 1.5f, "LEV", kMixerCap);
    // The mixer knobs, like the filter knobs above, only write into the editor state; no command
    // is sent for them here.
    knob(Knob::Pan, ed.channel_pans[0], -1.0f, 1.0f, "PAN", kMixerCap);
    knob(Knob::Mute, ed.channel_levels[2], 0.0f, 1.5f, "MUTE", kMixerCap);
    knob(Knob::Fx, ed.fx_mix, 0.0f, 1.0f, "FX", kMixerCap);
    out.pop_clip();
    return result;
}

// Ends the pointer's holds without a layout or a pointer position. A gate closes only if the
// pointer held its pad and no key holds the unit, while `pad_held` is cleared for every unit.
void release_solar42_pointer(Solar42EditorState& ed, CommandSink& sink) {
    for (int j = 0; j < kSolar42Units; ++j) {
        const auto k = std::size_t(j);
        if (ed.pad_held[k] && ed.gate_open[k] && !ed.unit_keyed[k]) {
            sink.send(cmd::Solar42GateOff{k});
            ed.gate_open[k] = false;
        }
        ed.pad_held[k] = false;
    }
    for (int i = 0; i < kSolar42Plates; ++i) {
        const auto k = std::size_t(i);
        // A plate whose key is still down stays marked as down, so run_plates can send its release
        // once the key is let go.
        if (ed.plates_down[k] && !ed.plate_keys_held[k]) {
            ed.plates_down[k] = false;
            sink.send(cmd::Solar42PlateOff{k});
        }
    }
}

// Built on the first call and returned by reference afterwards. Each entry gives the text's centre
// as fractions of the panel's width and height, then its size as a fraction of the height.
const std::vector<PanelLegend>& solar42_panel_legends() {
    static const std::vector<PanelLegend> legends = {
        {"ELTA MUSIC", 0.19f, 0.058f, 0.026f, true, kAmber},
        {"SOLAR 42", 0.19f, 0.122f, 0.082f, true, {236, 228, 212, 255}},
        {"AMBIENT DRONE SYNTHESIZER", 0.19f, 0.188f, 0.022f, false, kDim},
        {"POLIVOKS FILTERS", 0.5f, 0.066f, 0.022f, true, kLegend},
        {"LEFT", 0.4425f, 0.094f, 0.016f, false, kDim},
        {"RIGHT", 0.5575f, 0.094f, 0.016f, false, kDim},
        {"FV-1 DSP CARTRIDGE", 0.72f, 0.07f, 0.022f, true, kLegend},
        {"PRESS: PREVIEW / NEXT FX", 0.72f, 0.19f, 0.016f, false, kDim},
        {"OUTPUTS", 0.893f, 0.07f, 0.022f, true, kLegend},
        {"OUT L", 0.853f, 0.178f, 0.016f, false, kDim},
        {"OUT R", 0.893f, 0.178f, 0.016f, false, kDim},
        {"PHONES", 0.933f, 0.178f, 0.016f, false, kDim},
        {"ROUTING", 0.13f, 0.248f, 0.019f, true, kLegend},
        {"VCA & TUNE", 0.13f, 0.381f, 0.019f, true, kLegend},
        {"VCF L", 0.468f, 0.296f, 0.017f, true, kLegend},
        {"VCF R", 0.596f, 0.296f, 0.017f, true, kLegend},
        {"FILTER MODE", 0.532f, 0.37f, 0.015f, false, kDim},
        {"PULSER", 0.713f, 0.328f, 0.019f, true, kLegend},
        {"1", 0.653f, 0.424f, 0.016f, false, kDim},
        {"2", 0.683f, 0.424f, 0.016f, false, kDim},
        {"3", 0.713f, 0.424f, 0.016f, false, kDim},
        {"4", 0.743f, 0.424f, 0.016f, false, kDim},
        {"5", 0.773f, 0.424f, 0.016f, false, kDim},
        {"JOYSTICK X / Y", 0.875f, 0.462f, 0.017f, true, kLegend},
        {"SOUND UNITS", 0.304f, 0.494f, 0.019f, true, kLegend},
        {"MIXER CH 1", 0.6615f, 0.528f, 0.019f, true, kLegend},
        {"SOLAR 42", 0.872f, 0.575f, 0.03f, true, {200, 192, 176, 255}},
        {"20 OSCILLATORS", 0.872f, 0.616f, 0.016f, false, kDim},
        {"2 POLIVOKS VCF", 0.872f, 0.642f, 0.016f, false, kDim},
        {"TOUCH PLATES", 0.5f, 0.71f, 0.017f, true, kLegend},
    };
    return legends;
}

// The three positions across match those of the "OUT L", "OUT R" and "PHONES" legends, so a jack
// and its legend have to be moved together.
const std::vector<Point2>& solar42_panel_jacks() {
    static const std::vector<Point2> jacks = {{0.853f, 0.125f}, {0.893f, 0.125f}, {0.933f, 0.125f}};
    return jacks;
}

// Each frame is given by its upper left and lower right corners in panel fractions. They are
// outlines only and take no part in hit testing.
const std::vector<PanelFrame>& solar42_panel_frames() {
    static const std::vector<PanelFrame> frames = {
        {0.385f, 0.045f, 0.615f, 0.232f, kFrameLine},  // filters
        {0.632f, 0.045f, 0.808f, 0.215f, kFrameLine},  // display
        {0.828f, 0.045f, 0.958f, 0.215f, kFrameLine},  // outputs
        {0.043f, 0.232f, 0.218f, 0.368f, kFrameLine},  // routing
        {0.43f, 0.272f, 0.8f, 0.452f, kFrameLine},     // modes, pulser
        {0.555f, 0.508f, 0.768f, 0.672f, kFrameLine},  // mixer
        {0.79f, 0.508f, 0.958f, 0.672f, kFrameLine},   // badge
    };
    return frames;
}

}  // namespace lyrabox::ui
