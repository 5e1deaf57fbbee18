/*
 * Paints the panel on the CPU and hands it to the editor as a texture. Painter works from back to
 * front on one canvas: background fills the pixels, then frames, plates, units, controls and
 * legends draw over what is there, so their order decides what covers what. Positions come from
 * the layout as fractions of the size, while many line widths and corner radii are plain pixels.
 * solar42_faceplate_image prefers a picture file to this drawing. load_solar42_faceplate runs that
 * lookup in a background job and has to be called again until the texture is set;
 * load_solar42_faceplate_now does the work before it returns.
 */
#include "ui/solar42/faceplate_picture.h"

#include <cmath>
#include <numbers>
#include <system_error>

#include "platform/fonts.h"
#include "ui/paint/picture_job.h"
#include "ui/paint/raster.h"
#include "ui/solar42/faceplate.h"
#include "ui/solar42/faceplate_painters.h"

namespace lyrabox::ui {
namespace {

using texgen::Colour;
using texgen::clamp01;
using texgen::fbm;
using texgen::mix;
using texgen::noise;
using texgen::scale;

constexpr float kPi = std::numbers::pi_v<float>;
// Shared by panel_pixel and the edge lines in background, so the bevels start and stop exactly
// where the wood does.
constexpr float kCheek = 0.022f;  // walnut cheeks, as a fraction of the width

Colour col(Rgba c) { return {float(c.r), float(c.g), float(c.b)}; }
Rect2 grow(Rect2 r, float d) { return {r.x0 - d, r.y0 - d, r.x1 + d, r.y1 + d}; }

// Brushed graphite between walnut cheeks, lighter towards the top, with a bevel at the cheeks.
Colour panel_pixel(float x, float y, float w, float h) {
    // The caller keeps w and h above zero, so these divisions are defined. From here on positions
    // are fractions, except for the cheek shadow, which is measured in pixels.
    const float u = x / w, v = y / h;
    if (u < kCheek || u > 1.0f - kCheek) {
        const float across = u < kCheek ? u / kCheek : (1.0f - u) / kCheek;  // 0 at the outer edge
        // The pattern changes far faster across the cheek than down it (40 against 2.2), which
        // draws it out into upright grain. The inner noise bends the lines so that they don't run
        // dead straight.
        const float grain = fbm(u * 40.0f + 3.0f * noise(u * 9.0f, v * 3.0f, 17), v * 2.2f, 19, 3);
        Colour wood = mix(Colour{70, 40, 24}, Colour{132, 84, 52}, texgen::smooth(clamp01(grain * 1.5f - 0.2f)));
        // Rounds the cheek: brightness is 0.78 at the outer edge, peaks at 1.08 a little past the
        // middle and falls to about 0.87 where it meets the panel. The last term darkens the foot
        // by 0.08.
        wood = scale(wood, 0.78f + 0.3f * std::sin(across * kPi * 0.9f) - 0.08f * v);
        return wood;
    }
    // Here the fast axis is v, so the streaks run sideways like brush marks. The two noise terms
    // change the brightness by a few hundredths.
    const float brushed = 0.93f + 0.05f * fbm(u * 3.0f, v * 340.0f, 5, 2) + 0.025f * noise(u * 60.0f, v * 900.0f, 7);
    const float light = 1.08f - 0.16f * v;
    Colour c = scale(Colour{46, 48, 53}, brushed * light);
    // Shadow cast by the cheeks on the panel's edge.
    const float edge = std::min(u - kCheek, 1.0f - kCheek - u) * w;
    // Brightness rises from 0.62 at the cheek to full at 10 pixels; 5 pixels in, it is 0.81.
    if (edge < 10.0f) c = scale(c, 0.62f + 0.38f * edge / 10.0f);
    return c;
}

struct Painter {
    PixelCanvas canvas;
    FaceplateLayout lay;
    TextRaster bold, regular;

