/*
 * Paints the studios' faceplate and backdrop pictures into a pixel canvas and returns them as RGBA
 * images. The entry at the end picks a skin and calls one of two painters. The faceplate painter
 * gathers the canvas, size and colours in one shared structure and hands it to a series of
 * helpers: chassis, name plate, section panels, screens and controls. Later helpers paint over
 * earlier ones, so their order is the layering. Positions are fractions of the picture and small
 * sizes are scaled from a 1280-pixel width, so the same tables serve different resolutions.
 */
#include "ui/studio/faceplates/faceplate_art.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "ui/studio/faceplates/faceplate_controls.h"
#include "ui/studio/faceplates/faceplate_layout.h"
#include "ui/studio/faceplates/picture_canvas.h"
#include "ui/studio/studio_pictures.h"

namespace lyrabox::ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

enum class Screen : std::uint8_t { Glass, MeterFace, Dial, Tube, Scope, Loop };
struct ScreenArea {
    Screen style;
    float fx, fy, a, b;  // centre and size a·w × b·h (Dial and Scope: radius a·w)
};

// Positions and widths scale with the picture's width, heights with its height. In a 1280 by 720
// picture Fluxa's glass is centred at about (246, 356) and measures 166 by 54 pixels. For the
// round styles the last value is 0 and is not read.
std::vector<ScreenArea> screens(StudioKind kind) {
    switch (kind) {
    case StudioKind::Fluxa: return {{Screen::Glass, .192f, .495f, .13f, .075f}};
    case StudioKind::Sygnus: return {{Screen::Glass, .18f, .445f, .168f, .406f}};
    case StudioKind::Harmia: return {{Screen::Glass, .4967f, .31f, .5065f, .4531f}};
    case StudioKind::Savor:
        return {{Screen::MeterFace, .198f, .435f, .155f, .22f}, {Screen::MeterFace, .37f, .435f, .155f, .22f}};
    case StudioKind::Phazor:
        return {{Screen::Dial, .282f, .428f, .133f, 0}, {Screen::Dial, .728f, .428f, .133f, 0},
                {Screen::Glass, .502f, .41f, .03f, .46f}};
    case StudioKind::Biotox:
        return {{Screen::Glass, .7325f, .485f, .395f, .63f}, {Screen::Tube, .198f, .395f, .068f, .285f},
                {Screen::Tube, .34f, .395f, .068f, .285f},  {Screen::Tube, .485f, .395f, .068f, .285f}};
    case StudioKind::Zororu:
    case StudioKind::ZororuExo: return {{Screen::Glass, .535f, .6f, .045f, .04f}};
    case StudioKind::Waveloom: return {{Screen::Scope, .5f, .485f, .182f, 0}, {Screen::Glass, .825f, .718f, .12f, .05f}};
    case StudioKind::KeyForge:
        return {{Screen::MeterFace, .42f, .49f, .08f, .14f}, {Screen::Glass, .56f, .49f, .16f, .095f},
                {Screen::Glass, .7f, .715f, .065f, .115f}};
    case StudioKind::Slicebox: return {{Screen::Loop, .498f, .449f, .305f, .326f}};
    case StudioKind::Sazra:
        return {{Screen::MeterFace, .595f, .34f, .135f, .22f}, {Screen::MeterFace, .748f, .34f, .135f, .22f},
                {Screen::MeterFace, .898f, .34f, .135f, .22f}};
    case StudioKind::Riffer: return {};
    }
    return {};
}

// The answer also steers the chassis texture: studios without cheeks get the stronger brushed
// streaks. Slicebox has cheeks and is brushed as well.
bool has_wood_cheeks(StudioKind k) {
    return k == StudioKind::Savor || k == StudioKind::Waveloom || k == StudioKind::KeyForge || k == StudioKind::Sazra ||
           k == StudioKind::Slicebox;
}

