// Parts the wind editors' own faceplate pictures share, painted with PicturePainter: shading of a
// metal cylinder and a dome, tubes, key cups, knobs and screws.
#pragma once

#include "ui/winds/picture_painter.h"

namespace lyrabox::ui::winds {

// Shade of a cylinder along x at height offset t (-1 top .. 1 bottom): a key light from above and
// in front, a dark reflected band and a highlight, as polished metal looks.
Colour cylinder_shade(Colour base, float t);
// A dome (a key cup or a knob) at offset (u, v) from its centre in units of its radius.
Colour dome_shade(Colour base, float u, float v);

// A horizontal tube from x0 to x1 around the line y = cy.
void paint_tube(PicturePainter& p, float x0, float x1, float cy, float r, Colour base);
// A key cup with its shadow; an open-hole cup shows its hole.
void paint_key_cup(PicturePainter& p, Point2 c, float r, bool open_hole, Colour metal);
// A knurled knob turned to `turn` (0..1) with its pointer and scale; `k` is the picture's scale.
void paint_knob(PicturePainter& p, Point2 c, float r, float turn, float k, Colour pointer, Colour engrave);
void paint_screw(PicturePainter& p, Point2 c, float r);

}  // namespace lyrabox::ui::winds