    // The layout spans the whole canvas from its origin, so a point it returns can be used as a
    // pixel position without an offset.
    Painter(int w, int h) : canvas(w, h), lay{{0.0f, 0.0f, float(w), float(h)}} {
        bold.load(platform::font_file(platform::FontFace::Bold));
        regular.load(platform::font_file(platform::FontFace::Regular));
    }

    // A disc lit from the upper left: `hi` at the top left to `lo` at the lower right.
    void dome(Point2 c, float r, Colour hi, Colour lo) {
        canvas.cover({c.x - r, c.y - r, c.x + r, c.y + r}, [&](float x, float y) { return sd_circle({x, y}, c, r); },
                     [&](float x, float y, Colour) {
                         // Position along the diagonal. At the rim x + y is off the centre by
                         // about 1.414 r, and 1.414 / 2.8 is just over 0.5, so t runs from 0 to 1
                         // across the disc and the clamp trims the small excess.
                         const float t = clamp01(((x - c.x) + (y - c.y)) / (2.8f * r) + 0.5f);
                         return mix(hi, lo, t);
                     });
    }

    void screw(Point2 c, float r) {
        // The shadow goes down first and is shifted right and down, to agree with the light from
        // the upper left in dome.
        canvas.circle({c.x + 1.0f, c.y + 1.5f}, r, {0, 0, 0}, 0.5f);
        dome(c, r, {200, 202, 206}, {92, 94, 100});
        const float a = 0.6f;
        canvas.line({c.x - r * 0.7f * std::cos(a), c.y - r * 0.7f * std::sin(a)},
                    {c.x + r * 0.7f * std::cos(a), c.y + r * 0.7f * std::sin(a)}, 1.6f, {40, 40, 44});
    }

    // Has to be the first pass, because the fill ignores the colour already in a pixel and would
    // wipe out earlier drawing.
    void background() {
        const float w = float(canvas.width()), h = float(canvas.height());
        canvas.fill([&](float x, float y, Colour) { return panel_pixel(x, y, w, h); });
        // The panel's lit top edge and its lower shadow.
        canvas.line({kCheek * w, 1.0f}, {(1.0f - kCheek) * w, 1.0f}, 2.0f, {120, 124, 132}, 0.8f);
        canvas.line({kCheek * w, h - 1.5f}, {(1.0f - kCheek) * w, h - 1.5f}, 3.0f, {10, 10, 12}, 0.8f);
    }

    void frames() {
        for (const PanelFrame& f : solar42_panel_frames()) {
            const Point2 a = lay.at(f.fx0, f.fy0), b = lay.at(f.fx1, f.fy1);
            const Rect2 r{a.x, a.y, b.x, b.y};
            // A faint dark tint rather than a solid fill, so the brushed metal still shows inside
            // the frame.
            canvas.round_rect(r, 7.0f, {0, 0, 0}, 0.16f);
            canvas.round_rect_outline(r, 7.0f, 1.6f, {176, 172, 162}, 0.5f);
        }
    }

