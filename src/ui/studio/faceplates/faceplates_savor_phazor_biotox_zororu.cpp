// The faceplates of Savor (vintage analogue), Phazor (phase distortion), Biotox (digital hybrid)
// and Zororu (vintage polysynth; Zororu Exo shares it).
#include <algorithm>
#include <cmath>
#include <string>

#include "ui/studio/faceplates/faceplate_frame.h"
#include "ui/studio/faceplates/faceplate_layout.h"
#include "ui/studio/studio_paint.h"

namespace lyrabox::ui {

using namespace layout;

// After the caption and position, a knob takes its size, parameter index, range and fallback, so
// CUTOFF drives parameter 9 from 60 to 12000 and falls back to 2000. The pads play notes 24, 36,
// 48 and 60, an octave apart, as the footage in their captions halves.
std::vector<FaceplateControl> savor_layout() {
    return {
        knob("CUTOFF", .585f, .525f, .105f, 9, 60, 12000, 2000),
        knob("RESONANCE", .748f, .43f, .035f, 10, 0, 0.98f, 0.4f),
        knob("DRIVE", .748f, .66f, .035f, 13, 0, 1, 0.3f, kSkin4),
        out_knob("OUTPUT", .848f, .54f, .038f),
        toggle("TAPE", "TUBE", .16f, .71f, .016f, 0),
        toggle("SAT", "CLEAN", .245f, .71f, .016f, 1),
        toggle("WARM", "BRIGHT", .33f, .71f, .016f, 2),
        toggle("LIMIT", "OFF", .415f, .71f, .016f, 3),
        pad("SUB 32'", .16f, .86f, .12f, .08f, 24, fixed_accent(240, 130, 60)),
        pad("SAW 16'", .35f, .86f, .12f, .08f, 36, fixed_accent(240, 180, 70)),
        pad("SQR 8'", .54f, .86f, .12f, .08f, 48, fixed_accent(240, 210, 90)),
        pad("LEAD 4'", .73f, .86f, .12f, .08f, 60, fixed_accent(255, 230, 130)),
    };
}

void savor_display(FaceplateFrame& fr) {
    // At m = 0 the level ripples between the 0.05 floor and 0.15; at m = 1 it ripples between 0.75
    // and 0.90. The second meter clamps again because 0.92 times the floor is 0.046.
    const float l1 = std::clamp(std::abs(std::sin(6.0f * fr.t())) * 0.15f + fr.m() * 0.75f, 0.05f, 1.0f);
    paint_vu_meter(fr.p, fr.at(.198f, .435f), .155f * fr.w(), .22f * fr.h(), l1, rgb(255, 200, 90));
    paint_vu_meter(fr.p, fr.at(.37f, .435f), .155f * fr.w(), .22f * fr.h(), std::clamp(0.92f * l1, 0.05f, 1.0f),
                   rgb(255, 180, 70));
}

std::vector<FaceplateControl> phazor_layout() {
    return {
        knob("FREQ", .188f, .778f, .03f, 8, 80, 12000),
        knob("WAVE", .375f, .778f, .03f, 0, 0, 1, 0.5f),
        knob("DRIVE", .635f, .778f, .03f, 6, 0, 1, 0.2f, kSkin4),
        out_knob("DEPTH", .825f, .778f, .03f),
        pad("WARP \xCE\xB1", .16f, .895f, .12f, .06f, 38, fixed_accent(60, 210, 255)),
        pad("WARP \xCE\xB2", .35f, .895f, .12f, .06f, 45, fixed_accent(80, 240, 220)),
        pad("WARP \xCE\xB3", .54f, .895f, .12f, .06f, 50, fixed_accent(120, 180, 255)),
        pad("WARP \xCE\xB4", .73f, .895f, .12f, .06f, 54, fixed_accent(180, 140, 255)),
    };
}

// Scales the level by 0.85, limits it to 0..1 and rounds to whole segments out of ten. A level of
// 0.5 gives 4.25 and lights 4; a level of 1 gives 8.5, which lround takes up to 9. The tenth
// segment needs a level of about 1.12.
int phazor_lit_segments(float meter_level) { return int(std::lround(std::clamp(0.85f * meter_level, 0.0f, 1.0f) * 10.0f)); }

void phazor_display(FaceplateFrame& fr) {
    FaceplatePainter& p = fr.p;
    const float t = fr.t(), len = .125f * fr.w();
    const Point2 c1 = fr.at(.282f, .428f), c2 = fr.at(.728f, .428f);
    // The hand's length comes from the width alone, so its tip follows a true circle at any frame
    // shape. The rates 2.0 and 2.8 differ, so the two hands keep drifting apart and together.
    p.out.line(c1, {c1.x + len * std::cos(2.0f * t), c1.y + len * std::sin(2.0f * t)}, fr.skin.colour(3), 2.2f,
               "phazor.hand");
    p.out.line(c2, {c2.x + len * std::cos(2.8f * t), c2.y + len * std::sin(2.8f * t)}, fr.skin.colour(4), 2.2f,
               "phazor.hand");
    p.out.circle(c1, 3.0f, fr.skin.colour(3));
    p.out.circle(c2, 3.0f, fr.skin.colour(4));
    const int lit = phazor_lit_segments(fr.m());
    // Ten segments of 0.042 of the height stack upwards from 0.62, so the column ends at 0.20. The
    // count of ten must match the ten in phazor_lit_segments.
    const float x = fr.f.x0 + .502f * fr.w(), pitch = 0.042f * fr.h();
    const float bottom = fr.f.y0 + .62f * fr.h();
    for (int s = 0; s < 10; ++s) {
        const float cy = bottom - (float(s) + 0.5f) * pitch;
        const Rect2 seg{x - 6.0f, cy - pitch * 0.38f, x + 6.0f, cy + pitch * 0.38f};
        // Segments 0 to 5 take the skin colour, 6 and 7 amber, 8 and 9 red. The test for 8 comes
        // first, as 8 and 9 would also pass the test for 6.
        const Rgba on = s >= 8 ? rgb(255, 90, 80) : s >= 6 ? rgb(255, 200, 60) : fr.skin.colour(3);
        if (s < lit) p.out.rect(seg, on, 1.5f, "phazor.segment.lit");
        else p.out.rect(seg, at_alpha(on, 40), 1.5f, "phazor.segment");
    }
}

// ATTACK, SUSTAIN and RELEASE appear twice, each pair bound to one parameter (14, 16 and 17). Both
// copies carry the same range and fallback; change one without the other and the two knobs would
// disagree about the same value.
std::vector<FaceplateControl> biotox_layout() {
    const FaceplateAccent green = fixed_accent(57, 255, 20);
    return {
        toggle("AUTO", "MAN", .59f, .415f, .01f, 0, green),
        toggle("AUTO", "MAN", .635f, .415f, .01f, 1, green),
        pad("BIOTOX", .246f, .91f, .046f, .058f, 36, green),
        pad("TRIG", .308f, .91f, .046f, .058f, 42, fixed_accent(120, 255, 60)),
        pad("SEQ", .37f, .91f, .046f, .058f, 48, fixed_accent(60, 240, 180)),
        pad("HOLD", .432f, .91f, .046f, .058f, 55, fixed_accent(200, 255, 40)),
        knob("CUTOFF", .61f, .255f, .026f, 9, 50, 12000, 2400),
        knob("RES", .702f, .255f, .022f, 10, 0, 0.98f, 0.4f),
        knob("ATTACK", .788f, .255f, .022f, 14, 0.001f, 2, 0.01f),
        knob("SUSTAIN", .87f, .255f, .022f, 16, 0, 1, 0.8f),
        knob("ENV", .702f, .415f, .022f, 11, 0, 1),
        knob("DECAY", .788f, .415f, .022f, 15, 0.01f, 4, 0.4f),
        knob("RELEASE", .87f, .415f, .022f, 17, 0.01f, 5, 0.3f),
        knob("ATTACK", .702f, .575f, .022f, 14, 0.001f, 2, 0.01f),
        knob("SUSTAIN", .788f, .575f, .022f, 16, 0, 1, 0.8f),
        knob("RELEASE", .87f, .575f, .022f, 17, 0.01f, 5, 0.3f),
        knob("OSC 1", .595f, .742f, .022f, 2, 0, 1),
        knob("OSC 2", .662f, .742f, .022f, 4, 0, 1, 0.3f),
        knob("OSC 3", .73f, .742f, .022f, 7, 0, 1, 0.5f),
        knob("NOISE", .798f, .742f, .022f, 8, 0, 1, 0.1f),
        out_knob("OUTPUT", .87f, .742f, .024f),
    };
}

void biotox_display(FaceplateFrame& fr) {
    FaceplatePainter& p = fr.p;
    const float t = fr.t(), m = fr.m();
    const float xs[3] = {.198f, .34f, .485f};
    // Alpha goes from 75 at m = 0 to 120 at m = 1. The clamp comes before the cast because
    // converting a float that does not fit a byte is undefined.
    const std::uint8_t liquid_a = std::uint8_t(std::clamp(75.0f + 45.0f * m, 0.0f, 255.0f));
    const std::uint8_t trace_a = std::uint8_t(std::clamp(120.0f + 80.0f * m, 0.0f, 255.0f));
    for (int i = 0; i < 3; ++i) {
        const Rect2 tube = fr.box(xs[i], .395f, .068f, .285f);
        const float th = tube.height(), tw = tube.width();
        // The surface sits 65% of the way up the tube and bobs by 2.5 either way; the 2 radians
        // added per tube keep the three surfaces out of step.
        const float liquid = tube.y1 - 0.65f * th + std::sin(2.0f * float(i) + 4.0f * t) * 2.5f;
        const Rect2 fluid{tube.x0 + 2.0f, liquid, tube.x1 - 2.0f, tube.y1 - 2.0f};
        p.out.rect(fluid, rgb(20, 220, 30, liquid_a), 3.0f, "biotox.liquid");
        p.out.line({fluid.x0, liquid}, {fluid.x1, liquid}, rgb(120, 255, 110, 200), 2.5f);
        for (int j = 0; j < 7; ++j) {
            // s is a seed that differs for each of the 21 bubbles, so start, speed, sway and size
            // are recomputed from s and t and nothing is stored between frames. With i = 1 and j =
            // 2, s is 79: start 0.27, speed 0.57, radius 2.3.
            const float s = float(17 * i + 31 * j);
            const float up = fract(0.13f * s + (std::fmod(s, 5.0f) * 0.08f + 0.25f) * t);
            const float y = fluid.y1 - up * (fluid.y1 - liquid);
            const float x = tube.x0 + tw * 0.5f + std::sin(7.3f * s + 3.0f * t) * tw * 0.32f;
            const float r = std::fmod(s, 3.0f) * 0.8f + 1.5f;
            // A bubble is dropped once its top would poke through the surface, so it vanishes
            // before fract sends it back to the bottom.
            if (y - r < liquid) continue;
            p.out.circle({x, y}, r, rgb(170, 255, 150, 180), "biotox.bubble");
            p.out.circle_outline({x, y}, r, rgb(230, 255, 220, 200), 0.8f);
        }
        const float B = 18.0f * t + 4.7f * float(i);
        std::vector<Point2> trace;
        for (int k = 0; k <= 16; ++k) {
            const float x = float(k) / 16.0f;
            const float v = std::sin(12.0f * x + B) * 0.6f + std::sin(24.0f * x + 2.3f * B) * 0.4f;
            // The weights 0.6 and 0.4 keep v within -1..1, so the swing is at most 4% of the tube
            // height at m = 0 and 14% at m = 1.
            trace.push_back({tube.x0 + 3.0f + x * (tw - 6.0f), tube.y0 + th * 0.62f + v * th * 0.1f * (0.4f + m)});
        }
        p.out.polyline(std::move(trace), rgb(57, 255, 20, trace_a), 1.2f, false, "biotox.trace");
    }
    // The waveform window behind the synth controls.
    const Point2 a = fr.at(.535f, .17f), b = fr.at(.93f, .8f);
    const Rect2 win{a.x, a.y, b.x, b.y};
    p.out.rect_outline(win, rgb(57, 255, 20, 70), 1.2f, 6.0f, "biotox.window");
    const float phases[3] = {0.0f, 0.37f, 0.71f};
    const Rgba colours[3] = {rgb(57, 255, 20, 60), rgb(120, 255, 160, 45), rgb(200, 255, 40, 40)};
    // Each trace runs in a gap between two rows of knobs (under one row's captions, over the next
    // row's knobs), so none crosses a knob or its caption.
    const float lanes[3] = {.344f, .504f, .668f};
    for (int k = 0; k < 3; ++k) {
        std::vector<Point2> pts;
        const float mid = fr.f.y0 + lanes[k] * fr.h();
        for (int s = 0; s <= 32; ++s) {
            const float x = float(s) / 32.0f;
            // v stays within 1.3 at m = 1, about 1% of the frame height after the factor 0.008
            // below. A larger factor eats into the gaps that lanes relies on.
            const float v = std::sin(9.0f * x + 2.5f * t + 6.0f * phases[k]) * (0.5f + 0.5f * m) +
                            0.3f * std::sin(23.0f * x - 2.5f * t);
            pts.push_back({win.x0 + 6.0f + x * (win.width() - 12.0f), mid + v * fr.h() * 0.008f});
        }
        // Two dots per trace run half a cycle apart. For the second trace at t = 0 they sit at
        // 0.185 and 0.685, which pick points 6 and 22. They must be drawn before the polyline call
        // below, which moves pts away.
        for (float d : {fract(0.5f * phases[k] + 0.75f * t), fract(0.5f * phases[k] + 0.75f * t + 0.5f)}) {
            const Point2 q = pts[std::size_t(std::clamp(int(std::lround(d * 32.0f)), 0, 32))];
            p.out.circle(q, 5.5f, at_alpha(colours[k], 120), "biotox.tracer");
        }
        p.out.polyline(std::move(pts), colours[k], 1.5f);
    }
}

std::vector<FaceplateControl> zororu_layout() {
    std::vector<FaceplateControl> t;
    for (auto [x, index] : {std::pair{.091f, 3}, std::pair{.142f, 7}}) {
        FaceplateControl wheel{};
        wheel.caption = index == 3 ? "BEND" : "MOD";
        wheel.type = FaceplateControlType::Wheel;
        wheel.drives = FaceplateDrives::Param;
        wheel.index = index;
        wheel.fx = x;
        wheel.fy = .514f;
        wheel.a = .038f;
        wheel.b = .18f;
        t.push_back(wheel);
    }
    // An index below zero marks a fader that drives the output instead of a parameter, as LEVEL
    // does. The loop below turns that marker into Output and stores 0, so -1 does not reach the
    // control.
    struct Fader {
        const char* caption;
        float x;
        int index;
        Rgba accent;
    };
    const Rgba orange = rgb(255, 110, 40), yellow = rgb(245, 210, 50), blue = rgb(60, 180, 255);
    const Fader faders[15] = {
        {"PULSE", .2071f, 0, orange},  {"SAW", .2507f, 1, orange},      {"SUB", .3052f, 2, orange},
        {"PWM", .3488f, 3, orange},    {"HPF", .3961f, 4, orange},      {"CUTOFF", .4542f, 5, yellow},
        {"RESO", .5f, 6, yellow},      {"ENV MOD", .5465f, 7, yellow},  {"LFO", .5916f, 16, yellow},
        {"KEYB", .6352f, 19, yellow},  {"ATTACK", .6875f, 8, blue},     {"DECAY", .7326f, 9, blue},
        {"SUSTAIN", .7776f, 10, blue}, {"RELEASE", .8227f, 11, blue},   {"LEVEL", .8685f, -1, rgb(255, 120, 40)},
    };
    for (const Fader& f : faders) {
        FaceplateControl c{};
        c.caption = f.caption;
        c.type = FaceplateControlType::Fader;
        c.fx = f.x;
        c.fy = .44f;
        c.a = .02f;
        c.b = .124f;
        c.drives = f.index < 0 ? FaceplateDrives::Output : FaceplateDrives::Param;
        c.index = std::max(f.index, 0);
        c.fallback = 0.5f;
        c.accent = {0, f.accent};
        t.push_back(c);
    }
    FaceplateControl power{};
    power.type = FaceplateControlType::PowerSwitch;
    power.drives = FaceplateDrives::Switch;
    power.fx = .912f;
    power.fy = .465f;
    power.a = .024f;
    power.b = .055f;
    power.accent = fixed_accent(255, 120, 40);
    t.push_back(power);
    const FaceplateAccent white = fixed_accent(240, 240, 240), amber = fixed_accent(255, 180, 50);
    t.push_back(button("-", .2f, .6f, .02f, .035f, white));
    t.push_back(button("+", .237f, .6f, .02f, .035f, white));
    t.push_back(knob("RATE", .295f, .6f, .016f, 20, 0.1f, 15, 2, amber));
    t.push_back(knob("DELAY", .345f, .6f, .016f, 17, 0.1f, 5, 0.5f, amber));
    t.push_back(knob("DEPTH", .395f, .6f, .016f, 21, 0, 1, 0.3f, amber));
    static const char* const numbers[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (int l = 0; l < 10; ++l) {
        // The captions run from 1 to 10, while the index stored on each button runs from 0 to 9.
        FaceplateControl b = button(numbers[l], .585f + .029f * float(l), .6f, .024f, .038f, fixed_accent(220, 220, 220),
                                    FaceplateDrives::ShowsPadNote);
        b.index = l;
        t.push_back(b);
    }
    t.push_back(knob("MANUAL", .915f, .6f, .016f, 19, 0, 1, 0.2f, fixed_accent(255, 120, 40)));
    // The 22 pads play the consecutive semitones 48 to 69 at equal spacing, with no black-key
    // layout. x is rounded to three decimals, so the second pad lands on 0.233 and the last on
    // 0.9.
    for (int l = 0; l < 22; ++l) {
        const float x = std::round((.2f + float(l) / 30.0f) * 1000.0f) / 1000.0f;
        t.push_back(pad("", x, .758f, .03f, .095f, 48 + l, kSkin3));
    }
    return t;
}

// The remainder by 99 holds the number to two digits: note 60 shows as 60, 99 as 0 and 120 as 21.
// With no last pad note, 42 is shown.
int zororu_readout(const StudioState& st) { return st.last_pad_note ? int(*st.last_pad_note) % 99 : 42; }

void zororu_display(FaceplateFrame& fr) {
    // The box and the text share the centre .535, .6, so move both together. The text is drawn
    // last, since the fill would hide it.
    const Rect2 box = fr.box(.535f, .6f, .045f, .04f);
    fr.p.out.rect(box, rgb(25, 10, 5), 2.0f, "zororu.readout");
    fr.p.out.rect_outline(box, rgb(60, 25, 15), 1.0f, 2.0f);
    paint_centered_text(fr.p, fr.at(.535f, .6f), std::to_string(zororu_readout(fr.st)), 14.0f, true, rgb(255, 70, 30),
                        "zororu.readout.text");
}

}  // namespace lyrabox::ui
