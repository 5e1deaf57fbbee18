/*
 * Paints the clarinet faceplate into an image in layers, from the plate up to the knobs and corner
 * screws. Later shapes cover earlier ones, so the order of the calls decides what is seen.
 * Positions are written in units of the 1376 by 768 layout and scaled to the requested size by two
 * small helpers, one across and one down. Tubes, wood and levers share one pattern: a box of
 * pixels, a function for how far a pixel is covered and one for its colour. A separate accessor
 * paints the full-size picture once and keeps it.
 */
#include "ui/clarinet/clarinet_faceplate_picture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/winds/picture_painter.h"
#include "ui/winds/picture_parts.h"

namespace lyrabox::ui::clarinet {
namespace {

using winds::Colour;
using winds::coverage;
using winds::PicturePainter;

constexpr Colour kSilver{196, 204, 218, 1};
constexpr Colour kWood{62, 48, 42, 1};
constexpr Colour kEbonite{34, 34, 38, 1};
constexpr Colour kReed{212, 176, 108, 1};
constexpr Colour kAmber{240, 180, 110, 1};
constexpr Colour kEngrave{176, 184, 198, 1};
constexpr Colour kLabel{130, 196, 255, 0.95f};

// A body of revolution seen from the side: from x0 to x1 around y = cy with the radius `radius(x)`.
void paint_profile(PicturePainter& p, float x0, float x1, float cy, float max_r, const std::function<float(float)>& radius,
                   Colour base) {
    p.paint({x0 - 1, cy - max_r - 1, x1 + 1, cy + max_r + 1},
            [&](Point2 q) {
                // The box reaches a pixel past both ends, so x is held to x0..x1 first and
                // `radius` is never asked about a point beyond the tube.
                const float r = radius(std::clamp(q.x, x0, x1));
                // The largest of three signed distances: below zero inside, above zero outside.
                // With x0 = 100, x1 = 200, cy = 344 and r = 25, the point (150, 360) gives
                // max(-50, -50, -9) = -9, nine pixels inside the lower edge.
                return coverage(std::max({x0 - q.x, q.x - x1, std::fabs(q.y - cy) - r}));
            },
            [&](Point2 q) {
                // At least one pixel, so a profile that thins to nothing cannot divide by zero.
                // The quotient below runs from -1 at the upper edge to 1 at the lower.
                const float r = std::max(radius(std::clamp(q.x, x0, x1)), 1.0f);
                return winds::cylinder_shade(base, (q.y - cy) / r);
            });
}

// Fine wood grain over a shaded cylinder: dark streaks along the tube.
void paint_wood(PicturePainter& p, float x0, float x1, float cy, float r) {
    p.paint({x0, cy - r - 1, x1, cy + r + 1},
            [&](Point2 q) { return coverage(std::max({x0 - q.x, q.x - x1, std::fabs(q.y - cy) - r})); },
            [&](Point2 q) {
                Colour c = winds::cylinder_shade(kWood, (q.y - cy) / r);
                // Dividing x but not y makes each noise cell nine pixels long and one high, which
                // gives streaks along the tube. The cells are counted in picture pixels, so the
                // grain does not scale with the layout.
                const float grain = winds::hash_noise(int(q.x / 9.0f), int(q.y), 11);
                return winds::scale(c, 0.86f + 0.22f * grain);
            });
}

// A tone hole with its ring key, seen from above the hole.
void tone_hole(PicturePainter& p, Point2 c, float r) {
    p.glow({c.x, c.y + r * 0.3f}, r * 1.7f, {0, 0, 0, 0.5f});
    // The minimum widths keep both rings visible on a small hole: with r = 11 the ring is 3.3
    // pixels wide, while the highlight's 0.66 is raised to 1.
    p.stroke_circle(c, r, std::max(1.5f, r * 0.3f), {206, 212, 224, 1});
    p.stroke_circle(c, r * 1.12f, std::max(1.0f, r * 0.06f), {250, 252, 255, 0.6f});
    p.fill_circle(c, r * 0.78f, {10, 8, 8, 1});
    p.fill_circle({c.x - r * 0.2f, c.y - r * 0.2f}, r * 0.16f, {255, 200, 120, 0.35f});
}

// A flat lever key with its shadow.
void lever(PicturePainter& p, Rect2 r) {
    p.glow({(r.x0 + r.x1) * 0.5f, r.y1}, r.width() * 0.7f, {0, 0, 0, 0.45f});
    // Half the height serves both as the corner radius, which rounds the ends fully, and as the
    // tube radius for the shading.
    const float cy = (r.y0 + r.y1) * 0.5f, h = r.height() * 0.5f;
    p.paint({r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, [&](Point2 q) { return coverage(winds::sd_round_rect(q, r, h)); },
            [&](Point2 q) { return winds::cylinder_shade(kSilver, (q.y - cy) / h); });
}

}  // namespace

platform::RgbaImage make_clarinet_faceplate(int width, int height) {
    PicturePainter p(width, height, {22, 20, 20, 255});
    // Across and down scale separately. If the requested size has another aspect ratio, positions
    // stretch but circles stay round: the lamps take their radius from the width, the holes, knobs
    // and screws from the height.
    const float k = float(width) / float(kFaceplateWidth);
    const float ky = float(height) / float(kFaceplateHeight);
    auto X = [&](float v) { return v * k; };
    auto Y = [&](float v) { return v * ky; };

    // Brushed graphite plate with a warm cast and a bevelled edge.
    const Rect2 plate{X(8), Y(8), X(1368), Y(760)};
    p.paint(plate, [&](Point2 q) { return coverage(winds::sd_round_rect(q, plate, X(28))); },
            [&](Point2 q) {
                const float t = (q.y - plate.y0) / plate.height();
                // The first noise has a fixed x, so a whole row shares one value and shows as a
                // brush line; the second varies with each pixel. The sum is added equally to red,
                // green and blue.
                const float streak = winds::hash_noise(0, int(q.y), 5) * 8.0f + winds::hash_noise(int(q.x), int(q.y), 9) * 5.0f;
                return Colour{50 - 18 * t + streak, 46 - 17 * t + streak, 46 - 18 * t + streak, 1};
            });
    // Inset by 3 units with the corner radius cut from 28 to 25, so the light line stays parallel
    // to the plate's edge round the corners.
    p.stroke_round_rect({plate.x0 + X(3), plate.y0 + Y(3), plate.x1 - X(3), plate.y1 - Y(3)}, X(25), X(2.5f),
                        {150, 136, 120, 0.45f});
    p.stroke_round_rect(plate, X(28), X(3), {8, 8, 10, 0.9f});

    // Header: the wordmark, the studio's name and the four register lamps.
    p.text({X(78), Y(40)}, "LYRABOX", Y(60), {222, 216, 206, 1}, false, X(10));
    p.text({X(80), Y(112)}, "UNIVERSAL ACOUSTIC CLARINET STUDIO", Y(30), kAmber, false, X(4));
    const struct {
        float x;
        Colour c;
        const char* label;
    } lamps[] = {{990, {240, 160, 50, 1}, "CHAL"},
                 {1090, {110, 210, 255, 1}, "THROAT"},
                 {1190, {90, 170, 255, 1}, "CLAR"},
                 {1290, {255, 100, 210, 1}, "ALTIS"}};
    // Each lamp is built from the back: glow, dim rim at 55 percent of its colour, bright face,
    // then a white glint up and to the left.
    for (const auto& l : lamps) {
        p.glow({X(l.x), Y(80)}, X(44), {l.c.r, l.c.g, l.c.b, 0.45f});
        p.fill_circle({X(l.x), Y(80)}, X(15), {l.c.r * 0.55f, l.c.g * 0.55f, l.c.b * 0.55f, 1});
        p.fill_circle({X(l.x), Y(80)}, X(11), l.c);
        p.fill_circle({X(l.x - 4), Y(76)}, X(4), {255, 255, 255, 0.7f});
        p.text({X(l.x), Y(106)}, l.label, Y(20), kEngrave, true, X(2));
    }
    // A dark line with a faint light one 3 units below it reads as a groove cut into the plate.
    p.line({X(78), Y(162)}, {X(1298), Y(162)}, Y(3), {14, 12, 12, 0.9f});
    p.line({X(78), Y(165)}, {X(1298), Y(165)}, Y(2), {150, 136, 120, 0.35f});

    // The lit window with the clarinet.
    const Rect2 window{X(62), Y(186), X(1314), Y(528)};
    p.fill_round_rect_gradient(window, X(20), {12, 12, 16, 1}, {26, 22, 20, 1});
    p.paint(window, [&](Point2 q) { return coverage(winds::sd_round_rect(q, window, X(20))); },
            [&](Point2 q) {
                // Inner shadow at the top, a warm light strip along the bottom.
                const float top = std::clamp(1.0f - (q.y - window.y0) / Y(50), 0.0f, 1.0f);
                const float bottom = std::clamp(1.0f - (window.y1 - q.y) / Y(80), 0.0f, 1.0f);
                // The stronger of the two effects wins the pixel. 40 units above the bottom edge
                // `bottom` is 0.5, so the light has alpha 0.25 * 0.4 = 0.1; in the middle both are
                // 0 and the black chosen there has alpha 0.
                return top * 0.6f >= bottom * bottom * 0.4f ? Colour{0, 0, 0, top * 0.6f}
                                                             : Colour{230, 150, 70, bottom * bottom * 0.4f};
            });
    p.stroke_round_rect(window, X(20), X(2.5f), {110, 100, 90, 0.8f});

    const float cy = Y(344), r = Y(25);
    // The joints from left to right. They must keep rising, since the profiles below divide by the
    // distance between two of them.
    const float tip = X(118), lig0 = X(200), lig1 = X(234), barrel0 = X(262), upper0 = X(344), middle = X(770),
                lower1 = X(1112), bell1 = X(1268);
    // A soft shadow under the instrument.
    const Point2 shade_c{(tip + bell1) * 0.5f, cy + r * 2.2f};
    p.paint({tip, cy, bell1 + r, cy + r * 4.4f},
            [&](Point2 q) {
                // An ellipse a little longer than the instrument. The box cuts it at the tip,
                // where at most about 2 percent of the darkness is left, so the cut hardly shows.
                const float dx = (q.x - shade_c.x) / ((bell1 - tip) * 0.55f), dy = (q.y - shade_c.y) / (r * 1.7f);
                const float t = 1.0f - (dx * dx + dy * dy);
                return t > 0.0f ? t * t * 0.65f : 0.0f;
            },
            [&](Point2) { return Colour{0, 0, 0, 1}; });

    // The mouthpiece with the reed along its underside, then its ligature and the barrel.
    const auto mouthpiece_r = [&](float x) {
        // The square root widens the mouthpiece quickly at first: 0.34 r at the tip, 0.69 r after
        // a quarter of the way and 1.04 r at the barrel, just within the 1.05 r given for the box.
        const float t = (x - tip) / (barrel0 - tip);
        return r * (0.34f + 0.7f * std::sqrt(std::clamp(t, 0.0f, 1.0f)));
    };
    paint_profile(p, tip, barrel0, cy, r * 1.05f, mouthpiece_r, kEbonite);
    const float reed0 = tip + X(5), reed1 = lig1 + X(4);
    p.paint({reed0, cy, reed1, cy + r * 1.4f},
            [&](Point2 q) {
                // The reed follows the mouthpiece's lower outline, from 0.12 r inside it to 0.16 r
                // below it. It is painted before the ligature so that the bands cross over it.
                const float edge = cy + mouthpiece_r(std::clamp(q.x, reed0, reed1));
                return coverage(std::max({reed0 - q.x, q.x - reed1, edge - 0.12f * r - q.y, q.y - edge - 0.16f * r}));
            },
            [&](Point2 q) {
                const float grain = winds::hash_noise(int(q.x), int(q.y / 3.0f), 17);
                return winds::scale(kReed, 0.78f + 0.28f * grain);
            });
    for (float x : {lig0, lig1 - X(8)}) winds::paint_tube(p, x, x + X(8), cy, r * 1.02f, kSilver);
    winds::paint_tube(p, lig0 + X(8), lig1 - X(8), cy, r * 0.98f, winds::scale(kSilver, 0.8f));
    winds::paint_screw(p, {(lig0 + lig1) * 0.5f, cy + r * 1.05f}, Y(6));
    paint_wood(p, barrel0, upper0, cy, r * 1.08f);
    paint_wood(p, upper0, lower1, cy, r);
    // The bell flares from the body to nearly twice its width.
    paint_profile(p, lower1, bell1, cy, r * 1.95f,
                  [&](float x) {
                      // Cubing t keeps the bell slim until near its end: halfway the radius is
                      // only about 1.12 r, at the rim 1.95 r.
                      const float t = std::clamp((x - lower1) / (bell1 - lower1), 0.0f, 1.0f);
                      return r * (1.0f + 0.95f * t * t * t);
                  },
                  kWood);
    p.fill_ellipse({bell1, cy}, r * 0.38f, r * 1.86f, {10, 8, 8, 1});
    // At 1.12 r the rings stand out over both the barrel (1.08 r) and the body (r), so they hide
    // the seams between the separately painted pieces.
    for (float x : {barrel0, upper0 - X(10), upper0, middle - X(5), middle + X(5), lower1 - X(12), lower1})
        winds::paint_tube(p, x - X(5), x + X(5), cy, r * 1.12f, kSilver);
    winds::paint_tube(p, bell1 - X(8), bell1, cy, r * 1.97f, kSilver);

    // Keywork: the rod with its posts, the register key, the tone holes with their rings, Low E.
    winds::paint_tube(p, X(420), X(1060), cy - r - Y(12), Y(4.5f), {170, 178, 192, 1});
    // Each post reaches from 4 units inside the body's upper edge to the axis of the rod, 12 units
    // above that edge.
    for (float x : {430.f, 590.f, 740.f, 900.f, 1050.f}) winds::paint_tube(p, X(x - 6), X(x + 6), cy - r - Y(4), Y(8), kSilver);
    lever(p, {X(396), cy - r - Y(26), X(470), cy - r - Y(12)});  // the 12th key
    struct Hole {
        float x;
        const char* label;
    };
    const Hole holes[] = {{530, "1"}, {610, "2"}, {690, "3"}, {840, "4"}, {915, "5"}, {990, "6"}};
    for (const Hole& h : holes) {
        tone_hole(p, {X(h.x), cy - r * 0.1f}, Y(11));
        p.text({X(h.x), cy + r * 1.55f}, h.label, Y(26), kLabel, true);
    }
    tone_hole(p, {X(470), cy + r * 0.42f}, Y(8));  // the thumb hole, round the back
    p.text({X(470), cy + r * 1.55f}, "T", Y(26), kLabel, true);
    lever(p, {X(1046), cy + r * 0.3f, X(1098), cy + r * 0.85f});  // Low E
    p.text({X(1074), cy + r * 1.55f}, "LOW E", Y(22), kLabel, true, X(2));
    p.text({X(433), cy - r - Y(62)}, "12TH", Y(22), kLabel, true, X(2));
    p.text({X(688), Y(482)}, "PRESS THE FACEPLATE TO PLAY THE FINGERING", Y(21), {230, 180, 120, 0.9f}, true, X(3));

    // Knobs and the overblow badge.
    const struct {
        // `turn` is a painted pose only: the picture takes nothing but a size, so these knobs do
        // not follow the editor's values.
        float x, turn;
        const char* label;
    } knobs[] = {{300, 0.72f, "BREATH"}, {688, 0.55f, "NASAL BITE"}, {1076, 0.38f, "REED"}};
    for (const auto& kn : knobs) {
        winds::paint_knob(p, {X(kn.x), Y(628)}, Y(54), kn.turn, k, kAmber, kEngrave);
        p.text({X(kn.x), Y(700)}, kn.label, Y(26), kEngrave, true, X(4));
    }
    // The badges sit midway between the knobs and name the same interval twice: three times the
    // frequency is 12 * log2(3), about 19 semitones.
    const Rect2 badge{X(450), Y(606), X(540), Y(650)};
    p.fill_round_rect(badge, Y(8), {18, 16, 16, 1});
    p.stroke_round_rect(badge, Y(8), Y(2), {240, 180, 110, 0.8f});
    p.text({X(495), Y(614)}, "3:1", Y(26), kAmber, true);
    const Rect2 badge2{X(836), Y(606), X(926), Y(650)};
    p.fill_round_rect(badge2, Y(8), {18, 16, 16, 1});
    p.stroke_round_rect(badge2, Y(8), Y(2), {130, 196, 255, 0.8f});
    p.text({X(881), Y(614)}, "+19", Y(26), kLabel, true);
    for (const Point2 c : {Point2{X(40), Y(40)}, Point2{X(1336), Y(40)}, Point2{X(40), Y(728)}, Point2{X(1336), Y(728)}})
        winds::paint_screw(p, c, Y(14));
    return p.take();
}

// The first call pays for the whole painting; later ones return the same object, so callers can
// keep the reference while the program runs.
const platform::RgbaImage& clarinet_faceplate_image() {
    static const platform::RgbaImage picture = make_clarinet_faceplate();
    return picture;
}

}  // namespace lyrabox::ui::clarinet