    void plates() {
        const Point2 wa = lay.at(0.045f, 0.728f), wb = lay.at(0.955f, 0.955f);
        const Rect2 well{wa.x, wa.y, wb.x, wb.y};
        canvas.round_rect(well, 9.0f, {13, 14, 16});
        // A second pass over the well just painted: it scales the colour it finds, from 0.6 at the
        // top edge to full 14 pixels down, as if the rim cast a shadow into the recess.
        canvas.cover(well, [&](float x, float y) { return sd_round_rect({x, y}, well, 9.0f); },
                     [&](float, float y, Colour c) { return scale(c, 0.6f + 0.4f * clamp01((y - well.y0) / 14.0f)); });
        canvas.round_rect_outline(well, 9.0f, 1.5f, {96, 98, 104}, 0.7f);
        for (int i = 0; i < kSolar42Plates; ++i) {
            const Rect2 r = lay.plate(i);
            canvas.round_rect({r.x0 + 2.0f, r.y0 + 4.0f, r.x1 + 2.0f, r.y1 + 4.0f}, 5.0f, {0, 0, 0}, 0.55f);
            // Shifts the noise for each plate. Without it the grain would carry on from one plate
            // to the next, since x and y are canvas positions and not positions within the plate.
            const float seed = float(i) * 13.7f;
            canvas.cover(r, [&](float x, float y) { return sd_round_rect({x, y}, r, 5.0f); },
                         [&](float x, float y, Colour) {
                             const float v = (y - r.y0) / r.height();
                             const float grain = 0.94f + 0.06f * fbm(x * 0.01f + seed, y * 0.9f, 23, 2);
                             return scale(Colour{188, 192, 198}, grain * (1.06f - 0.22f * v));
                         });
            // Six grooves from 30% to 70% of the plate's height. Each is a dark line with a light
            // one 1.4 pixels below it, which reads as a cut catching the light on its lower lip.
            for (int n = 0; n < 6; ++n) {
                const float y = r.y0 + r.height() * (0.3f + 0.08f * float(n));
                canvas.line({r.x0 + 6.0f, y}, {r.x1 - 6.0f, y}, 1.2f, {96, 100, 108}, 0.9f);
                canvas.line({r.x0 + 6.0f, y + 1.4f}, {r.x1 - 6.0f, y + 1.4f}, 1.0f, {236, 238, 242}, 0.7f);
            }
            canvas.round_rect_outline(r, 5.0f, 1.2f, {236, 238, 242}, 0.5f);
            canvas.line({r.x0 + 4.0f, r.y1 - 0.8f}, {r.x1 - 4.0f, r.y1 - 0.8f}, 1.6f, {70, 72, 78}, 0.8f);
        }
    }

    void units() {
        const float w = lay.w();
        for (int j = 0; j < kSolar42Units; ++j) {
            const Point2 c = lay.pad_centre(j);
            // The radius follows the width alone, so pads stay round whatever the aspect ratio. At
            // a width of 1376 it is about 47 pixels.
            const float r = 0.034f * w;
            // The socket is 9% larger than the pad and is painted first, leaving a dark gap around
            // the rubber once the dome covers the middle.
            canvas.circle(c, r * 1.09f, {16, 16, 18});
            canvas.ring(c, r * 1.09f, 1.5f, {120, 122, 128}, 0.6f);
            canvas.circle({c.x + 1.5f, c.y + 2.5f}, r, {0, 0, 0}, 0.5f);
            dome(c, r, {86, 82, 80}, {30, 29, 29});
            canvas.ring(c, r * 0.8f, 1.0f, {110, 106, 102}, 0.25f);
            const Rect2 hold = lay.hold(j);
            canvas.round_rect({hold.x0 + 1.0f, hold.y0 + 2.0f, hold.x1 + 1.0f, hold.y1 + 2.0f}, 4.0f, {0, 0, 0}, 0.5f);
            canvas.cover(hold, [&](float x, float y) { return sd_round_rect({x, y}, hold, 4.0f); },
                         [&](float, float y, Colour) {
                             return mix(Colour{96, 98, 106}, Colour{50, 52, 58}, clamp01((y - hold.y0) / hold.height()));
                         });
            canvas.round_rect_outline(hold, 4.0f, 1.0f, {150, 154, 162}, 0.6f);
        }
    }

    void dial(Point2 c, float r) {
        canvas.circle(c, 1.24f * r, {18, 19, 22}, 0.85f);
        canvas.ring(c, 1.24f * r, 1.0f, {110, 112, 118}, 0.4f);
        for (int i = 0; i <= 10; ++i) {
            // Eleven ticks at tenths of the knob's travel, with the angle taken from
            // solar42_knob_angle so that the scale keeps to the knob's own sweep.
            const float a = solar42_knob_angle(float(i) / 10.0f);
            // The two ends and the middle get longer, thicker and stronger ticks.
            const bool major = i == 0 || i == 5 || i == 10;
            const float r0 = 1.34f * r, r1 = (major ? 1.56f : 1.46f) * r;
            canvas.line({c.x + std::cos(a) * r0, c.y + std::sin(a) * r0}, {c.x + std::cos(a) * r1, c.y + std::sin(a) * r1},
                        major ? 1.8f : 1.2f, {226, 220, 206}, major ? 0.85f : 0.6f);
        }
    }

