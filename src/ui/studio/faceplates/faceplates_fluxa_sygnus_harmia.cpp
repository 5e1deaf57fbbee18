// The faceplates of Fluxa (a preset ROMpler), Sygnus (six-operator FM) and Harmia (additive).
#include <algorithm>
#include <cmath>
#include <string>

#include "ui/studio/faceplates/faceplate_frame.h"
#include "ui/studio/faceplates/faceplate_layout.h"
#include "ui/studio/studio_paint.h"

namespace lyrabox::ui {

using namespace layout;

// Positions and sizes are fractions of the faceplate, so the table is independent of the size it
// is painted at.
std::vector<FaceplateControl> fluxa_layout() {
    std::vector<FaceplateControl> t = {
        pad("SLOT 1", .16f, .285f, .13f, .08f, 36, fixed_accent(250, 120, 120)),
        pad("SLOT 2", .388f, .285f, .13f, .08f, 48, fixed_accent(120, 220, 250)),
        pad("SLOT 3", .613f, .285f, .13f, .08f, 60, fixed_accent(250, 220, 120)),
        pad("SLOT 4", .838f, .285f, .13f, .08f, 55, fixed_accent(160, 250, 160)),
    };
    // Built as an ordinary knob and then retyped, so that control() hands it to preset_knob. That
    // routine reads the range 0 to 15 as one step per preset and ignores the index, so the 0 here
    // does not tie it to the parameter WAVE uses.
    FaceplateControl preset = knob("PRESET", .088f, .495f, .03f, 0, 0.0f, 15.0f);
    preset.type = FaceplateControlType::PresetKnob;
    // It binds to no single parameter because loading a preset replaces the whole set.
    preset.drives = FaceplateDrives::Nothing;
    t.push_back(preset);
    t.push_back(knob("WAVE", .312f, .495f, .022f, 0, 0, 6, 0));
    t.push_back(knob("TUNE", .387f, .495f, .022f, 7, 0, 1, 0.2f));
    t.push_back(knob("MIX", .46f, .495f, .022f, 2, 0, 1, 0.8f));
    // The range is the knob's own scale, here 60 to 12000; continuous_control converts between it
    // and the stored value through the parameter's spec.
    t.push_back(knob("CUTOFF", .548f, .495f, .022f, 9, 60, 12000, 2400));
    t.push_back(knob("RESO", .628f, .495f, .022f, 10, 0, 0.98f, 0.3f));
    t.push_back(knob("ATTACK", .718f, .495f, .022f, 13, 0.001f, 3, 0.01f));
    t.push_back(knob("DECAY", .798f, .495f, .022f, 14, 0.01f, 5, 0.5f));
    t.push_back(knob("DEPTH", .896f, .495f, .022f, 11, 0, 1, 0.4f));
    t.push_back(knob("SUSTAIN", .718f, .645f, .022f, 15, 0, 1, 0.7f));
    t.push_back(knob("RELEASE", .798f, .645f, .022f, 16, 0.01f, 5, 0.4f));
    t.push_back(knob("CHORUS", .896f, .645f, .022f, 21, 0, 1, 0.3f));
    t.push_back(out_knob("VOLUME", .6f, .79f, .024f));
    return t;
}

// Empty but needed, since display_before calls a display for Fluxa. The preset's name and category
// are painted by preset_knob.
void fluxa_display(FaceplateFrame&) {}

// The OP knobs use parameters 3, 6, 9, 12, 15 and 18. sygnus_display lists the same indexes to
// light its operator boxes, so the two must be changed together.
std::vector<FaceplateControl> sygnus_layout() {
    std::vector<FaceplateControl> t = {
        knob("MODULATION", .295f, .306f, .018f, 1, 0, 1, 0.5f),
        knob("LEVEL", .295f, .448f, .018f, 0, 0, 1, 0.8f),
        knob("WAVEFORM", .295f, .588f, .018f, 2, 0, 5, 0),
        knob("DATA ENTRY", .295f, .73f, .018f, 21, 0, 1, 0.5f),
        knob("OP 1", .402f, .334f, .038f, 3, 0, 1, 0.7f),
        knob("OP 2", .55f, .334f, .038f, 6, 0, 1, 0.7f),
        knob("OP 3", .7f, .334f, .038f, 9, 0, 1, 0.7f),
        knob("OP 4", .402f, .628f, .038f, 12, 0, 1, 0.7f),
        knob("OP 5", .55f, .628f, .038f, 15, 0, 1, 0.7f),
        knob("OP 6", .7f, .628f, .038f, 18, 0, 1, 0.7f),
        knob("ATTACK", .812f, .465f, .018f, 22, 0.001f, 3, 0.01f),
        knob("DECAY", .878f, .465f, .018f, 23, 0.01f, 4),
        knob("SUSTAIN", .942f, .465f, .018f, 24, 0, 1, 0.8f),
        knob("RELEASE", .812f, .602f, .018f, 25, 0.01f, 5, 0.3f),
        knob("CUTOFF", .878f, .602f, .018f, 20, 100, 15000, 8000),
        knob("FEEDBACK", .942f, .602f, .018f, 19, 0, 1, 0.2f),
        out_knob("VOLUME", .944f, .735f, .02f),
        button("MODE", .81f, .742f, .032f, .038f, kSkin3),
        button("EDIT", .852f, .742f, .032f, .038f, kSkin3),
        button("SETUP", .895f, .742f, .032f, .038f, kSkin3),
    };
    const int notes[6] = {40, 47, 52, 56, 59, 64};
    static const char* const labels[6] = {"OP1", "OP2", "OP3", "OP4", "OP5", "OP6"};
    // Six pads from x .35 to .70 in steps of .07. The note travels in the control's index, which
    // control() narrows to 8 bits, so it has to fit that range.
    for (int i = 0; i < 6; ++i) t.push_back(round_pad(labels[i], .35f + .07f * float(i), .885f, .02f, notes[i], kSkin3));
    return t;
}

// Only draws: the picture is calculated from fr.m(), fr.t() and the six operator levels, and no
// state is changed or command sent.
void sygnus_display(FaceplateFrame& fr) {
    FaceplatePainter& p = fr.p;
    const Point2 a = fr.at(.096f, .242f), b = fr.at(.264f, .648f);
    const Rect2 screen{a.x, a.y, b.x, b.y};
    const float W = screen.width(), H = screen.height();
    p.out.rect(screen, rgb(4, 10, 20), 4.0f, "sygnus.screen");
    p.out.rect_outline(screen, rgb(30, 70, 100), 1.2f, 4.0f);
    // Faint lines every 4 points, laid down before the text and the operators so that those are
    // drawn over them.
    for (float y = screen.y0 + 2.0f; y < screen.y1 - 1.0f; y += 4.0f)
        p.out.line({screen.x0 + 2.0f, y}, {screen.x1 - 2.0f, y}, rgb(120, 200, 255, 18), 1.0f);
    p.centred_mono({screen.x0 + W * 0.5f, screen.y0 + 11.0f}, "FM MATRIX 6-OP", rgb(80, 230, 255), 8.5f, "sygnus.title");

    // The six operators, two rows of three, with the signal running from the top row down.
    const float m = fr.m(), t = fr.t();
    const float col[3] = {screen.x0 + W * 0.2f, screen.x0 + W * 0.5f, screen.x0 + W * 0.8f};
    // The rows lie 0.24 H apart. The links are shortened by 6.5 points at both ends, half the
    // height of an operator box, so on a screen 200 points high they are 48 - 13 = 35 points long.
    const float row[2] = {screen.y0 + 22.0f + H * 0.06f, screen.y0 + 22.0f + H * 0.30f};
    const std::size_t levels[6] = {3, 6, 9, 12, 15, 18};
    for (int k = 0; k < 3; ++k) {
        // The sine is moved from -1..1 to 0..1 and scaled by m; the offset of 1.5 per column keeps
        // the three links from pulsing together. With m at 0, s is 0 and the links rest at their
        // base colour.
        const float s = std::clamp((std::sin(8.0f * t + 1.5f * float(k)) * 0.5f + 0.5f) * m, 0.0f, 1.0f);
        // s blends each channel upwards: 0.5 gives red 130, green 207 and alpha 187 after
        // truncation. The clamps come before the casts because converting a float outside 0 to 255
        // to an 8-bit type is undefined.
        const Rgba line = rgb(std::uint8_t(std::clamp(40.0f + 180.0f * s, 0.0f, 255.0f)),
                              std::uint8_t(std::clamp(160.0f + 95.0f * s, 0.0f, 255.0f)), 225,
                              std::uint8_t(std::clamp(120.0f + 135.0f * s, 0.0f, 255.0f)));
        const Point2 from{col[k], row[0] + 6.5f}, to{col[k], row[1] - 6.5f};
        p.out.line(from, to, line, 1.2f, "sygnus.link");
        // u runs from 0 at the top box to 1 at the bottom one and then starts over; 0.33 per
        // column staggers the three dots by about a third of the way.
        const float u = fract(2.5f * t + 0.33f * float(k));
        p.out.circle({from.x, from.y + u * (to.y - from.y)}, 1.8f, rgb(180, 245, 255));
    }
    for (int i = 0; i < 6; ++i) {
        // The remainder picks the column and the quotient the row: i = 4, labelled OP5, lands in
        // the middle of the lower row.
        const Point2 c{col[i % 3], row[i / 3]};
        const Rect2 box{c.x - 12.0f, c.y - 6.5f, c.x + 12.0f, c.y + 6.5f};
        const float level = std::clamp(fr.param(levels[i], 0.7f), 0.0f, 1.0f);
        // m above 0.05 lights all six boxes at once; below that, a box is lit by its own level
        // alone, once it exceeds 0.1.
        const bool lit = m > 0.05f || level > 0.1f;
        p.out.rect(box, lit ? rgb(0, 90, 130) : rgb(10, 20, 35), 2.0f, lit ? "sygnus.op.lit" : "sygnus.op");
        p.out.rect_outline(box, lit ? rgb(0, 220, 255) : rgb(0, 120, 180), 1.0f, 2.0f);
        const std::string label = "OP" + std::to_string(i + 1);
        p.centred_mono(c, label, lit ? rgb(255, 255, 255) : rgb(120, 180, 220), 7.5f);
    }

    // The spectrum: twenty bars and a line over their tops.
    const float top = row[1] + 16.0f;
    p.centred_mono({screen.x0 + W * 0.5f, top + 4.0f}, "SPECTRUM R-T", rgb(80, 200, 240), 6.5f);
    const Rect2 area{screen.x0 + 8.0f, top + 12.0f, screen.x1 - 8.0f, screen.y1 - 8.0f};
    const float ah = area.height();
    // On a small screen the rows above use up the space and the height can even be negative, which
    // would turn the bars upside down. Since this leaves the function, anything that must be drawn
    // regardless belongs above it.
    if (ah <= 4.0f) return;
    for (float g : {0.35f, 0.65f})
        p.out.line({area.x0, area.y1 - g * ah}, {area.x1, area.y1 - g * ah}, rgb(60, 140, 200, 40), 1.0f);
    const float A = m * 0.8f + 0.2f;
    // One point is cut from both sides of a slot: in an area 160 points wide the slots are 8 wide
    // and the bars 6, with gaps of 2.
    const float bw = area.width() / 20.0f;
    std::vector<Point2> tops;
    for (int i = 0; i < 20; ++i) {
        const float fi = float(i);
        // Two rectified waves give up to 0.5 each; their speeds run from 11 down to 7 and from 5
        // up to 12 across the bars, so neighbours drift apart. The envelope peaks a quarter of the
        // way along, near bar 5, and falls to 0.4 at bar 19. The last two terms add a ripple of up
        // to 0.12 and a floor of 0.08, which do not depend on m.
        float hgt = (std::abs(std::cos(1.3f * fi + (11.0f - 4.0f * fi / 19.0f) * t)) * 0.5f +
                     std::abs(std::sin(0.8f * fi + (5.0f + 7.0f * fi / 19.0f) * t)) * 0.5f) *
                        (1.0f - 0.8f * std::abs(fi / 19.0f - 0.25f)) * A +
                    std::abs(std::sin(0.5f * fi + 2.0f * t)) * 0.12f + 0.08f;
        // At m = 1 the sum can reach about 1.19, so the upper limit keeps a tall bar inside the
        // area.
        hgt = std::clamp(hgt, 0.04f, 0.98f);
        // With m at 0, A is 0.2 and a bar stays just below 0.4, so the whole spectrum keeps the
        // darkest colour.
        const Rgba c = hgt > 0.7f ? rgb(180, 245, 255) : hgt > 0.4f ? rgb(0, 210, 245) : rgb(0, 150, 220);
        const float x0 = area.x0 + fi * bw + 1.0f, x1 = area.x0 + (fi + 1.0f) * bw - 1.0f;
        p.out.rect({x0, area.y1 - hgt * ah, x1, area.y1}, c, 0.0f, "sygnus.bar");
        tops.push_back({(x0 + x1) * 0.5f, area.y1 - hgt * ah});
    }
    p.out.polyline(std::move(tops), rgb(180, 245, 255, 200), 1.5f);
}

std::vector<FaceplateControl> harmia_layout() {
    FaceplateControl power{};
    power.type = FaceplateControlType::PowerSwitch;
    power.drives = FaceplateDrives::Bypass;
    power.accent = fixed_accent(50, 255, 80);
    power.a = .02f;
    power.b = .055f;
    // Both copies drive the bypass flag, so the two switches show one shared state and flipping
    // either moves the other.
    FaceplateControl power_left = power, power_right = power;
    power_left.fx = .098f;
    power_left.fy = .835f;
    power_right.fx = .925f;
    power_right.fy = .148f;
    std::vector<FaceplateControl> t = {
        knob("HARMONICS", .098f, .32f, .022f, 0, 0, 1, 0.8f),
        knob("LEVEL", .182f, .32f, .022f, 4, 0, 1, 0.85f, kSkin4),
        knob("TONE", .098f, .45f, .022f, 1, 0, 1, 0.4f),
        knob("SHIFT", .182f, .45f, .022f, 2, 0, 1, 0.3f, kSkin4),
        knob("SCALE", .098f, .585f, .022f, 3, 0, 1, 0.5f),
        knob("DETUNE", .182f, .585f, .022f, 6, 0, 1, 0.15f, kSkin4),
        out_knob("MASTER", .098f, .705f, .0198f),
        power_left,
        out_knob("MASTER", .828f, .148f, .032f),
        power_right,
        knob("ATTACK", .814f, .325f, .022f, 13, 0.001f, 3, 0.05f),
        knob("DECAY", .876f, .325f, .022f, 14, 0.01f, 3, 0.4f),
        knob("SUSTAIN", .938f, .325f, .022f, 15, 0, 1, 0.8f),
        knob("RELEASE", .814f, .45f, .022f, 16, 0.01f, 5, 0.6f),
        knob("SPEED", .876f, .45f, .022f, 18, 0.5f, 14, 2, kSkin4),
        knob("AMOUNT", .938f, .45f, .022f, 17, 0, 1, 0.3f, kSkin4),
        knob("CUTOFF", .814f, .615f, .022f, 9, 0, 1),
        knob("RESO", .876f, .615f, .022f, 10, 1, 12, 2),
        knob("DRIVE", .938f, .615f, .022f, 11, 0, 1, 0.2f, kSkin4),
        knob("OUTPUT", .814f, .725f, .022f, 12, 0, 1, 0.5f),
        knob("REVERB", .876f, .725f, .022f, 19, 0, 1, 0.4f, kSkin4),
        knob("DELAY", .938f, .725f, .022f, 20, 0, 1, 0.3f, kSkin4),
    };
    for (int m = 0; m < 8; ++m) {
        FaceplateControl bar{};
        bar.type = FaceplateControlType::Drawbar;
        bar.drives = FaceplateDrives::Param;
        // This number selects the parameter the bar edits, its colour and its label, so bar 0 is
        // captioned 1f.
        bar.index = m;
        // Steps of .06 with a width of .04 leave .02 between bars; the last one stands at .68.
        bar.fx = .26f + .06f * float(m);
        bar.fy = .745f;
        bar.a = .04f;
        bar.b = .27f;
        t.push_back(bar);
    }
    return t;
}

namespace {

// The limits are exclusive and tested in rising order. With x = l / 32, bands 0 to 5 take the
// first colour, band 6 (0.1875) the second, and band 16 (exactly 0.5) already belongs to the
// fourth.
Rgba band_colour(float x) {
    if (x < 0.16f) return rgb(220, 60, 255);
    if (x < 0.33f) return rgb(80, 130, 255);
    if (x < 0.5f) return rgb(40, 230, 220);
    if (x < 0.66f) return rgb(60, 255, 100);
    if (x < 0.83f) return rgb(240, 230, 40);
    return rgb(255, 80, 70);
}

}  // namespace

// Draws a calculated curve, not a measured spectrum: parameters 1 to 5 shape it, and fr.m() and
// fr.t() animate it. Nothing is written back.
void harmia_display(FaceplateFrame& fr) {
    FaceplatePainter& p = fr.p;
    const Rect2 screen = fr.box(.4967f, .31f, .5065f, .4531f);
    p.out.rect_outline(screen, rgb(90, 110, 140, 160), 1.5f, 4.0f, "harmia.screen");
    const auto preset = preset_name_and_category(fr.kind, fr.st.preset_index).first;
    const float ty = screen.y0 + 14.0f;
    auto left_text = [&](float x, std::string_view s, Rgba c, float px, std::string_view tag) {
        // Subtracting half the measured height centres each text on ty, so the 9.5 and 9 point
        // sizes line up.
        const Point2 size = text_size(s, px, p.mono);
        p.mono_text({x, ty - size.y * 0.5f}, s, c, px, tag);
    };
    left_text(screen.x0 + 12.0f, "PRESET: " + preset, rgb(180, 240, 255), 9.5f, "harmia.preset");
    left_text(screen.x0 + 185.0f, "POLY 16", rgb(120, 200, 255), 9.0f, "harmia.poly");
    left_text(screen.x1 - 95.0f, "128 BANDS", rgb(255, 215, 80), 9.0f, "harmia.bands");

    // The lower limit on width matters because it is the divisor in the peak formula below; a
    // stored 0 would divide by zero.
    const float tilt = fr.param(1, 0.5f), pos = fr.param(2, 0.3f), width = std::max(fr.param(3, 0.15f), 0.04f);
    const float gain = fr.param(4, 0.5f), bias = fr.param(5, 0.0f);
    const float m = fr.m(), t = fr.t();
    const float inner = screen.width() - 28.0f, bw = inner / 32.0f;
    const float base_y = screen.y1 - 18.0f;
    // m below 0.3 counts as 0.3, so the bars never shrink under 0.3 * 0.65 + 0.35 = 0.545 of their
    // full height, which is 68% of the screen and is reached at m = 1.
    const float scale = screen.height() * 0.68f * (std::max(m, 0.3f) * 0.65f + 0.35f);
    const std::uint8_t alpha = std::uint8_t(std::clamp(180.0f + 75.0f * m, 0.0f, 255.0f));
    std::vector<Point2> tops;
    for (int l = 0; l < 32; ++l) {
        const float x = float(l) / 32.0f;
        const float base = std::max(1.0f - 0.85f * tilt * x, 0.05f);
        // A bell curve that is 1 at pos and about 0.37 one width away: with pos 0.3 and width
        // 0.15, that is at x = 0.45.
        const float peak = std::exp(-std::pow((x - pos) / width, 2.0f));
        // Makes bias pull odd and even bands apart: at 0.4 the odd ones are multiplied by 1.2 and
        // the even ones by 0.88.
        const float k = (l % 2 == 1) ? 0.5f : -0.3f;
        float hgt = (base + peak * gain * 1.5f) * (1.0f + bias * k) + std::sin(0.7f * float(l) + 5.0f * t) * 0.08f *
                                                                          std::max(m, 0.25f);
        // Slope and peak together often exceed 1: at tilt 0.5, pos 0.3, width 0.15, gain 0.5 and
        // no bias, band 10 comes to about 1.6 and is cut to 1, so a strong peak has a flat top.
        hgt = std::clamp(hgt, 0.04f, 1.0f);
        const float cx = screen.x0 + 14.0f + (float(l) + 0.5f) * bw;
        // The 3 point minimum keeps bars visible on a narrow screen, where it takes over once a
        // slot is less than about 4.4 points wide.
        const float bwid = std::max(bw * 0.68f, 3.0f);
        const float top = base_y - hgt * scale;
        p.out.rect({cx - bwid * 0.5f, top, cx + bwid * 0.5f, base_y}, at_alpha(band_colour(x), alpha), 1.0f,
                   "harmia.band");
        tops.push_back({cx, top});
    }
    p.out.polyline(std::move(tops), rgb(255, 255, 255, 220), 1.8f, false, "harmia.line");
    static const char* const labels[8] = {"10", "100", "500", "1k", "2.5k", "5k", "10k", "20k"};
    // Eight labels span seven gaps, hence inner / 7: the first stands at the left edge of the
    // bands and the last at the right.
    for (int k = 0; k < 8; ++k)
        p.centred_mono({screen.x0 + 14.0f + float(k) * (inner / 7.0f), base_y + 8.0f}, labels[k], rgb(120, 130, 150),
                       7.5f);
}

}  // namespace lyrabox::ui
