/*
 * Supplies the pictures for the drum's shells and heads and puts them into the editor's texture
 * slots. Each built-in picture is a function from a position (u, v) to a colour; for shells v runs
 * from rim to foot. A picture file in the given folder takes precedence, then the built-in one,
 * then a test pattern. The regular loader is meant to be called repeatedly: one call starts a job
 * that makes the pictures, and a later call collects and uploads them. A second loader does it all
 * at once. Both treat a filled slot 0 as the sign that loading is done.
 */
#include "ui/darbuka/drum_textures.h"

#include "ui/paint/picture_job.h"
#include "ui/paint/procedural.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace lyrabox::ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using texgen::band;
using texgen::Cell;
using texgen::cells;
using texgen::clamp01;
using texgen::Colour;
using texgen::fbm;
using texgen::lattice;
using texgen::mix;
using texgen::noise;
using texgen::scale;
using texgen::smooth;

using texgen::paint;

// Cast aluminium: fine lathe lines and casting mottle, with a mother-of-pearl mosaic band
// under the rim and a second narrow one at the waist.
Colour egyptian_shell(float u, float v) {
    const Colour metal{172, 180, 190};
    // The sine draws about 143 fine lines over the height (900 / 2 pi), and the noise inside it
    // shifts their phase so they waver a little.
    float k = 0.9f + 0.14f * fbm(u * 10.0f, v * 30.0f, 11) + 0.05f * std::sin(v * 900.0f + 3.0f * noise(u * 4, v * 40, 3));
    Colour c = scale(metal, k);
    // Works on `c` by reference, so it has to run after the base metal is set. Outside v0..v1 it
    // leaves the colour as it is. The band is cut into `tiles` columns and two rows.
    auto mosaic = [&](float v0, float v1, float tiles) {
        if (v < v0 || v > v1) return;
        const float tv = (v - v0) / (v1 - v0);
        const float gx = u * tiles, gy = tv * 2.0f;
        const float fx = gx - std::floor(gx), fy = gy - std::floor(gy);
        // Diamonds on a dark grout.
        const float dd = std::fabs(fx - 0.5f) + std::fabs(fy - 0.5f);
        // Looked up by whole cell numbers, so one tile keeps one tint across its area.
        const float cell = lattice(std::int32_t(std::floor(gx)), std::int32_t(std::floor(gy)), 21);
        Colour pearl = mix(Colour{235, 232, 240}, Colour{200, 225, 230}, cell);
        pearl = mix(pearl, Colour{240, 215, 225}, 0.5f * noise(gx * 3, gy * 3, 5));
        const Colour tile = dd < 0.42f ? pearl : Colour{70, 52, 40};
        // Fades the mosaic into a dark border over the outer 1/40 of the band's height on each
        // side.
        const float edge = clamp01(std::min(tv, 1.0f - tv) * 40.0f);
        c = mix(Colour{60, 64, 72}, tile, edge);
    };
    // The bead lines below sit 0.005 outside these limits, so moving a band means moving its
    // beads.
    mosaic(0.06f, 0.18f, 24.0f);
    mosaic(0.40f, 0.46f, 40.0f);
    // Polished beads framing the bands.
    for (float b : {0.055f, 0.185f, 0.395f, 0.465f}) c = mix(c, Colour{225, 232, 240}, band(v, b, 0.004f));
    return c;
}

// Hammered copper: overlapping dimples from the hammer, each catching the light on one side,
// with a tarnish that darkens towards the foot.
Colour turkish_shell(float u, float v) {
    const Cell cl = cells(u * 38.0f, v * 38.0f, 31);
    const float dimple = clamp01(cl.distance * 1.6f);
    // Grows as the offsets dx and dy fall, which brightens one side of each dimple and darkens the
    // opposite one.
    const float lit = (-cl.dx - cl.dy) * 0.9f;
    Colour copper{206, 112, 62};
    copper = mix(copper, Colour{226, 150, 90}, 0.35f * cl.value);
    Colour c = scale(copper, 0.86f + 0.22f * lit + 0.1f * (1.0f - dimple));
    // The tarnish starts halfway down and reaches a weight of 0.125 at the foot; the noise adds
    // uneven patches over the whole height.
    c = mix(c, Colour{120, 60, 38}, 0.25f * clamp01(v - 0.5f) + 0.12f * fbm(u * 6, v * 6, 33));
    // Two engraved rings near the top.
    for (float b : {0.1f, 0.13f}) c = mix(c, Colour{110, 52, 28}, band(v, b, 0.003f));
    return c;
}