// The weights add up to 1, so a grey of 150 gives 150. faceplate_picture compares the result with
// 140 to decide whether the chassis is light.
float luminance(Col c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The paint helpers share this one set of values. It refers to the canvas and the skin without
// owning them, so both must outlive it. It is filled by position in faceplate_picture, so a member
// moved here has to move there too.
struct Art {
    PictureCanvas& cv;
    const StudioSkin& skin;
    StudioKind kind;
    float W, H;
    Col body, deep, accent, accent2, trim, shade;
    bool light_chassis;

    Point2 at(float fx, float fy) const { return {fx * W, fy * H}; }
    Rect2 box(float fx, float fy, float a, float b) const {
        return {(fx - a * 0.5f) * W, fy * H - b * 0.5f * H, (fx + a * 0.5f) * W, fy * H + b * 0.5f * H};
    }
    // In a picture 640 wide, a size of 22 becomes 11. Height plays no part, so strokes, corners
    // and lettering keep their proportions to the width.
    float s(float px) const { return px * W / 1280.0f; }  // a size given for the 1280-wide picture
    // Text that reads on this chassis.
    bool dark_ink() const { return light_chassis || kind == StudioKind::Riffer; }  // Riffer's controls sit on a light plate
    Col ink() const { return dark_ink() ? Col{40, 36, 30} : lighten(trim, 0.25f); }
    Col faint_ink() const { return dark_ink() ? Col{90, 84, 76} : mul(trim, 0.75f); }
    // This asks only about the chassis, and not about Riffer's light control plate, because the
    // name band is painted from the body colour for Riffer too.
    Col plate_ink() const { return light_chassis ? Col{40, 42, 48} : lighten(trim, 0.25f); }
};

void chassis(Art& a) {
    PictureCanvas& cv = a.cv;
    const bool brushed = !has_wood_cheeks(a.kind) || a.kind == StudioKind::Slicebox;
    for (int y = 0; y < cv.height(); ++y) {
        // The fraction runs from 0 on the top row to 1 on the bottom row, which shades the body
        // from 1.14 down to 0.84 of its colour.
        const float t = float(y) / float(cv.height() - 1);
        // One noise value serves a whole row, so the streak runs across the panel like brushed
        // metal.
        const float streak = hash_noise(0, y, 7) * (brushed ? 7.0f : 2.5f);
        for (int x = 0; x < cv.width(); ++x) {
            Col c = mul(a.body, 1.14f - 0.30f * t);
            // The streak's strength varies in blocks of 48 pixels so that it does not look ruled,
            // and a fine noise per pixel lies on top. The same amount goes to all three channels,
            // which changes the brightness without adding a tint.
            const float g = streak * (0.6f + 0.4f * hash_noise(x / 48, y, 3)) + hash_noise(x, y, 11) * (brushed ? 3.0f : 5.0f);
            c = {c.r + g, c.g + g, c.b + g};
            cv.set(x, y, c);
        }
    }
    // A soft sheen across the upper part, as light on a panel.
    cv.box_gradient({0, 0, a.W, a.H * 0.45f}, 0, {255, 255, 255}, {255, 255, 255}, 0.025f);
    if (has_wood_cheeks(a.kind)) {
        const float cw = a.s(22.0f);
        // The left cheek starts at 0 and the right one at the picture's width less the cheek's
        // own. They are painted over the finished body and before the bevels, which must run
        // across them.
        for (float x0 : {0.0f, a.W - cw}) {
            for (int y = 0; y < cv.height(); ++y)
                for (int x = int(x0); x < int(x0 + cw); ++x) {
                    const float u = float(x) - x0;
                    // A sine inside a sine bends the grain lines, so they wander down the cheek
                    // and do not repeat as even stripes.
                    const float grain = std::sin(float(y) * 0.045f + std::sin(float(y) * 0.011f + u * 0.3f) * 3.0f + u * 0.9f);
                    // The factor is 1 in the middle of the cheek and 0.65 at both sides, which
                    // makes the flat strip look rounded.
                    const float edge = 1.0f - 0.35f * std::pow(std::abs(u / cw - 0.5f) * 2.0f, 2.0f);
                    cv.set(x, y, mul(mix(a.deep, lighten(a.deep, 0.25f), 0.5f + 0.5f * grain), edge * (0.9f + 0.2f * hash_noise(x, y, 5))));
                }
            // The shadow line belongs on the inner side: the right edge of the left cheek and the
            // left edge of the right one. The test for zero tells the two apart.
            cv.line({x0 + (x0 == 0 ? cw : 0.0f), 0}, {x0 + (x0 == 0 ? cw : 0.0f), a.H}, 2.0f, {0, 0, 0}, 0.5f);
        }
    }
    // Bevelled edges: light along the top and left, shade along the bottom and right.
    cv.box({0, 0, a.W, a.s(3)}, 0, {255, 255, 255}, 0.14f);
    cv.box({0, 0, a.s(3), a.H}, 0, {255, 255, 255}, 0.08f);
    cv.box({0, a.H - a.s(4), a.W, a.H}, 0, {0, 0, 0}, 0.45f);
    cv.box({a.W - a.s(4), 0, a.W, a.H}, 0, {0, 0, 0}, 0.35f);
}

// The head is built from the bottom up: shadow, shaded disc, rim, then the cross. The angle turns
// the cross, and name_plate passes a different one for each corner so the screws do not look
// stamped.
void screw(Art& a, Point2 c, float r, float angle) {
    a.cv.disc({c.x + 1, c.y + 1.5f}, r, {0, 0, 0}, 0.45f);
    a.cv.disc_shaded(c, r, lighten(a.trim, 0.35f), mul(a.trim, 0.45f));
    a.cv.ring(c, r, 1.0f, {0, 0, 0}, 0.5f);
    const Point2 d{std::cos(angle) * r * 0.7f, std::sin(angle) * r * 0.7f};
    a.cv.line({c.x - d.x, c.y - d.y}, {c.x + d.x, c.y + d.y}, a.s(2.2f), mul(a.trim, 0.25f), 0.9f);
    // Swapping the components and negating one turns the first stroke by a right angle. The factor
    // 0.7 makes this arm the shorter of the two.
    a.cv.line({c.x - d.y * 0.7f, c.y + d.x * 0.7f}, {c.x + d.y * 0.7f, c.y - d.x * 0.7f}, a.s(2.2f), mul(a.trim, 0.25f), 0.9f);
}

// The band covers the top 7.2% of the picture. control_caption keeps its text below 7.5%, so
// enlarging the band means raising that limit as well.
void name_plate(Art& a) {
    const float band = a.H * 0.072f;
    a.cv.box_gradient({0, 0, a.W, band}, 0, mul(a.body, 0.82f), mul(a.body, 0.62f), 0.9f);
    a.cv.box({0, band - a.s(3), a.W, band}, 0, a.accent, 0.85f);
    a.cv.box({0, band, a.W, band + a.s(2)}, 0, {0, 0, 0}, 0.35f);
    std::string name(studio_display_name(a.kind == StudioKind::ZororuExo ? StudioKind::Zororu : a.kind));
    // The cast matters because toupper is undefined for a negative char, which a byte above 127
    // may be.
    for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    a.cv.caption({a.s(48), band * 0.48f}, name, a.s(27), a.accent, TextAlign::Left);
    // The measured name width sets where the series line begins, so names of different lengths do
    // not run into it.
    const float nw = a.cv.text_width(name, a.s(27));
    a.cv.caption({a.s(60) + nw, band * 0.52f}, "STUDIO SERIES", a.s(11), mul(a.plate_ink(), 0.75f), TextAlign::Left);
    a.cv.caption({a.W - a.s(48), band * 0.5f}, studio_subtitle(a.kind == StudioKind::ZororuExo ? StudioKind::Zororu : a.kind),
                 a.s(13), a.plate_ink(), TextAlign::Right, false);
    const float r = a.s(7);
    screw(a, {a.s(20), band * 0.5f}, r, 0.6f);
    screw(a, {a.W - a.s(20), band * 0.5f}, r, 2.1f);
    screw(a, {a.s(20), a.H - a.s(18)}, r, 1.2f);
    screw(a, {a.W - a.s(20), a.H - a.s(18)}, r, 0.3f);
}

// A section's fractions are its left, top, right and bottom edges. The panel is translucent, so
// the chassis texture shows through.
void section(Art& a, const FaceplateSection& s) {
    const Rect2 r{s.x0 * a.W, s.y0 * a.H, s.x1 * a.W, s.y1 * a.H};
    const float rad = a.s(7);
    a.cv.box(r, rad, a.light_chassis ? mul(a.body, 0.9f) : mul(a.deep, 0.92f), 0.55f);
    a.cv.box_outline({r.x0 + 0.5f, r.y0 + 0.5f, r.x1 + 0.5f, r.y1 + 0.5f}, rad, 1.0f, {255, 255, 255}, 0.08f);
    a.cv.box_outline(r, rad, 1.0f, {0, 0, 0}, 0.45f);
    // An untitled section keeps its panel and outlines and gets neither lettering nor the rule
    // beside it.
    if (!s.title.empty()) {
        const float px = a.s(10.5f);
        const Point2 tp{r.x0 + a.s(12), r.y0 + a.s(11)};
        const float tw = a.cv.text_width(s.title, px);
        a.cv.caption(tp, s.title, px, a.accent, TextAlign::Left);
        a.cv.line({tp.x + tw + a.s(8), tp.y}, {r.x1 - a.s(12), tp.y}, 1.0f, a.accent, 0.25f);
    }
}

// The window, its scale and the numbers are painted here, and the geometry is worked out from the
// size of the rectangle. The sheen comes last so that it lies over the scale as glass would.
void meter_face(Art& a, Rect2 r) {
    a.cv.box_shadow(r, a.s(5), a.s(6), 0.5f);
    a.cv.box({r.x0 - a.s(4), r.y0 - a.s(4), r.x1 + a.s(4), r.y1 + a.s(4)}, a.s(6), mul(a.trim, 0.35f));
    const Rect2 inner{r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3};
    a.cv.box_gradient(inner, a.s(3), {240, 230, 200}, {205, 190, 150});
    // The needle turns about a pivot just below the window, through 1.8151424 rad around the
    // vertical. The scale's arc is as wide as the window allows, its numbers just outside it.
    const Point2 pivot{(r.x0 + r.x1) * 0.5f, inner.y1 + 4.0f};
    const float px = a.s(10.0f);
    const float label_w = a.cv.text_width("-20", px, false);
    // The end numbers stand at 0.788 (the sine of half the sweep) of their radius from the middle.
    const float len = std::min(inner.height() * 0.72f, (inner.width() * 0.5f - 3.0f - label_w * 0.5f) / 0.788f - px * 0.8f);
    // Takes a scale position from 0 to 1 and a radius and gives a point. Zero points up to the
    // left at -2.478 rad, 0.5 straight up at -1.571 and 1 up to the right at -0.663; the angles
    // are negative because y grows downwards.
    auto at = [&](float g, float radius) {
        const float ang = g * 1.8151424f - 2.4783676f;
        return Point2{pivot.x + std::cos(ang) * radius, pivot.y + std::sin(ang) * radius};
    };
    for (int i = 0; i <= 20; ++i) {
        // The longer marks at every fifth step fall at 0, 0.25, 0.5, 0.75 and 1, where the numbers
        // stand. Red begins above 0.78, so the mark at 0.75 is still dark and the one at 0.8 is
        // red.
        const float g = float(i) / 20.0f;
        const bool major = i % 5 == 0;
        const Col c = g > 0.78f ? Col{200, 40, 30} : Col{40, 36, 30};
        a.cv.line(at(g, len * (major ? 0.78f : 0.84f)), at(g, len * 0.92f), major ? a.s(1.6f) : a.s(1.0f), c);
    }
    // The red arc over the top of the scale.
    for (int i = 0; i < 12; ++i) {
        // Twelve short straight pieces from 0.78 to 1 pass for a curve, and each ends where the
        // next begins.
        const float g0 = 0.78f + 0.22f * float(i) / 12.0f, g1 = 0.78f + 0.22f * float(i + 1) / 12.0f;
        a.cv.line(at(g0, len * 0.95f), at(g1, len * 0.95f), a.s(2.5f), {200, 40, 30});
    }
    // The numbers: every one where they stand apart, else every other one.
    static const char* const labels[5] = {"-20", "-7", "-3", "0", "+3"};
    const float label_r = len + px * 0.8f;
    // This is the chord between neighbouring numbers: they are a quarter of the sweep apart, and a
    // chord is twice the radius times the sine of half its angle, hence the eighth.
    const float spacing = 2.0f * label_r * std::sin(1.8151424f / 8.0f);
    // If neighbours are closer than two label widths, the step of 2 leaves "-20", "-3" and "+3",
    // so both ends and the middle stay labelled.
    const int step = spacing >= 2.0f * label_w ? 1 : 2;
    for (int k = 0; k < 5; k += step) {
        const float g = float(k) / 4.0f;
        a.cv.text(at(g, label_r), labels[k], px, g > 0.78f ? Col{200, 40, 30} : Col{40, 36, 30}, 1.0f, TextAlign::Centre,
                  false);
    }
    a.cv.text({pivot.x, pivot.y - len * 0.42f}, "VU", a.s(11), {40, 36, 30});
    a.cv.box_gradient({inner.x0, inner.y0, inner.x1, (inner.y0 + inner.y1) * 0.5f}, a.s(3), {255, 255, 255}, {255, 255, 255}, 0.06f);
}

// The bezel is painted outside the rectangle given, so the whole rectangle remains as the display
// area. The tint colours the dark glass by 12% at the top and 6% at the bottom.
void glass(Art& a, Rect2 r, Col tint = {0, 0, 0}) {
    const float bez = a.s(5);
    a.cv.box_shadow(r, a.s(6), a.s(7), 0.5f);
    a.cv.box({r.x0 - bez, r.y0 - bez, r.x1 + bez, r.y1 + bez}, a.s(7), mul(a.body, 0.45f));
    a.cv.box_outline({r.x0 - bez, r.y0 - bez, r.x1 + bez, r.y1 + bez}, a.s(7), 1.0f, {255, 255, 255}, 0.10f);
    a.cv.box_gradient(r, a.s(4), mix({10, 13, 18}, tint, 0.12f), mix({3, 4, 6}, tint, 0.06f));
    a.cv.box_outline(r, a.s(4), 1.0f, {0, 0, 0}, 0.8f);
    a.cv.box_gradient({r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y0 + r.height() * 0.35f}, a.s(3), {255, 255, 255}, {255, 255, 255}, 0.035f);
}

// Glass, meters, tubes and loops turn their centre and size into a rectangle. Dials and scopes use
// the first size as a radius measured by the picture's width, which keeps them round whatever its
// height.
void screen(Art& a, const ScreenArea& s) {
    switch (s.style) {
    case Screen::Glass: glass(a, a.box(s.fx, s.fy, s.a, s.b), a.accent); break;
    case Screen::MeterFace: meter_face(a, a.box(s.fx, s.fy, s.a, s.b)); break;
    case Screen::Dial: {
        const Point2 c = a.at(s.fx, s.fy);
        const float r = s.a * a.W;
        a.cv.disc({c.x + 2, c.y + 4}, r + a.s(6), {0, 0, 0}, 0.45f);
        a.cv.disc_shaded(c, r + a.s(6), lighten(a.trim, 0.2f), mul(a.trim, 0.3f));
        a.cv.disc(c, r, {8, 10, 14});
        for (int i = 0; i < 24; ++i) {
            const float ang = float(i) / 24.0f * 2.0f * kPi;
            // Every sixth mark starts further in, at 0.82 of the radius, which gives four strong
            // marks a quarter turn apart among the 24.
            const float r0 = r * (i % 6 == 0 ? 0.82f : 0.9f);
            a.cv.line({c.x + std::cos(ang) * r0, c.y + std::sin(ang) * r0}, {c.x + std::cos(ang) * r * 0.96f, c.y + std::sin(ang) * r * 0.96f},
                      i % 6 == 0 ? 2.0f : 1.0f, a.accent, i % 6 == 0 ? 0.6f : 0.3f);
        }
        a.cv.ring(c, r * 0.55f, 1.0f, a.accent, 0.15f);
        a.cv.ring(c, r, 1.5f, {0, 0, 0}, 0.8f);
        break;
    }
    case Screen::Tube: {
        const Rect2 r = a.box(s.fx, s.fy, s.a, s.b);
        const float cap = a.s(10);
        a.cv.box_shadow(r, r.width() * 0.5f, a.s(8), 0.5f);
        a.cv.box(r, r.width() * 0.45f, {6, 14, 8});
        for (int i = 0; i < 6; ++i) {  // the glass, brighter at its edges
            const float t = float(i) / 6.0f;
            a.cv.box({r.x0 + t * r.width() * 0.12f, r.y0, r.x0 + (t + 0.16f) * r.width() * 0.12f + 2, r.y1}, 2, {200, 255, 210}, 0.05f);
        }
        a.cv.box({r.x0 + r.width() * 0.18f, r.y0 + cap, r.x0 + r.width() * 0.26f, r.y1 - cap}, a.s(3), {255, 255, 255}, 0.12f);
        a.cv.box_outline(r, r.width() * 0.45f, a.s(1.5f), {150, 220, 160}, 0.35f);
        // The end caps are centred on the tube's top and bottom edges, so half of each lies
        // outside the rectangle. They come last to cover the rounded ends.
        for (float y : {r.y0, r.y1}) {
            const Rect2 band{r.x0 - a.s(4), y - cap * 0.5f, r.x1 + a.s(4), y + cap * 0.5f};
            a.cv.box_gradient(band, a.s(3), lighten(a.trim, 0.3f), mul(a.trim, 0.4f));
            a.cv.box_outline(band, a.s(3), 1.0f, {0, 0, 0}, 0.6f);
        }
        break;
    }
    case Screen::Scope: {
        const Point2 c = a.at(s.fx, s.fy);
        const float r = s.a * a.W;
        a.cv.disc({c.x + 2, c.y + 5}, r + a.s(8), {0, 0, 0}, 0.45f);
        a.cv.disc_shaded(c, r + a.s(8), lighten(a.trim, 0.25f), mul(a.trim, 0.35f));
        a.cv.disc(c, r, {6, 8, 12});
        for (float k : {0.25f, 0.55f, 0.85f}) a.cv.ring(c, r * k, 1.0f, a.accent, 0.12f);
        for (int i = 0; i < 8; ++i) {
            const float ang = float(i) * kPi / 4.0f;
            a.cv.line({c.x + std::cos(ang) * r * 0.1f, c.y + std::sin(ang) * r * 0.1f},
                      {c.x + std::cos(ang) * r * 0.95f, c.y + std::sin(ang) * r * 0.95f}, 1.0f, a.accent, 0.08f);
        }
        a.cv.ring(c, r, 1.5f, {0, 0, 0}, 0.8f);
        break;
    }
    case Screen::Loop: {
        const Rect2 r = a.box(s.fx, s.fy, s.a, s.b);
        glass(a, r, a.accent);
        // A drum loop's outline, four beats, with a grid of sixteenths.
        const float mid = (r.y0 + r.y1) * 0.5f, amp = r.height() * 0.34f;
        // The inner lines split the width into sixteen parts, and each fourth line is stronger,
        // marking the beats.
        for (int k = 1; k < 16; ++k) {
            const float x = r.x0 + float(k) / 16.0f * r.width();
            a.cv.line({x, r.y0 + 4}, {x, r.y1 - 4}, 1.0f, a.accent, k % 4 == 0 ? 0.16f : 0.06f);
        }
        for (int i = 0; i < int(r.width()) - 8; ++i) {
            const float u = float(i) / (r.width() - 8.0f);
            // Only the fractional part is kept, so the envelope starts afresh eight times across
            // the display, twice in each beat.
            const float beat = u * 8.0f - std::floor(u * 8.0f);
            // Each hit falls off exponentially: halfway through its part the first factor is down
            // to about 0.08. The sine and the noise make the hits uneven, and the added 0.05 keeps
            // a thin trace visible in the quiet stretches.
            const float env = std::exp(-5.0f * beat) * (0.6f + 0.4f * std::abs(std::sin(u * 41.0f))) * (0.7f + 0.3f * std::abs(hash_noise(i, 3, 9)) * 2.0f) + 0.05f;
            const float x = r.x0 + 4.0f + float(i);
            a.cv.line({x, mid - env * amp}, {x, mid + env * amp}, 1.0f, a.accent, 0.55f);
        }
        a.cv.line({r.x0 + 4, mid}, {r.x1 - 4, mid}, 1.0f, a.accent, 0.3f);
        break;
    }
    }
}

// What a control occupies, for placing captions clear of neighbours.
Rect2 extent(const Art& a, const FaceplateControl& c) {
    const Point2 m = a.at(c.fx, c.fy);
    const float r = c.a * a.W;
    switch (c.type) {
    case FaceplateControlType::RangeKnob:
    case FaceplateControlType::PresetKnob:
    case FaceplateControlType::Peg:
    case FaceplateControlType::PointerKnob:
    case FaceplateControlType::RoundPad: return {m.x - 1.3f * r, m.y - 1.3f * r, m.x + 1.3f * r, m.y + 1.3f * r};
    case FaceplateControlType::ToggleSwitch: return {m.x - 1.1f * r, m.y - 1.4f * r, m.x + 1.1f * r, m.y + 1.4f * r};
    case FaceplateControlType::Fader: {
        const float hw = 0.75f * c.a * a.W, hh = 0.525f * c.b * a.H;
        return {m.x - hw, m.y - hh, m.x + hw, m.y + hh};
    }
    // For a string, `fx` and `b` are the left and right ends and not a centre and a height. It is
    // given 4 pixels above and below its line.
    case FaceplateControlType::String: return {c.fx * a.W, m.y - 4, c.b * a.W, m.y + 4};
    default: return a.box(c.fx, c.fy, c.a, c.b);
    }
}

// The comparisons are strict, so rectangles that merely share an edge do not count as overlapping.
bool overlaps(Rect2 p, Rect2 q) { return p.x0 < q.x1 && q.x0 < p.x1 && p.y0 < q.y1 && q.y0 < p.y1; }

// A caption under the control, or over it when something lies below.
void control_caption(Art& a, const FaceplateControl& c, std::string_view text, float px) {
    if (text.empty()) return;
    const Rect2 e = extent(a, c);
    // The small addition to the width leaves a margin, so a caption counts as blocked before its
    // letters touch a neighbour.
    const float w = a.cv.text_width(text, px) + a.s(4);
    const float cx = (e.x0 + e.x1) * 0.5f;
    // Tests a place against the picture's edges and the other controls in the layout. The control
    // itself is recognised by its address, so it should be the layout's own element and not a
    // copy. Strings are ignored because captions may lie across them.
    auto clear = [&](Rect2 r) {
        // The upper limit keeps captions out of the name band, which ends at 7.2% of the height.
        if (r.y0 < a.H * 0.075f || r.y1 > a.H) return false;
        for (const FaceplateControl& o : faceplate_layout(a.kind))
            if (&o != &c && o.type != FaceplateControlType::String && overlaps(r, extent(a, o))) return false;
        return true;
    };
    const Rect2 below{cx - w * 0.5f, e.y1 + a.s(2), cx + w * 0.5f, e.y1 + a.s(2) + px * 1.1f};
    const Rect2 above{cx - w * 0.5f, e.y0 - a.s(2) - px * 1.1f, cx + w * 0.5f, e.y0 - a.s(2)};
    // A peg's caption goes above it: the neck and its frets lie below.
    const bool over = c.type == FaceplateControlType::Peg ? clear(above) : !clear(below) && clear(above);
    // When neither place is clear the caption still goes below, so a caption that is not empty is
    // painted even in a crowded spot.
    const Rect2 r = over ? above : below;
    a.cv.caption({cx, (r.y0 + r.y1) * 0.5f}, text, px, a.ink());
}

// The caller picks the cap's colours and the number of marks; the skirt is the same for all.
// `ticks` must be at least 2, since the spacing divides by one less. The parts are layered
// outwards in: marks, groove, shadow, skirt, knurling and cap.
void knob_body(Art& a, Point2 c, float r, Col cap_light, Col cap_dark, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        const float ang = knob_angle(float(i) / float(ticks - 1));
        const Point2 u{std::cos(ang), std::sin(ang)};
        // The first, last and middle marks are longer and darker. With 11 marks the middle one is
        // index 5, exactly half way round the scale.
        const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
        a.cv.line({c.x + u.x * r * 1.24f, c.y + u.y * r * 1.24f}, {c.x + u.x * r * (major ? 1.42f : 1.34f), c.y + u.y * r * (major ? 1.42f : 1.34f)},
                  major ? a.s(1.6f) : a.s(1.1f), a.ink(), major ? 0.85f : 0.55f);
    }
    // The groove the LED arc lights.
    a.cv.ring(c, 1.1f * r, std::max(a.s(3.0f), 2.0f), {0, 0, 0}, 0.55f);
    a.cv.disc({c.x + r * 0.08f, c.y + r * 0.14f}, r * 0.98f, {0, 0, 0}, 0.45f);
    a.cv.disc_shaded(c, r * 0.96f, {70, 72, 80}, {16, 17, 20});
    // Knurling round the skirt.
    for (int i = 0; i < 36; ++i) {
        const float ang = float(i) / 36.0f * 2.0f * kPi;
        const Point2 u{std::cos(ang), std::sin(ang)};
        a.cv.line({c.x + u.x * r * 0.8f, c.y + u.y * r * 0.8f}, {c.x + u.x * r * 0.94f, c.y + u.y * r * 0.94f}, 1.0f, {0, 0, 0}, 0.35f);
    }
    // The cap ends at 0.74 of the radius and the knurling starts at 0.8, so the cap does not hide
    // it.
    a.cv.disc_shaded(c, r * 0.74f, cap_light, cap_dark);
    a.cv.ring(c, r * 0.74f, 1.0f, {0, 0, 0}, 0.4f);
    a.cv.ring(c, r * 0.96f, 1.0f, {0, 0, 0}, 0.7f);
}

