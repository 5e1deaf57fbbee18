/*
 * Paints the flute faceplate into an image from back to front: plate, header, lit window, flute,
 * keys, knobs and screws, so the order of the calls decides what covers what. Positions are
 * written for a 1920 by 1080 layout and scaled to the size asked for. The full-size picture is
 * made on first use and then shared.
 */
#include "ui/flute/flute_faceplate_picture.h"

#include <cmath>

#include "ui/winds/picture_painter.h"
#include "ui/winds/picture_parts.h"

namespace lyrabox::ui::flute {
namespace {

using winds::Colour;
using winds::coverage;
using winds::PicturePainter;

// Red, green and blue run to 255, but the alpha is a fraction up to 1.
constexpr Colour kSilver{196, 204, 218, 1};
constexpr Colour kGold{222, 182, 86, 1};
constexpr Colour kEngrave{176, 186, 200, 1};
constexpr Colour kCyan{110, 214, 255, 1};

}  // namespace

platform::RgbaImage make_flute_faceplate(int width, int height) {
    PicturePainter p(width, height, {22, 24, 28, 255});
    // Across and down scale apart: at 960 by 1080, X(190) is 95 while Y(492) stays 492, so other
    // proportions stretch the layout.
    const float k = float(width) / 1920.0f;                // layout unit
    const float ky = float(height) / 1080.0f;
    auto X = [&](float v) { return v * k; };
    auto Y = [&](float v) { return v * ky; };

    // Brushed graphite plate with a bevelled edge.
    const Rect2 plate{X(10), Y(10), X(1910), Y(1070)};
    // The first function tells how much of a pixel the shape covers, from its distance to the
    // edge, and the second gives the colour there.
    p.paint(plate, [&](Point2 q) { return coverage(winds::sd_round_rect(q, plate, X(36))); },
            [&](Point2 q) {
                const float t = (q.y - plate.y0) / plate.height();
                // The first noise has a fixed x, so a whole row shares one value and reads as a
                // brush stroke; the second changes from pixel to pixel as fine grain.
                const float streak = winds::hash_noise(0, int(q.y), 7) * 9.0f + winds::hash_noise(int(q.x), int(q.y), 3) * 5.0f;
                return Colour{46 - 18 * t + streak, 50 - 19 * t + streak, 58 - 21 * t + streak, 1};
            });
    p.stroke_round_rect({plate.x0 + X(3), plate.y0 + Y(3), plate.x1 - X(3), plate.y1 - Y(3)}, X(33), X(3), {120, 128, 142, 0.55f});
    p.stroke_round_rect(plate, X(36), X(4), {8, 9, 12, 0.9f});

    // Header: the wordmark, the studio's name, and three status lamps.
    p.text({X(110), Y(62)}, "LYRABOX", Y(84), {214, 222, 234, 1}, false, X(14));
    p.text({X(112), Y(160)}, "UNIVERSAL ACOUSTIC FLUTE STUDIO", Y(46), kCyan, false, X(6));
    p.line({X(110), Y(228)}, {X(1810), Y(228)}, Y(3), {16, 18, 22, 0.9f});
    p.line({X(110), Y(231)}, {X(1810), Y(231)}, Y(2), {110, 118, 132, 0.45f});
    const struct {
        float x;
        Colour c;
        const char* label;
    } lamps[] = {{1450, {90, 230, 150, 1}, "AIR"}, {1590, {255, 190, 70, 1}, "JET"}, {1730, {110, 214, 255, 1}, "OCT"}};
    for (const auto& l : lamps) {
        p.glow({X(l.x), Y(110)}, X(62), {l.c.r, l.c.g, l.c.b, 0.5f});
        p.fill_circle({X(l.x), Y(110)}, X(20), {l.c.r * 0.6f, l.c.g * 0.6f, l.c.b * 0.6f, 1});
        p.fill_circle({X(l.x), Y(110)}, X(15), l.c);
        p.fill_circle({X(l.x - 5), Y(104)}, X(5), {255, 255, 255, 0.7f});
        p.text({X(l.x), Y(150)}, l.label, Y(34), kEngrave, true, X(4));
    }

    // The lit window with the flute.
    const Rect2 window{X(90), Y(262), X(1830), Y(748)};
    p.fill_round_rect_gradient(window, X(26), {10, 13, 20, 1}, {16, 24, 36, 1});
    p.paint(window, [&](Point2 q) { return coverage(winds::sd_round_rect(q, window, X(26))); },
            [&](Point2 q) {
                // Inner shadow at the top, a cyan light strip along the bottom.
                const float top = std::clamp(1.0f - (q.y - window.y0) / Y(60), 0.0f, 1.0f);
                const float bottom = std::clamp(1.0f - (window.y1 - q.y) / Y(90), 0.0f, 1.0f);
                // The stronger of the two wins, and the next line repeats the comparison so that
                // the colour fits the alpha: 0.6 of black at the top edge, 0.45 of blue at the
                // bottom, nothing in the middle.
                const float a = std::max(top * 0.6f, bottom * bottom * 0.45f);
                return top * 0.6f >= bottom * bottom * 0.45f ? Colour{0, 0, 0, a} : Colour{60, 170, 230, a};
            });
    p.stroke_round_rect(window, X(26), X(3), {90, 98, 112, 0.8f});

    const float cy = Y(492), r = Y(40);
    const float head = X(190), foot = X(1735);
    // A soft shadow under the flute.
    const Point2 shade_c{(head + foot) * 0.5f, cy + r * 1.6f};
    p.paint({head - r, cy, foot + r, cy + r * 3.4f},
            [&](Point2 q) {
                const float dx = (q.x - shade_c.x) / ((foot - head) * 0.55f), dy = (q.y - shade_c.y) / (r * 1.4f);
                // t is 1 at the centre and 0 on the ellipse's rim. Halfway out it is 0.75, giving
                // 0.75 * 0.75 * 0.6 = 0.34, so the shadow fades without a hard edge.
                const float t = 1.0f - (dx * dx + dy * dy);
                return t > 0.0f ? t * t * 0.6f : 0.0f;
            },
            [&](Point2) { return Colour{0, 0, 0, 1}; });
    // Rods and posts above the tube.
    winds::paint_tube(p, X(640), X(1660), cy - r - Y(14), Y(7), {170, 178, 192, 1});
    // At full size the posts reach down to 458 and the tube's top is at 452; painted before the
    // body, their feet disappear behind it.
    for (float x : {660.f, 900.f, 1140.f, 1380.f, 1620.f}) winds::paint_tube(p, X(x - 8), X(x + 8), cy - r - Y(4), Y(10), kSilver);
    // Body: the head joint closed by its crown, the body and the foot joint.
    winds::paint_tube(p, head, foot, cy, r, kSilver);
    // The area ends one pixel past `head`, so only the left half of the ellipse shows, and that
    // pixel overlaps the tube to hide the seam.
    p.paint({head - r * 0.5f, cy - r, head + 1, cy + r},
            [&](Point2 q) { return coverage(winds::sd_ellipse(q, {head, cy}, r * 0.45f, r)); },
            [&](Point2 q) { return winds::cylinder_shade(winds::scale(kSilver, 0.9f), (q.y - cy) / r); });
    p.fill_ellipse({foot, cy}, r * 0.3f, r * 0.96f, {14, 16, 20, 1});
    // A ring a tenth thicker than the tube stands out above and below it, and must come after the
    // body to be seen.
    winds::paint_tube(p, X(560), X(588), cy, r * 1.1f, kGold);
    winds::paint_tube(p, X(1510), X(1538), cy, r * 1.1f, kGold);
    // Lip plate with the embouchure hole.
    {
        const Rect2 lip{X(360), cy - r * 1.25f, X(500), cy + r * 1.05f};
        p.glow({X(430), cy + r * 0.3f}, X(110), {0, 0, 0, 0.45f});
        p.paint(lip, [&](Point2 q) { return coverage(winds::sd_round_rect(q, lip, r * 0.9f)); },
                [&](Point2 q) { return winds::dome_shade(kSilver, (q.x - X(430)) / X(70), (q.y - cy) / (r * 1.2f)); });
        p.fill_ellipse({X(430), cy - r * 0.2f}, X(34), r * 0.46f, {8, 9, 12, 1});
    }
    // Keys, named by the note each one fingers.
    const struct {
        float x;
        const char* note;
    } keys[] = {{760, "B"}, {880, "A"}, {1000, "G"}, {1180, "F"}, {1300, "E"}, {1420, "D"}, {1640, "C"}};
    for (const auto& key : keys) {
        winds::paint_key_cup(p, {X(key.x), cy - r * 0.35f}, Y(31), key.x < 1600, kSilver);
        p.text({X(key.x), cy + r * 1.5f}, key.note, Y(44), {170, 224, 250, 0.95f}, true);
    }
    winds::paint_key_cup(p, {X(1060), cy + r * 0.55f}, Y(18), false, kSilver);  // the G# lever
    p.text({X(300), cy + r * 1.62f}, "EMBOUCHURE", Y(30), kEngrave, true, X(4));
    p.text({X(960), Y(700)}, "PRESS THE FACEPLATE TO PLAY THE FINGERING", Y(30), {120, 200, 240, 0.9f}, true, X(3));

    // Knobs.
    const struct {
        float x, turn;
        const char* label;
    } knobs[] = {{470, 0.62f, "BREATH"}, {960, 0.45f, "RESONANCE"}, {1450, 0.7f, "LEVEL"}};
    for (const auto& kn : knobs) {
        // The turns are fixed numbers, so the drawn knobs do not follow the editor's breath,
        // resonance or level.
        winds::paint_knob(p, {X(kn.x), Y(878)}, Y(82), kn.turn, k, kCyan, kEngrave);
        p.text({X(kn.x), Y(992)}, kn.label, Y(40), kEngrave, true, X(5));
    }
    // The corners mirror each other: 1920 - 52 = 1868 and 1080 - 52 = 1028.
    for (const Point2 c : {Point2{X(52), Y(52)}, Point2{X(1868), Y(52)}, Point2{X(52), Y(1028)}, Point2{X(1868), Y(1028)}})
        winds::paint_screw(p, c, Y(20));
    return p.take();
}

const platform::RgbaImage& flute_faceplate_image() {
    // Painted on the first call only; the static lives to the end of the program, so the returned
    // reference stays valid.
    static const platform::RgbaImage picture = make_flute_faceplate();
    return picture;
}

}  // namespace lyrabox::ui::flute