// Thrown clay: fine grain and throwing rings under painted bands: a dark zigzag between two
// stripes on the bowl and cream dots at the waist.
Colour clay_shell(float u, float v) {
    Colour c{186, 104, 66};
    c = scale(c, 0.88f + 0.16f * fbm(u * 40.0f, v * 40.0f, 41) + 0.04f * std::sin(v * 420.0f));
    const Colour paint{74, 40, 26};
    c = mix(c, paint, band(v, 0.08f, 0.012f));
    c = mix(c, paint, band(v, 0.26f, 0.012f));
    // A triangle wave with 16 teeth: the fraction of u * 16 gives v = 0.20 at 0 and 0.14 at 0.5.
    // That keeps the zigzag between the stripes at 0.08 and 0.26.
    const float zig = 0.17f + 0.06f * (std::fabs(std::fmod(u * 16.0f, 1.0f) - 0.5f) * 2.0f - 0.5f);
    c = mix(c, paint, band(v, zig, 0.01f));
    // Thirty dots with a radius of 0.3 cell, which is 0.01 in both u and v. The range checked is
    // wider than the dots, so it does not clip them.
    if (v > 0.45f && v < 0.5f) {
        const float fx = std::fmod(u * 30.0f, 1.0f) - 0.5f, fy = (v - 0.475f) * 30.0f;
        if (fx * fx + fy * fy < 0.09f) c = Colour{232, 214, 180};
    }
    c = mix(c, paint, band(v, 0.78f, 0.01f));
    return c;
}

// Spun brass with engraved bands: a running vine under the rim, interlaced arcs at the
// waist and a dotted ring above the foot.
Colour arabian_brass(float u, float v) {
    Colour c{204, 168, 82};
    c = scale(c, 0.88f + 0.14f * fbm(u * 8.0f, v * 60.0f, 51) + 0.03f * std::sin(v * 700.0f));
    const Colour cut{92, 66, 24};
    // Runs `pattern` with the height rescaled to 0..1 within the band and uses the result as the
    // depth of the cut. Patterns may return values outside 0..1, since they are clamped before
    // mixing. A line is added just inside each edge.
    auto engraved = [&](float v0, float v1, auto pattern) {
        if (v < v0 || v > v1) return;
        const float tv = (v - v0) / (v1 - v0);
        c = mix(c, cut, clamp01(pattern(u, tv)));
        c = mix(c, cut, band(tv, 0.02f, 0.02f, 0.02f) + band(tv, 0.98f, 0.02f, 0.02f));
    };
    engraved(0.1f, 0.19f, [](float uu, float tv) {
        // Ten waves around the picture, swinging between 0.2 and 0.8 of the band's height. The
        // line is fully cut within 0.04 of the curve and gone at 0.06.
        const float vine = 0.5f + 0.3f * std::sin(uu * 2.0f * kPi * 10.0f);
        const float leaf = std::sin(uu * 2.0f * kPi * 20.0f) * 0.5f + 0.5f;
        return (0.06f - std::fabs(tv - vine)) / 0.02f + (leaf > 0.9f && std::fabs(tv - 0.5f) < 0.35f ? 0.6f : 0.0f);
    });
    engraved(0.4f, 0.48f, [](float uu, float tv) {
        const float a = std::fabs(std::sin(uu * kPi * 14.0f)) - tv;
        const float b = std::fabs(std::cos(uu * kPi * 14.0f)) - (1.0f - tv);
        // Takes the nearer of the two curves, so both are drawn with the same width and merge
        // where they cross.
        return (0.05f - std::min(std::fabs(a), std::fabs(b))) / 0.02f;
    });
    engraved(0.72f, 0.78f, [](float uu, float tv) {
        const float fx = std::fmod(uu * 48.0f, 1.0f) - 0.5f, fy = tv - 0.5f;
        return fx * fx + fy * fy < 0.06f ? 1.0f : 0.0f;
    });
    return c;
}