// The marks and numbers stay on the panel outside the skirt, so they are painted with the panel's
// ink and not the knob's colours.
void pointer_knob_skirt(Art& a, Point2 c, float r) {
    static const char* const numbers[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (int i = 0; i < 10; ++i) {
        const float ang = knob_angle(float(i) / 9.0f);
        // All ten positions get a mark, but only the ends are numbered, so the panel reads "1" and
        // "10".
        if (i == 0 || i == 9)
            a.cv.text({c.x + std::cos(ang) * r * 1.32f, c.y + std::sin(ang) * r * 1.32f}, numbers[i], a.s(9.5f), a.ink(), 0.9f);
        a.cv.line({c.x + std::cos(ang) * r * 1.08f, c.y + std::sin(ang) * r * 1.08f}, {c.x + std::cos(ang) * r * 1.18f, c.y + std::sin(ang) * r * 1.18f},
                  a.s(1.4f), a.ink(), 0.7f);
    }
    a.cv.disc({c.x + 2, c.y + 3}, r, {0, 0, 0}, 0.4f);
    a.cv.disc_shaded(c, r, {235, 235, 238}, {120, 122, 128});
    for (int i = 0; i < 48; ++i) {
        const float ang = float(i) / 48.0f * 2.0f * kPi;
        a.cv.line({c.x + std::cos(ang) * r * 0.7f, c.y + std::sin(ang) * r * 0.7f}, {c.x + std::cos(ang) * r * 0.97f, c.y + std::sin(ang) * r * 0.97f},
                  1.0f, {255, 255, 255}, 0.12f);
    }
    a.cv.ring(c, r, 1.0f, {0, 0, 0}, 0.6f);
}

void fader_slot(Art& a, const FaceplateControl& c) {
    const Point2 m = a.at(c.fx, c.fy);
    const float h = c.b * a.H, w = c.a * a.W;
    // The marks span 0.4 of the height each way, and the slot goes 0.08 further at each end. For a
    // height of 100 the marks cover 40 either side of the middle and the slot 48.
    const float half = 0.4f * h + 0.08f * h;
    const Rect2 slot{m.x - std::max(a.s(2.5f), w * 0.14f), m.y - half, m.x + std::max(a.s(2.5f), w * 0.14f), m.y + half};
    for (int i = 0; i <= 10; ++i) {
        // Index 0 is the bottom mark, since y grows downwards, and each step goes up by 0.08 of
        // the height. Ten steps end at the top mark. Indices 0, 5 and 10 are drawn longer.
        const float y = m.y + 0.4f * h - 0.08f * h * float(i);
        const float len = i % 5 == 0 ? 0.7f * w : 0.45f * w;
        a.cv.line({m.x - 0.62f * w - len * 0.5f, y}, {m.x - 0.62f * w + len * 0.5f, y}, 1.0f, a.ink(), 0.6f);
        a.cv.line({m.x + 0.62f * w - len * 0.5f, y}, {m.x + 0.62f * w + len * 0.5f, y}, 1.0f, a.ink(), 0.6f);
    }
    a.cv.box({slot.x0 - 1, slot.y0 - 1, slot.x1 + 1, slot.y1 + 1}, a.s(3), {255, 255, 255}, 0.08f);
    a.cv.box(slot, a.s(3), {6, 6, 8});
    a.cv.box_outline(slot, a.s(3), 1.0f, {0, 0, 0}, 0.8f);
}

// The accent colour is mixed in lightly, 10% at the top and 5% at the bottom, so the pads stay
// dark and the outline and caption carry the colour.
void rubber_pad(Art& a, Rect2 r, Col accent, std::string_view caption) {
    const float rad = a.s(6);
    a.cv.box_shadow(r, rad, a.s(6), 0.55f);
    a.cv.box({r.x0 - a.s(2), r.y0 - a.s(2), r.x1 + a.s(2), r.y1 + a.s(2)}, rad + a.s(1), {0, 0, 0}, 0.55f);
    a.cv.box_gradient(r, rad, mix({58, 60, 66}, accent, 0.10f), mix({24, 25, 29}, accent, 0.05f));
    a.cv.box_outline(r, rad, 1.2f, accent, 0.45f);
    a.cv.box_gradient({r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y0 + r.height() * 0.4f}, rad, {255, 255, 255}, {255, 255, 255}, 0.05f);
    if (!caption.empty()) a.cv.text({(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f}, caption, a.s(11), mix(accent, {255, 255, 255}, 0.35f), 0.75f);
}

// Zororu's key row: the 22 pads as keys, the sharps dark.
void key_row(Art& a, const FaceplateControl& c) {
    const Rect2 r = a.box(c.fx, c.fy, c.a, c.b);
    // The place within the octave decides the colour, counting index 0 as a C. Index 13 gives 1, a
    // sharp, and index 12 gives 0, a natural.
    const int pc = c.index % 12;
    const bool sharp = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
    a.cv.box_shadow(r, a.s(2), a.s(4), 0.5f);
    if (sharp) {
        a.cv.box_gradient(r, a.s(2), {52, 52, 58}, {14, 14, 16});
        a.cv.box({r.x0 + 2, r.y1 - a.s(7), r.x1 - 2, r.y1 - 2}, a.s(2), {70, 70, 78}, 0.8f);
    } else {
        a.cv.box_gradient(r, a.s(2), {246, 244, 236}, {214, 212, 204});
        a.cv.box({r.x0 + 1, r.y1 - a.s(6), r.x1 - 1, r.y1}, a.s(2), {0, 0, 0}, 0.12f);
    }
    a.cv.box_outline(r, a.s(2), 1.0f, {0, 0, 0}, 0.6f);
}

void wheel_well(Art& a, const FaceplateControl& c) {
    const Rect2 r = a.box(c.fx, c.fy, c.a, c.b);
    a.cv.box({r.x0 - a.s(4), r.y0 - a.s(4), r.x1 + a.s(4), r.y1 + a.s(4)}, a.s(5), {0, 0, 0}, 0.75f);
    const Rect2 wheel{r.x0 + a.s(3), r.y0, r.x1 - a.s(3), r.y1};
    for (int y = int(wheel.y0); y < int(wheel.y1); ++y) {
        const float t = (float(y) - wheel.y0) / wheel.height();
        // The sine is 0 at both ends and 1 in the middle, so the wheel is dark where it turns away
        // and bright where it faces the viewer.
        const float shade = std::sin(t * kPi);
        // Ribs alternate every few rows. The lower limit of 2 also keeps the integer divisor from
        // reaching zero in a small picture.
        const bool rib = (y / int(std::max(a.s(4), 2.0f))) % 2 == 0;
        const Col base = mul({88, 90, 96}, 0.25f + 0.85f * shade * (rib ? 1.0f : 0.82f));
        a.cv.box({wheel.x0, float(y), wheel.x1, float(y + 1)}, 0, base);
    }
    a.cv.box_outline(wheel, a.s(2), 1.0f, {0, 0, 0}, 0.7f);
}

// The neck is painted over the section panels and before the controls, so the pegs land on top of
// the peg head drawn at the end. Its right edge is a named constant from outside this function,
// while the other edges are plain fractions here.
void sazra_neck(Art& a) {
    const Rect2 neck{.035f * a.W, .49f * a.H, kSazraNeckRight * a.W, .648f * a.H};
    const Col wood = col(a.skin.colour(2));
    a.cv.box_shadow(neck, a.s(6), a.s(10), 0.55f);
    for (int y = int(neck.y0); y < int(neck.y1); ++y)
        for (int x = int(neck.x0); x < int(neck.x1); ++x) {
            // The wave changes slowly along the neck and quickly across it, which stretches the
            // grain lengthwise.
            const float g = std::sin(float(x) * 0.02f + std::sin(float(y) * 0.2f + float(x) * 0.003f) * 2.0f);
            a.cv.set(x, y, mul(mix(mul(wood, 0.55f), mul(wood, 0.8f), 0.5f + 0.5f * g), 0.95f + 0.1f * hash_noise(x, y, 2)));
        }
    a.cv.box_outline(neck, a.s(6), 1.5f, {0, 0, 0}, 0.6f);
    // Frets, closer together towards the body, as on a long-necked lute.
    const float x0 = .05f * a.W, x1 = .68f * a.W;
    float pos = 0.0f;
    for (int k = 1; k <= 17; ++k) {
        // Each fret covers 10.5% of the distance still left, so the gaps shrink: the position goes
        // 0.105, 0.199, 0.283 and so on.
        pos += (1.0f - pos) * 0.105f;
        const float x = x0 + pos * (x1 - x0) * 1.05f;
        if (x > x1 - a.s(12)) break;
        a.cv.line({x + 1, neck.y0 + 3}, {x + 1, neck.y1 - 3}, a.s(2.4f), {0, 0, 0}, 0.4f);
        a.cv.line({x, neck.y0 + 3}, {x, neck.y1 - 3}, a.s(2.0f), {214, 208, 190}, 0.9f);
        // The marker is set to the left of its fret, in the space before it, as inlays on a
        // fingerboard are.
        if (k == 3 || k == 5 || k == 7 || k == 10 || k == 12)
            a.cv.disc({x - a.s(9), (neck.y0 + neck.y1) * 0.5f}, a.s(3), {230, 222, 200}, 0.8f);
    }
    // The nut at the head and the bridge at the body.
    a.cv.box({x0 - a.s(5), neck.y0 + 2, x0 + a.s(1), neck.y1 - 2}, a.s(2), {236, 228, 206});
    a.cv.box({x1 - a.s(2), neck.y0 + a.s(6), x1 + a.s(6), neck.y1 - a.s(6)}, a.s(2), {40, 26, 16});
    a.cv.box({x1 - a.s(2), neck.y0 + a.s(6), x1, neck.y1 - a.s(6)}, a.s(1), {236, 228, 206}, 0.9f);
    // The peg head above the nut, and the pegs' labels.
    a.cv.box_gradient({.04f * a.W, .385f * a.H, .5f * a.W, .485f * a.H}, a.s(10), mul(wood, 0.9f), mul(wood, 0.55f), 0.9f);
    a.cv.box_outline({.04f * a.W, .385f * a.H, .5f * a.W, .485f * a.H}, a.s(10), 1.2f, {0, 0, 0}, 0.5f);
}

void riffer_front(Art& a) {
    // The grille cloth of the amplifier above its control plate.
    const Rect2 grille{.06f * a.W, .1f * a.H, .94f * a.W, .31f * a.H};
    a.cv.box_shadow(grille, a.s(8), a.s(10), 0.5f);
    const Col cloth = mix(col(a.skin.colour(5)), {60, 50, 40}, 0.45f);
    for (int y = int(grille.y0); y < int(grille.y1); ++y)
        for (int x = int(grille.x0); x < int(grille.x1); ++x) {
            // Two sets of diagonal stripes are multiplied to look woven, with four brightness
            // levels: 1, 0.85, 0.8 and 0.68. Adding 600 keeps the remainder from going negative
            // where y is larger than x, which would break the stripes near the left. Any
            // replacement must be a multiple of 6 to leave the pattern in place.
            const float weave = ((x + y) % 6 < 3 ? 1.0f : 0.8f) * ((x - y + 600) % 6 < 3 ? 1.0f : 0.85f);
            a.cv.set(x, y, mul(cloth, weave * (0.92f + 0.15f * hash_noise(x, y, 4))));
        }
    a.cv.box_outline(grille, a.s(8), a.s(3), mul(a.deep, 0.8f));
    a.cv.box_outline(grille, a.s(8), 1.0f, {0, 0, 0}, 0.6f);
    const Rect2 logo{.42f * a.W, .15f * a.H, .58f * a.W, .25f * a.H};
    a.cv.box_gradient(logo, a.s(6), lighten(a.accent, 0.3f), mul(a.accent, 0.6f));
    a.cv.box_outline(logo, a.s(6), 1.0f, {0, 0, 0}, 0.6f);
    a.cv.text({(logo.x0 + logo.x1) * 0.5f, (logo.y0 + logo.y1) * 0.5f}, "RIFFER", a.s(26), {30, 20, 14});
    // The control plate.
    const Rect2 plate{.16f * a.W, .34f * a.H, .93f * a.W, .555f * a.H};
    a.cv.box_shadow(plate, a.s(4), a.s(6), 0.5f);
    a.cv.box_gradient(plate, a.s(4), lighten(col(a.skin.colour(5)), 0.15f), mul(col(a.skin.colour(5)), 0.6f));
    for (int y = int(plate.y0); y < int(plate.y1); y += 2) a.cv.line({plate.x0 + 2, float(y)}, {plate.x1 - 2, float(y)}, 1.0f, {255, 255, 255}, 0.04f);
    a.cv.box_outline(plate, a.s(4), 1.0f, {0, 0, 0}, 0.6f);
}

// Paints the fixed part of one control and, for most types, hands the caption to control_caption,
// which finds a free place. Types whose lettering has a set position place it themselves.
void control_art(Art& a, const FaceplateControl& c) {
    const Point2 m = a.at(c.fx, c.fy);
    const float r = c.a * a.W;
    const Col acc = col(accent_colour(c.accent, a.skin));
    // Knobs with a radius of at least 3% of the picture's width get the larger lettering.
    const float cap_px = a.s(c.a >= 0.03f ? 12.0f : 10.5f);
    switch (c.type) {
    case FaceplateControlType::RangeKnob:
        knob_body(a, m, r, {92, 94, 102}, {34, 35, 40}, 11);
        control_caption(a, c, c.caption, cap_px);
        break;
    case FaceplateControlType::PresetKnob:
        knob_body(a, m, r, lighten(acc, 0.2f), mul(acc, 0.35f), 16);
        control_caption(a, c, c.caption, cap_px);
        break;
    case FaceplateControlType::Peg:
        a.cv.disc({m.x + 2, m.y + 3}, r, {0, 0, 0}, 0.4f);
        a.cv.disc_shaded(m, r, lighten(col(a.skin.colour(2)), 0.35f), mul(col(a.skin.colour(2)), 0.4f));
        a.cv.ring(m, r * 0.55f, a.s(2), {236, 228, 206}, 0.7f);
        a.cv.ring(m, r, 1.0f, {0, 0, 0}, 0.6f);
        a.cv.ring(m, 1.1f * r, a.s(2.5f), {0, 0, 0}, 0.35f);
        control_caption(a, c, c.caption, a.s(10));
        break;
    case FaceplateControlType::PointerKnob:
        pointer_knob_skirt(a, m, r);
        control_caption(a, c, c.caption, a.s(12));
        break;
    case FaceplateControlType::Fader:
        fader_slot(a, c);
        control_caption(a, c, c.caption, a.s(9.5f));
        break;
    case FaceplateControlType::Pad:
        // Both Zororu kinds show their pads as piano keys, coloured by index and without the
        // caption that the rubber pads carry.
        if (a.kind == StudioKind::Zororu || a.kind == StudioKind::ZororuExo) key_row(a, c);
        else rubber_pad(a, a.box(c.fx, c.fy, c.a, c.b), acc, c.caption);
        break;
    case FaceplateControlType::RoundPad: {
        a.cv.disc({m.x + 1, m.y + 3}, r * 1.08f, {0, 0, 0}, 0.5f);
        a.cv.disc(m, r * 1.12f, {0, 0, 0}, 0.5f);
        a.cv.disc_shaded(m, r, mix({70, 72, 80}, acc, 0.18f), mix({22, 23, 26}, acc, 0.08f));
        a.cv.ring(m, r, 1.2f, acc, 0.5f);
        control_caption(a, c, c.caption, a.s(10));
        break;
    }
    case FaceplateControlType::PushButton: {
        const Rect2 b = a.box(c.fx, c.fy, c.a, c.b);
        a.cv.box_shadow(b, a.s(3), a.s(4), 0.5f);
        a.cv.box_gradient(b, a.s(3), {60, 62, 70}, {28, 29, 34});
        a.cv.box({b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y0 + a.s(4)}, a.s(2), acc, 0.55f);
        break;
    }
    // A toggle needs two captions, one for each end of its throw, so it skips control_caption.
    // They stand at 1.75 radii above and below, clear of the 1.4 that extent reserves for the
    // switch.
    case FaceplateControlType::ToggleSwitch:
        a.cv.disc({m.x + 1, m.y + 2}, r * 0.95f, {0, 0, 0}, 0.4f);
        a.cv.caption({m.x, m.y - 1.75f * r - a.s(4)}, c.caption, a.s(9.5f), a.ink());
        a.cv.caption({m.x, m.y + 1.75f * r + a.s(4)}, c.off_caption, a.s(9.5f), a.faint_ink());
        break;
    case FaceplateControlType::PowerSwitch: {
        // The shadow is cast from a box 1.3 times the control's own size, and the caption hangs
        // from that larger box.
        const Rect2 b = a.box(c.fx, c.fy, c.a * 1.3f, c.b * 1.3f);
        a.cv.box_shadow(b, a.s(4), a.s(5), 0.5f);
        a.cv.caption({m.x, b.y1 + a.s(9)}, "POWER", a.s(9), a.ink());
        break;
    }
    case FaceplateControlType::Wheel:
        wheel_well(a, c);
        control_caption(a, c, c.caption, a.s(10));
        break;
    case FaceplateControlType::Drawbar: {
        const Rect2 t = a.box(c.fx, c.fy, c.a, c.b);
        a.cv.box({t.x0 - 2, t.y0 - 2, t.x1 + 2, t.y1 + 2}, a.s(3), {0, 0, 0}, 0.6f);
        a.cv.box_gradient(t, a.s(3), {14, 15, 18}, {26, 27, 32});
        for (int i = 1; i < 8; ++i) {
            const float y = t.y0 + t.height() * float(i) / 8.0f;
            a.cv.line({t.x0 + 3, y}, {t.x1 - 3, y}, 1.0f, {255, 255, 255}, 0.07f);
        }
        break;
    }
    case FaceplateControlType::LibraryArea:
        a.cv.caption({m.x, m.y - c.b * a.H * 0.5f - a.s(14)}, "SAMPLE LIBRARY", a.s(9.5f), a.ink());
        break;
    // Strings get nothing in this picture; their case is here so that the switch covers them.
    case FaceplateControlType::String: break;
    }
}

}  // namespace

// Each entry gives a title and then the left, top, right and bottom edges as fractions, unlike the
// screens, which use a centre and a size. In a 1280 by 720 picture Fluxa's "SAMPLE SLOTS" runs
// from 64 to 1216 across and from about 137 to 259 down. An empty title means a panel without
// lettering.
std::vector<FaceplateSection> faceplate_sections(StudioKind kind) {
    switch (kind) {
    case StudioKind::Fluxa:
        return {{"SAMPLE SLOTS", .05f, .19f, .95f, .36f}, {"PRESET", .035f, .405f, .27f, .6f},
                {"OSCILLATOR", .275f, .405f, .495f, .6f}, {"FILTER", .505f, .405f, .67f, .6f},
                {"AMP ENVELOPE", .68f, .405f, .845f, .75f}, {"FX", .855f, .405f, .955f, .75f},
                {"OUTPUT", .535f, .69f, .665f, .9f}};
    case StudioKind::Sygnus:
        return {{"FM MATRIX", .065f, .17f, .335f, .8f}, {"OPERATORS", .345f, .17f, .765f, .8f},
                {"ENVELOPE / FILTER", .775f, .37f, .975f, .8f}, {"OPERATOR TRIGGERS", .3f, .82f, .75f, .97f}};
    case StudioKind::Harmia:
        return {{"HARMONICS", .04f, .21f, .235f, .92f}, {"DRAWBARS", .24f, .56f, .75f, .94f},
                {"ENVELOPE / FORMANT", .775f, .245f, .975f, .8f}, {"", .775f, .09f, .975f, .24f}};
    case StudioKind::Savor:
        return {{"OUTPUT METERS", .09f, .28f, .465f, .59f}, {"CHARACTER", .09f, .6f, .465f, .8f},
                {"LADDER FILTER", .475f, .19f, .8f, .82f}, {"OUTPUT", .805f, .39f, .895f, .7f},
                {"VOICES", .07f, .805f, .81f, .94f}};
    case StudioKind::Phazor: return {{"PHASE DISTORTION CONTROL", .06f, .68f, .94f, .96f}};
    case StudioKind::Biotox:
        return {{"CULTURE TANKS", .135f, .2f, .525f, .6f}, {"TRIGGERS", .2f, .84f, .48f, .97f}};
    case StudioKind::Zororu:
    case StudioKind::ZororuExo:
        return {{"", .05f, .37f, .18f, .66f},       {"DCO", .185f, .33f, .418f, .535f},
                {"VCF", .428f, .33f, .66f, .535f},  {"ENV / VCA", .668f, .33f, .955f, .535f},
                {"LFO", .18f, .55f, .42f, .655f},   {"PATCH", .56f, .55f, .955f, .655f},
                {"", .18f, .69f, .92f, .83f}};
    case StudioKind::Waveloom:
        return {{"GRAIN ENGINE", .04f, .09f, .315f, .66f}, {"TONE / SPACE", .685f, .09f, .96f, .66f},
                {"TRANSPORT", .345f, .8f, .655f, .95f}, {"", .685f, .67f, .96f, .77f}};
    case StudioKind::KeyForge:
        return {{"HAMMERS / STRINGS", .045f, .27f, .365f, .56f}, {"RESONANCE", .045f, .59f, .645f, .82f},
                {"CABINET", .655f, .27f, .955f, .805f}, {"", .05f, .845f, .95f, .955f}};
    case StudioKind::Slicebox:
        return {{"PERFORM", .035f, .28f, .335f, .84f}, {"SLICE", .34f, .64f, .665f, .84f},
                {"", .675f, .27f, .97f, .84f}, {"TRANSPORT", .655f, .165f, .975f, .262f}};
    case StudioKind::Sazra: return {{"VOICE", .48f, .665f, .965f, .86f}, {"", .54f, .2f, .965f, .48f}};
    case StudioKind::Riffer: return {{"PERFORMANCE", .15f, .61f, .85f, .84f}};
    }
    return {};
}

platform::RgbaImage faceplate_picture(StudioKind kind, const StudioSkin& skin, int width, int height) {
    PictureCanvas cv(width, height);
    const Col body = col(skin.colour(1));
    // The values are matched to the members of `Art` by position. Width and height come from the
    // canvas, so the painters measure by the surface they really draw on.
    Art a{cv, skin, kind, float(cv.width()), float(cv.height()), body, col(skin.colour(2)), col(skin.colour(3)),
          col(skin.colour(4)), col(skin.colour(5)), col(skin.colour(6)), luminance(body) > 140.0f};
    chassis(a);
    name_plate(a);
    // Riffer's control plate goes down before the sections and the controls, since its knobs have
    // to sit on it.
    if (kind == StudioKind::Riffer) riffer_front(a);
    for (const FaceplateSection& s : faceplate_sections(kind)) section(a, s);
    if (kind == StudioKind::Sazra) {
        sazra_neck(a);
        // An inlaid rosette and the maker's line on the empty upper panel.
        const Point2 c = a.at(.16f, .22f);
        const float r = .075f * a.W;
        a.cv.disc({c.x + 2, c.y + 3}, r, {0, 0, 0}, 0.35f);
        a.cv.disc_shaded(c, r, lighten(a.deep, 0.2f), mul(a.deep, 0.5f));
        for (int i = 0; i < 16; ++i) {
            const float ang = float(i) / 16.0f * 2.0f * kPi;
            a.cv.line(c, {c.x + std::cos(ang) * r * 0.92f, c.y + std::sin(ang) * r * 0.92f}, a.s(2), a.accent, 0.35f);
        }
        for (float k : {0.35f, 0.62f, 0.92f}) a.cv.ring(c, r * k, a.s(2.5f), a.accent, 0.55f);
        // The sixteen spokes all start at the centre, and this disc covers the spot where they
        // crowd together.
        a.cv.disc(c, r * 0.3f, {14, 9, 6});
        // The escapes are UTF-8 bytes. A hex escape takes in all the hex digits that follow it, so
        // text that continues with a digit or a letter from A to F would need the literal split at
        // that point.
        a.cv.caption(a.at(.33f, .2f), "BA\xC4\x9ELAMA \xC2\xB7 LONG NECK", a.s(16), a.accent, TextAlign::Left);
        a.cv.caption(a.at(.33f, .25f), "six courses \xC2\xB7 makam tuned \xC2\xB7 hand played", a.s(12), a.ink(), TextAlign::Left, false);
    }
    if (kind == StudioKind::Zororu || kind == StudioKind::ZororuExo) {
        a.cv.caption(a.at(.06f, .16f), "POLYPHONIC SYNTHESIZER", a.s(20), a.accent, TextAlign::Left);
        a.cv.caption(a.at(.06f, .215f), "6 VOICE \xC2\xB7 DCO \xC2\xB7 CHORUS", a.s(12), a.ink(), TextAlign::Left, false);
        for (int i = 0; i < 3; ++i)
            a.cv.box({.55f * a.W, (.15f + .03f * float(i)) * a.H, .95f * a.W, (.162f + .03f * float(i)) * a.H}, a.s(2),
                     i == 0 ? a.accent : i == 1 ? a.accent2 : a.trim, 0.8f);
    }
    // Screens come before controls, so a control that reaches into a screen's bezel or shadow
    // stays whole. The controls close the picture because their captions must not be painted over.
    for (const ScreenArea& s : screens(kind)) screen(a, s);
    for (const FaceplateControl& c : faceplate_layout(kind)) control_art(a, c);
    return cv.image();
}

// Works out each pixel on its own: a wall with a soft glow above the horizon at 62% of the height,
// and a floor with converging lines below it. Only the skin matters, so studios that share a skin
// would get the same backdrop.
platform::RgbaImage background_picture(const StudioSkin& skin, int width, int height) {
    PictureCanvas cv(width, height);
    const Col top = col(skin.colour(6)), floor = col(skin.colour(2)), glow = col(skin.colour(3));
    const float W = float(cv.width()), H = float(cv.height()), horizon = 0.62f * H;
    for (int y = 0; y < cv.height(); ++y)
        for (int x = 0; x < cv.width(); ++x) {
            // Runs from -1 at the left edge through 0 in the middle to 1 at the right, so the
            // glow, the floor lines and the darkened sides are all symmetrical.
            const float u = (float(x) - W * 0.5f) / (W * 0.5f);
            Col c;
            if (float(y) < horizon) {
                const float t = float(y) / horizon;
                c = mix(mul(top, 0.8f), mul(floor, 0.9f), t);
                // The glow is centred at 70% of the way down to the horizon, where this is 0.
                // There it mixes in 16% of the glow colour, fading to nothing at distance 1.
                const float v = (float(y) - horizon * 0.7f) / horizon;
                const float r = std::sqrt(u * u * 0.8f + v * v * 3.0f);
                c = mix(c, glow, std::max(0.0f, 0.16f * (1.0f - r)));
            } else {
                const float t = (float(y) - horizon) / (H - horizon);
                c = mul(floor, 0.9f - 0.45f * t);
                // Dividing by the depth makes the floor lines converge upwards. At the horizon the
                // divisor is 0.15 and the lines are 0.025 apart in u; at the bottom it is 1.15 and
                // they are about 0.19 apart.
                const float spread = u / std::max(0.05f, 0.15f + t);
                // This is the distance to the nearest whole number, from 0 to 0.5. A pixel near a
                // whole number belongs to a line, and the allowance grows with the depth.
                const float line = std::abs(spread * 6.0f - std::round(spread * 6.0f));
                if (line < 0.03f + 0.02f * t) c = mix(c, glow, 0.10f);
            }
            const float n = hash_noise(x, y, 1) * 2.0f;
            // The sides are darkened with the square of the distance from the middle: full
            // brightness in the centre and 0.65 of it at the edges.
            cv.set(x, y, mul({c.r + n, c.g + n, c.b + n}, 1.0f - 0.35f * u * u));
        }
    return cv.image();
}

platform::RgbaImage builtin_studio_picture(StudioKind kind, StudioPicture which) {
    // Both Zororu kinds share Zororu's pictures, as they share its picture files.
    const StudioKind base = kind == StudioKind::ZororuExo ? StudioKind::Zororu : kind;
    // The picture is always made from skin row 0 of the base kind, whatever skin is in use
    // elsewhere. Neither painter is given a size here, so the default sizes from their
    // declarations apply.
    const StudioSkin& skin = studio_skin(base, 0);
    return which == StudioPicture::Faceplate ? faceplate_picture(base, skin) : background_picture(skin);
}

}  // namespace lyrabox::ui