    void controls() {
        // The casts rely on the Knob values running from 0 without gaps, with Count after the
        // last.
        for (std::size_t k = 0; k < std::size_t(Knob::Count); ++k) dial(lay.knob(Knob(k)), lay.knob_radius(Knob(k)));
        for (const ControlSpot& s : kSwitchSpots) {
            const Point2 c = lay.spot(s);
            const float r = s.size * lay.w();
            canvas.circle(c, 1.08f * r, {22, 23, 26});
            dome(c, 0.98f * r, {170, 174, 182}, {70, 72, 80});
        }
        for (const ControlSpot& s : kModeSwitchSpots) {
            const Point2 c = lay.spot(s);
            const float w = s.size * lay.w(), h = kModeSwitchHeight * lay.h();
            // These are half extents around the centre, so the recess is 2.4 w + 6 wide and 1.15 h
            // + 6 high, with h as the switch height.
            canvas.round_rect({c.x - 1.2f * w - 3.0f, c.y - 0.575f * h - 3.0f, c.x + 1.2f * w + 3.0f, c.y + 0.575f * h + 3.0f},
                              5.0f, {14, 15, 18}, 0.9f);
        }
        for (int k = 0; k < 5; ++k) {
            const Point2 c = lay.lamp(k);
            const float r = lay.lamp_radius();
            // The dark disc drawn next leaves 0.45 r of this dome showing as a metal rim.
            dome(c, 1.75f * r, {190, 194, 202}, {70, 72, 80});
            canvas.circle(c, 1.3f * r, {20, 20, 22});
        }
        const Rect2 d = lay.display();
        // The glass reaches 3 pixels beyond the display and its bezel 2 more. The larger shape is
        // painted first so that the glass leaves just the bezel's edge.
        const Rect2 glass = grow(d, 3.0f);
        canvas.round_rect(grow(glass, 2.0f), 6.0f, {130, 134, 142});
        canvas.round_rect(glass, 5.0f, {6, 7, 9});
        canvas.cover(glass, [&](float x, float y) { return sd_round_rect({x, y}, glass, 5.0f); },
                     [&](float x, float y, Colour c) {
                         // The reflection fades out halfway down the glass and grows from nothing
                         // at the left to full at about 71% of the width (1 / 1.4). It is mixed in
                         // at 18% at most.
                         const float sheen = clamp01(1.0f - (y - glass.y0) / (glass.height() * 0.5f)) *
                                             clamp01((x - glass.x0) / glass.width() * 1.4f);
                         return mix(c, Colour{70, 76, 86}, 0.18f * sheen);
                     });
        const Point2 j = lay.joystick();
        const float jr = lay.joystick_radius();
        canvas.circle({j.x + 2.0f, j.y + 3.0f}, 1.2f * jr, {0, 0, 0}, 0.45f);
        dome(j, 1.2f * jr, {150, 154, 162}, {56, 58, 64});
        canvas.circle(j, 1.06f * jr, {20, 21, 24});
        for (Point2 fp : solar42_panel_jacks()) {
            const Point2 p = lay.at(fp.x, fp.y);
            // About 19 pixels at a width of 1376, which makes the hole's radius about 10.
            const float r = 0.0138f * lay.w();
            canvas.circle({p.x + 1.0f, p.y + 2.0f}, r, {0, 0, 0}, 0.5f);
            dome(p, r, {214, 216, 222}, {86, 88, 96});
            canvas.circle(p, 0.52f * r, {4, 4, 5});
            canvas.ring(p, 0.52f * r, 1.2f, {60, 62, 68});
        }
        // At x = 0.034 with this radius a screw starts at 0.0285 of the width, clear of the cheek
        // that ends at 0.022.
        const float sr = 0.0055f * lay.w();
        for (Point2 fp : {Point2{0.034f, 0.035f}, Point2{0.966f, 0.035f}, Point2{0.034f, 0.965f}, Point2{0.966f, 0.965f}})
            screw(lay.at(fp.x, fp.y), sr);
    }