// A plastic head: bright, a faint fibre grain, a soft sheen and a greyer edge where it turns
// over the rim.
Colour mylar_head(float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f);
    Colour c{240, 242, 246};
    // Many repeats across u and few along v stretch the grain lengthwise. The sheen falls from the
    // centre to nothing at radius 0.46.
    c = scale(c, 0.93f + 0.06f * fbm(u * 90.0f, v * 8.0f, 61, 2) + 0.04f * (1.0f - clamp01(r / 0.46f)));
    // The grey comes in from radius 0.40 and is complete at 0.46, the outermost radius the drum
    // painter samples.
    c = mix(c, Colour{196, 200, 208}, clamp01((r - 0.4f) / 0.06f));
    return c;
}

// Natural skin: translucent cream with blotches, long fibres and a darker glued edge.
Colour fish_head(float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f);
    Colour c{222, 202, 164};
    // Noise below 0.3125 leaves the skin plain and above 0.9375 gives the full blotch, which still
    // lets 45% of the cream through.
    c = mix(c, Colour{182, 150, 108}, 0.55f * smooth(clamp01(fbm(u * 7.0f, v * 7.0f, 71) * 1.6f - 0.5f)));
    // Stretched the other way from the plastic head's grain: 6 repeats along u against 70 along v.
    // The added noise bends the fibres.
    const float fibre = fbm(u * 6.0f + 2.0f * noise(u * 3, v * 3, 73), v * 70.0f, 75, 2);
    c = scale(c, 0.9f + 0.14f * fibre);
    c = mix(c, Colour{150, 112, 70}, clamp01((r - 0.38f) / 0.08f));
    return c;
}

// The standard sRGB curve, rounded to the nearest byte: a linear 0.5 becomes 188. The clamp keeps
// the cast in range.
std::uint8_t to_srgb_byte(float linear) {
    const float s = linear < 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    return std::uint8_t(std::clamp(s * 255.0f + 0.5f, 0.0f, 255.0f));
}

}  // namespace

platform::RgbaImage drum_picture(DrumTexture which, int size) {
    switch (which) {
    case DrumTexture::EgyptianShell: return paint(size, egyptian_shell);
    case DrumTexture::TurkishShell: return paint(size, turkish_shell);
    case DrumTexture::ClayShell: return paint(size, clay_shell);
    case DrumTexture::ArabianShell: return paint(size, arabian_brass);
    case DrumTexture::MylarHead: return paint(size, mylar_head);
    case DrumTexture::FishHead: return paint(size, fish_head);
    }
    // An unknown slot gives an empty image, which darbuka_picture recognises by its zero size.
    return {};
}

