// The faceplates of Waveloom (ROM sampler), KeyForge (acoustic piano) and Slicebox (loop slicer).
#include <algorithm>
#include <cmath>
#include <string>

#include "ui/studio/faceplates/faceplate_frame.h"
#include "ui/studio/faceplates/faceplate_layout.h"
#include "ui/studio/studio_paint.h"

namespace lyrabox::ui {

using namespace layout;

// The two knob blocks mirror each other about x = .5, the centre waveloom_display uses: .088 pairs
// with .912, .178 with .822 and .268 with .732. Moving one column means moving its partner. The
// knobs leave parameter 0 to the library area below.
std::vector<FaceplateControl> waveloom_layout() {
    constexpr float r = .026f;
    std::vector<FaceplateControl> t = {
        knob("PITCH", .088f, .19f, r, 3, -24, 24),
        knob("SPEED", .178f, .19f, r, 15, 0.1f, 15, 4),
        knob("DENSITY", .268f, .19f, r, 16, 0, 1, 0.3f),
        knob("ATTACK", .088f, .375f, r, 7, 0.001f, 5, 0.02f),
        knob("LENGTH", .178f, .375f, r, 6, 0.01f, 1),
        knob("FILTER ENV", .268f, .375f, r, 13, -1, 1),
        knob("DECAY", .088f, .56f, r, 8, 0.01f, 10, 1.2f),
        knob("GRAINS", .178f, .56f, r, 5, 0, 1, 0),
        knob("REVERSE", .268f, .56f, r, 4, 0, 2),
        knob("FORMANT", .732f, .19f, r, 2, 0, 1, 0.5f),
        knob("SPRAY", .822f, .19f, r, 14, 0, 1, 0.4f),
        knob("WIDTH", .912f, .19f, r, 1, 0, 1, 0.5f),
        knob("CUTOFF", .732f, .375f, r, 11, 50, 15000, 4000),
        knob("FEEDBACK", .822f, .375f, r, 17, -24, 24),
        knob("RESO", .912f, .375f, r, 12, 0, 0.98f, 0.3f),
        knob("DELAY", .732f, .56f, r, 18, 0.01f, 2, 0.3f),
        knob("WET/DRY", .822f, .56f, r, 19, 0, 2, 0.8f),
        out_knob("OUT VOL", .912f, .56f, r),
        round_pad("PLAY", .39f, .865f, .02f, 48, kSkin3),
        round_pad("STOP", .463f, .865f, .02f, 52, fixed_accent(255, 180, 50)),
        round_pad("HOLD", .536f, .865f, .02f, 55, fixed_accent(80, 230, 255)),
        round_pad("SMPL", .61f, .865f, .02f, 60, fixed_accent(200, 140, 255)),
        round_pad("REC", .722f, .718f, .016f, 64, fixed_accent(255, 50, 50)),
    };
    FaceplateControl library{};
    library.caption = "LIB";
    library.type = FaceplateControlType::LibraryArea;
    library.drives = FaceplateDrives::Param;
    library.index = 0;
    library.fx = .825f;
    library.fy = .718f;
    library.a = .12f;
    library.b = .05f;
    t.push_back(library);
    return t;
}

void waveloom_display(FaceplateFrame& fr) {
    FaceplatePainter& p = fr.p;
    const Point2 c = fr.at(.5f, .485f);
    const float R = .17f * fr.w(), t = fr.t(), m = fr.m();
    const Rgba accent = fr.skin.colour(3);
    p.out.circle_outline(c, 0.7f * R, at_alpha(accent, 90), 1.2f, "waveloom.ring");
    p.out.circle_outline(c, 0.4f * R, at_alpha(accent, 70), 1.0f, "waveloom.ring");
    // The marker rides on the outer ring, so its 0.7 must match the ring's.
    const Point2 marker{c.x + 0.7f * R * std::cos(2.0f * t), c.y + 0.7f * R * std::sin(2.0f * t)};
    p.out.circle(marker, 3.5f, accent, "waveloom.marker");
    p.out.circle_outline(marker, 6.0f, at_alpha(accent, 120), 1.0f);
    for (int l = 0; l < 14; ++l) {
        const float fl = float(l);
        // Grains start 0.48 radians apart, so the fourteen spread over 13 * 0.48 = 6.24, almost a
        // full turn. The speed grows from 0.25 for the first to 1.29 for the last, which breaks up
        // that even spread as t grows.
        const float ang = (0.08f * fl + 0.25f) * t + 0.48f * fl;
        // Multiplying by 7 modulo 11 scatters neighbouring grains over the radius: l = 3 gives 10
        // and sits at 0.745 R, l = 4 gives 6 and sits at 0.527 R. At m = 1 the orbits widen by
        // 15%, which takes the farthest to about 0.86 R.
        const float dist = (float((7 * l) % 11) / 11.0f * 0.6f + 0.2f) * R * (1.0f + 0.15f * m);
        // The twinkle is held between a quarter and full, so alpha stays between 50 and 200 and
        // fits the byte cast below.
        const float a = 200.0f * std::clamp(std::sin(fl + 3.0f * t) * 0.5f + 0.5f, 0.25f, 1.0f);
        p.out.circle({c.x + dist * std::cos(ang), c.y + dist * std::sin(ang)}, 1.5f * m + 2.5f,
                     at_alpha(fr.skin.colour(l % 2 ? 4 : 3), std::uint8_t(a)), "waveloom.grain");
    }
}

// Switch 1, the ON/OFF toggle at .393, also feeds the lamp in keyforge_display_after, and
// parameter 14, the MODEL knob, picks the name in keyforge_model_name. Renumbering either control
// means changing its reader too.
std::vector<FaceplateControl> keyforge_layout() {
    const FaceplateAccent gold = fixed_accent(235, 195, 100);
    std::vector<FaceplateControl> t = {
        knob("TENSION", .115f, .4f, .038f, 2, 0, 1, 0.5f, gold),
        knob("LID", .236f, .4f, .024f, 13, 0, 1, 0.8f, gold),
        toggle("ON", "OFF", .315f, .46f, .016f, 0, gold),
        knob("SYMPATHETIC", .11f, .71f, .024f, 0, 0, 1, kNoFallback, gold),
        knob("DEPTH", .204f, .71f, .024f, 3, 0, 1, 0.6f, gold),
        knob("DURATION", .29f, .71f, .024f, 4, 0, 1, 0.4f, gold),
        toggle("ON", "OFF", .393f, .715f, .018f, 1, gold),
        toggle("NORM", "BYP", .488f, .715f, .018f, 2, gold),
        knob("MODEL", .587f, .71f, .024f, 14, 0, 1, 0.2f, gold),
        knob("HAMMER", .702f, .4f, .024f, 1, 0, 1, 0.5f, gold),
        knob("DAMPER", .789f, .4f, .024f, 5, 0, 1, 0.5f, gold),
        knob("DETUNE", .798f, .59f, .024f, 10, 0, 1, 0.3f, gold),
        out_knob("OUTPUT", .893f, .4f, .038f, gold),
        knob("PHONES", .898f, .59f, .024f, 12, 0, 1, 0.7f, gold),
    };
    static const char* const names[8] = {"C3", "D3", "E3", "F3", "G3", "A3", "B3", "C4"};
    // These are the natural notes, so the steps are two semitones except from E3 to F3 and from B3
    // to C4, which are one. names, notes and xs are read by the same i and must stay in step.
    const int notes[8] = {48, 50, 52, 53, 55, 57, 59, 60};
    const float xs[8] = {.12f, .228f, .336f, .444f, .552f, .66f, .768f, .876f};
    for (int i = 0; i < 8; ++i) t.push_back(pad(names[i], xs[i], .9f, .095f, .075f, notes[i], gold));
    return t;
}

std::string_view keyforge_model_name(const StudioState& st) {
    // The names are static, so the returned view stays valid after the call.
    static constexpr std::string_view models[5] = {"STEINWAY D", "9' BOESENDORFER", "YAMAHA CFX", "BECHSTEIN",
                                                   "ELECTRIC GRAND"};
    // Index 14 is read next, so at least 15 parameters are needed; a shorter list gives the first
    // name.
    if (st.params.size() < 15) return models[0];
    // clamp would pass NaN straight through, and casting NaN to int is undefined, so a value that
    // is not finite becomes 0 first.
    const float p = std::isfinite(st.params[14]) ? std::clamp(st.params[14], 0.0f, 1.0f) : 0.0f;
    // The factor is 4.99 and not 5 so that p = 1 gives 4, the last index. A p of 0.5 gives 2.495
    // and picks entry 2, while 0.2 gives 0.998 and still picks entry 0.
    return models[std::size_t(std::clamp(int(std::floor(p * 4.99f)), 0, 4))];
}

void keyforge_display(FaceplateFrame& fr) {
    paint_vu_meter(fr.p, fr.at(.42f, .49f), .08f * fr.w(), .14f * fr.h(), 0.85f * fr.m(), rgb(255, 190, 60));
    const Rect2 box = fr.box(.56f, .49f, .16f, .095f);
    fr.p.out.rect(box, rgb(14, 10, 4, 230), 3.0f, "keyforge.readout");
    fr.p.out.rect_outline(box, rgb(90, 70, 30), 1.0f, 3.0f);
    const Point2 c = fr.at(.56f, .49f);
    paint_centered_text(fr.p, {c.x, c.y - 8.0f}, "ROOM: CONCERT HALL", 10.0f, true, rgb(255, 190, 70), "keyforge.room");
    paint_centered_text(fr.p, {c.x, c.y + 8.0f}, "PRESET: " + std::string(keyforge_model_name(fr.st)), 10.0f, true,
                        rgb(255, 170, 50), "keyforge.model");
}

void keyforge_display_after(FaceplateFrame& fr) {
    FaceplatePainter& p = fr.p;
    const Rgba accent = rgb(235, 195, 100);
    const float r = .012f * fr.w();
    const Point2 lamp = fr.at(.44f, .715f);
    if (fr.st.switches[1]) {
        // The discs go from largest to smallest, so each brighter one lies over the fainter glow.
        // The rim after the branch is drawn in both states.
        p.out.circle(lamp, 2.2f * r, at_alpha(accent, 50), "keyforge.lamp.glow");
        p.out.circle(lamp, 1.5f * r, at_alpha(accent, 90));
        p.out.circle(lamp, r, rgb(255, 235, 140), "keyforge.lamp.on");
    } else {
        p.out.circle(lamp, r, rgb(40, 30, 14), "keyforge.lamp.off");
    }
    p.out.circle_outline(lamp, r, rgb(180, 140, 50), 1.5f);

    const Rect2 box = fr.box(.7f, .715f, .065f, .115f);
    p.out.rect(box, rgb(12, 10, 6, 210), 3.0f, "keyforge.meter");
    p.out.rect_outline(box, rgb(90, 75, 40), 1.0f, 3.0f);
    // The track runs from the lower left to the upper right, 4 units in from the box, and the dot
    // slides along it with f. At m = 0.5, f is 0.45 and the halo's alpha about 81; at 0 the halo
    // fades out while the small dot stays at a.
    const Point2 a{box.x0 + 4.0f, box.y1 - 4.0f}, b{box.x1 - 4.0f, box.y0 + 4.0f};
    p.out.line(a, b, accent, 1.5f);
    const float f = std::clamp(0.9f * fr.m(), 0.0f, 1.0f);
    const Point2 dot{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
    p.out.circle(dot, 7.0f, rgb(255, 200, 70, std::uint8_t(180.0f * f)));
    p.out.circle(dot, 3.5f, rgb(255, 230, 130), "keyforge.meter.dot");
}

// PLAY, STOP and AUTO each name an action; the other buttons take the default of button(). The two
// MIX knobs share a caption but drive different parameters, 10 and 1.
std::vector<FaceplateControl> slicebox_layout() {
    std::vector<FaceplateControl> t = {
        button("PLAY", .683f, .215f, .04f, .048f, fixed_accent(60, 240, 120), FaceplateDrives::ResendGain),
        button("STOP", .73f, .215f, .04f, .048f, fixed_accent(255, 80, 80), FaceplateDrives::AllNotesOff),
        button("REC", .779f, .215f, .04f, .048f, fixed_accent(255, 60, 60)),
        button("MENU", .852f, .215f, .04f, .048f, fixed_accent(200, 200, 220)),
        button("MODE", .899f, .215f, .04f, .048f, fixed_accent(60, 210, 255)),
        button("MIDI", .948f, .215f, .04f, .048f, fixed_accent(255, 200, 60)),
        button("SMPL", .075f, .781f, .046f, .048f, kSkin3),
        button("LOOP", .14f, .781f, .046f, .048f, kSkin3),
        button("SYNC", .205f, .781f, .046f, .048f, kSkin3),
        button("TAP", .271f, .781f, .046f, .048f, kSkin3),
        // AUTO sits just above TAP, clear of it.
        button("AUTO", .271f, .736f, .046f, .032f, fixed_accent(50, 255, 120), FaceplateDrives::FlashMeter),
        knob("STUTTER", .075f, .38f, .024f, 6, 0, 1, 0, fixed_accent(255, 90, 90)),
        knob("GATE", .156f, .38f, .024f, 3, 0, 1, 0.8f),
        knob("VOLUME", .075f, .56f, .024f, 17, 0, 1, 0.8f, kSkin4),
        knob("MIX", .156f, .56f, .024f, 10, 0, 1, 0.3f, fixed_accent(255, 180, 70)),
        out_knob("MASTER", .268f, .435f, .052f),
        knob("VOL", .385f, .73f, .024f, 0, 0, 1),
        knob("MIX", .465f, .73f, .024f, 1, 0, 1, 0.5f),
        knob("PITCH 1", .545f, .73f, .024f, 2, -12, 12),
        knob("PITCH 2", .625f, .73f, .024f, 4, -12, 12),
    };
    const float xs[4] = {.7122f, .7863f, .8605f, .9346f}, ys[4] = {.3385f, .4792f, .625f, .7708f};
    const Rgba accents[4][4] = {
        {rgb(60, 240, 120), rgb(60, 210, 255), rgb(255, 180, 50), rgb(240, 240, 70)},
        {rgb(255, 140, 50), rgb(60, 240, 160), rgb(60, 190, 255), rgb(90, 150, 255)},
        {rgb(180, 140, 255), rgb(60, 210, 255), rgb(220, 100, 255), rgb(180, 100, 255)},
        {rgb(60, 210, 255), rgb(60, 210, 255), rgb(255, 140, 60), rgb(220, 100, 255)},
    };
    // Notes climb from left to right, then down: the top left pad is 36, row 2 and column 1 is 36
    // + 8 + 1 = 45, and the bottom right is 51. accents is indexed the same way, row first.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.push_back(pad("", xs[c], ys[r], .062f, .11f, 36 + 4 * r + c, {0, accents[r][c]}));
    return t;
}

void slicebox_display(FaceplateFrame& fr) {
    const Rect2 box = fr.box(.498f, .449f, .305f, .326f);
    // fract sends the line back to the left edge each time t advances by 1.25, so it crosses at a
    // constant speed and needs no stored position.
    const float x = box.x0 + box.width() * fract(0.8f * fr.t());
    fr.p.out.line({x, box.y0 + 4.0f}, {x, box.y1 - 4.0f}, rgb(255, 230, 90), 2.0f, "slicebox.playhead");
}

}  // namespace lyrabox::ui