    // The sun beside the name: a disc with sixteen rays.
    void sun(Point2 c, float r) {
        for (int i = 0; i < 16; ++i) {
            // Steps of 22.5 degrees. Even rays reach 1.75 r and odd ones 1.45 r, and starting at
            // 1.2 r leaves a gap around the disc.
            const float a = float(i) * kPi / 8.0f;
            const float r1 = (i % 2 == 0 ? 1.75f : 1.45f) * r;
            canvas.line({c.x + std::cos(a) * 1.2f * r, c.y + std::sin(a) * 1.2f * r}, {c.x + std::cos(a) * r1, c.y + std::sin(a) * r1},
                        2.0f, {255, 170, 50});
        }
        dome(c, r, {255, 214, 110}, {230, 120, 30});
    }

    // Runs after the other passes so that no plate or bezel hides a letter.
    void legends() {
        const float h = lay.h();
        for (const PanelLegend& l : solar42_panel_legends()) {
            // Small pictures keep letters of at least 9 pixels, so below that size the text no
            // longer shrinks with the panel.
            const float px = std::max(9.0f, l.size * h * 1.06f);
            const TextRaster& face = l.bold ? bold : regular;
            face.draw_centred(canvas, l.text, lay.at(l.fx, l.fy), px, col(l.colour), 1.0f, l.bold ? px * 0.06f : px * 0.02f);
        }
        sun(lay.at(0.345f, 0.122f), 0.012f * lay.w());
    }
};

}  // namespace

platform::RgbaImage solar42_faceplate_picture(int width, int height) {
    // Zero and negative sizes are raised to 16 x 9, so the result can be larger than what was
    // asked for.
    Painter p(std::max(width, 16), std::max(height, 9));
    p.background();
    p.frames();
    p.plates();
    p.units();
    p.controls();
    p.legends();
    return p.canvas.image();
}

platform::RgbaImage solar42_faceplate_image(const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path file = folder / std::string(kFaceplatePictureFile);
        std::error_code ec;
        // The error_code overload turns a missing or unreadable folder into a plain false instead
        // of an exception, and the search moves on.
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        // A file that fails to decode, or decodes to an empty image, doesn't end the search; the
        // next folder gets its turn.
        if (auto img = platform::load_image_file(file.string()); img && img->width > 0 && img->height > 0)
            return std::move(*img);
    }
    return solar42_faceplate_picture();
}

// Meant to be called repeatedly: it starts the job once, polls it on later calls and returns at
// once when the texture exists.
void load_solar42_faceplate(Solar42EditorState& ed, const std::vector<std::filesystem::path>& folders) {
    if (ed.faceplate_texture) return;
    if (!ed.picture_job) {
        if (!platform::can_upload_textures()) return;
        // The folder list is captured by copy because the worker can still be using it after this
        // call has returned.
        ed.picture_job = PictureJob::start([folders] { return std::vector<platform::RgbaImage>{solar42_faceplate_image(folders)}; });
    }
    auto pictures = ed.picture_job->take();
    if (!pictures) return;
    // The finished job is dropped before the upload, so if the texture stays unset the next call
    // can start a new one.
    ed.picture_job.reset();
    // A picture that came out empty leaves the field none, and the lookup runs again.
    if (!pictures->empty() && pictures->front().width > 0) ed.faceplate_texture = upload_picture(pictures->front());
}

void load_solar42_faceplate_now(Solar42EditorState& ed, const std::vector<std::filesystem::path>& folders) {
    if (ed.faceplate_texture || !platform::can_upload_textures()) return;
    ed.faceplate_texture = upload_picture(solar42_faceplate_image(folders));
    // A job begun earlier by load_solar42_faceplate has nothing left to deliver, so it is let go
    // here.
    ed.picture_job.reset();
}

}  // namespace lyrabox::ui