// Hue runs across and brightness and opacity rise together down the rows. The colour is multiplied
// by the level before the sRGB step, while alpha stays linear. Row 0 is fully transparent, and the
// last row reaches 63/64, an alpha of 251.
platform::RgbaImage texture_test_pattern() {
    platform::RgbaImage img;
    img.width = 128;
    img.height = 64;
    img.pixels.resize(128 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        const float level = float(y) / 64.0f;
        for (int x = 0; x < 128; ++x) {
            // Fully saturated hue x / 128.
            const float h = float(x) / 128.0f * 6.0f;
            const float f = h - std::floor(h);
            float r = 0, g = 0, b = 0;
            // The whole part of h picks one of six hue sectors and f is the way through it: x = 32
            // gives h = 1.5, so red 0.5 and green 1.
            switch (int(h) % 6) {
            case 0: r = 1; g = f; break;
            case 1: r = 1 - f; g = 1; break;
            case 2: g = 1; b = f; break;
            case 3: g = 1 - f; b = 1; break;
            case 4: r = f; b = 1; break;
            default: r = 1; b = 1 - f; break;
            }
            std::uint8_t* o = &img.pixels[(std::size_t(y) * 128 + std::size_t(x)) * 4];
            o[0] = to_srgb_byte(r * level);
            o[1] = to_srgb_byte(g * level);
            o[2] = to_srgb_byte(b * level);
            o[3] = std::uint8_t(std::clamp(level * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }
    return img;
}

platform::RgbaImage darbuka_picture(DrumTexture which, const std::filesystem::path& folder) {
    // The slot number indexes kDrumPictures, so that table must keep the enum's order.
    const std::filesystem::path file = folder / std::string(kDrumPictures[std::size_t(which)].file);
    // With an error code the check does not throw, so a missing folder simply leads on to the
    // built-in picture.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
        if (auto img = platform::load_image_file(file.string()); img && img->width > 0 && img->height > 0)
            return std::move(*img);
    platform::RgbaImage ours = drum_picture(which);
    if (ours.width > 0 && ours.height > 0) return ours;
    return texture_test_pattern();
}

void* load_embedded_texture(DrumTexture which, const std::filesystem::path& folder) {
    if (!platform::can_upload_textures()) return nullptr;
    return upload_picture(darbuka_picture(which, folder));
}

namespace {

// Touches no editor state, which lets it run inside the job. The result is ordered by slot number,
// as the upload expects.
std::vector<platform::RgbaImage> make_pictures(const std::filesystem::path& folder) {
    std::vector<platform::RgbaImage> made;
    for (int i = 0; i < kDrumTextureCount; ++i) made.push_back(darbuka_picture(DrumTexture(i), folder));
    return made;
}

void upload_pictures(DarbukaEditorState& editor, const std::vector<platform::RgbaImage>& pictures) {
    for (int i = 0; i < kDrumTextureCount && std::size_t(i) < pictures.size(); ++i) {
        void*& slot = editor.textures[std::size_t(i)];
        // Releases what the slot held before its handle is overwritten; otherwise the old texture
        // would be lost without being freed.
        free_picture(slot);
        slot = upload_picture(pictures[std::size_t(i)]);
    }
}

}  // namespace

// Safe to call every frame in the sense that it does little until there is work: it returns at
// once when loaded, starts one job, then polls it. `textures_tried` is set before the upload
// check, so neither a platform without uploads nor a failed upload makes it start over each frame.
void load_drum_textures(DarbukaEditorState& editor, const std::filesystem::path& folder) {
    if (editor.textures[0]) return;
    if (!editor.picture_job) {
        if (editor.textures_tried) return;
        editor.textures_tried = true;
        if (!platform::can_upload_textures()) return;
        // The folder is captured by value because the job is kept in the editor after this call
        // returns.
        editor.picture_job = PictureJob::start([folder] { return make_pictures(folder); });
    }
    auto pictures = editor.picture_job->take();
    if (!pictures) return;
    // Uploading happens here in the caller, not in the job. The job is dropped afterwards, and
    // with `textures_tried` set no new one starts.
    upload_pictures(editor, *pictures);
    editor.picture_job.reset();
}

// Makes and uploads the pictures before returning, so the caller waits for all of them. If uploads
// are unavailable it leaves `textures_tried` as it was.
void load_drum_textures_now(DarbukaEditorState& editor, const std::filesystem::path& folder) {
    if (editor.textures[0] || !platform::can_upload_textures()) return;
    upload_pictures(editor, make_pictures(folder));
    editor.textures_tried = true;
    // Drops a job that may still be pending, so its pictures are not uploaded over these later.
    editor.picture_job.reset();
}

}  // namespace lyrabox::ui
