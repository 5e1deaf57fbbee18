// Our own pictures of the studios, built into the program: a brushed chassis in the studio's
// default skin for the faceplate and a dim stage for the 3D view's background.
#include <algorithm>
#include <cmath>

#include "ui/studio/studio_pictures.h"
#include "ui/studio/studio_tables.h"

namespace lyrabox::ui {
namespace {

// A colour in float channels on the 0..255 scale. Steps may overshoot that range and keep their
// fractions, because clamping waits until put.
struct Fc {
    float r, g, b;
};
Fc fc(Rgba c) { return {float(c.r), float(c.g), float(c.b)}; }
// Linear blend: t = 0 gives a, t = 1 gives b.
Fc mix(Fc a, Fc b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Fc mul(Fc a, float f) { return {a.r * f, a.g * f, a.b * f}; }

// A small repeatable noise for the brushed-metal grain.
float grain(int x, int y) {
    // Unsigned arithmetic wraps by definition, so the same x and y give the same value on each
    // run. The low 16 bits are scaled to -0.5..0.5.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 0xFFFF) / 65535.0f - 0.5f;
}

// Writes one opaque pixel; x and y must lie inside the image and the pixels must already be sized.
// Rows follow each other at 4 bytes a pixel, so (2, 1) in a 1024-wide image starts at byte 4104.
void put(platform::RgbaImage& img, int x, int y, Fc c) {
    std::uint8_t* p = &img.pixels[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
    p[0] = std::uint8_t(std::clamp(c.r, 0.0f, 255.0f));
    p[1] = std::uint8_t(std::clamp(c.g, 0.0f, 255.0f));
    p[2] = std::uint8_t(std::clamp(c.b, 0.0f, 255.0f));
    p[3] = 255;
}

// Each pixel is built up in layers: body shade, grain, outer bevel, recess, accent strip. A later
// layer works on the colour left by the earlier ones, so their order shows in the result.
platform::RgbaImage faceplate(const StudioSkin& skin) {
    platform::RgbaImage img;
    img.width = 1024;
    img.height = 576;
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height) * 4);
    const Fc body = fc(skin.colour(1)), deep = fc(skin.colour(2)), accent = fc(skin.colour(3)), trim = fc(skin.colour(5));
    const float inset_x0 = 40, inset_y0 = 64, inset_x1 = 984, inset_y1 = 540;
    for (int y = 0; y < img.height; ++y) {
        const float t = float(y) / float(img.height - 1);
        // One value for the whole row, up to 3 levels either way, gives the long horizontal brush
        // strokes. The finer grain below changes every 3 pixels and adds at most 1 level.
        const float row_grain = grain(0, y) * 6.0f;
        for (int x = 0; x < img.width; ++x) {
            // Brightness falls from 1.18 at the top row to 0.80 at the bottom row.
            Fc c = mul(body, 1.18f - 0.38f * t);
            const float g = row_grain + grain(x / 3, y) * 2.0f;
            c = {c.r + g, c.g + g, c.b + g};
            // Bevelled edge: light along the top and left, shade along the bottom and right.
            if (x < 5 || y < 5) c = mix(c, {255, 255, 255}, 0.12f);
            if (x >= img.width - 5 || y >= img.height - 5) c = mul(c, 0.6f);
            // The recessed control area.
            const bool in_inset = x >= inset_x0 && x < inset_x1 && y >= inset_y0 && y < inset_y1;
            if (in_inset) {
                c = mix(c, deep, 0.55f);
                // Dark at the top and left, light at the bottom and right: the reverse of the
                // outer bevel, so the area looks sunk.
                if (x < inset_x0 + 2 || y < inset_y0 + 2) c = mul(c, 0.7f);
                if (x >= inset_x1 - 2 || y >= inset_y1 - 2) c = mix(c, {255, 255, 255}, 0.1f);
            }
            // The accent strip under the name plate.
            if (y >= 46 && y < 50 && x >= 40 && x < 984) c = mix(c, accent, 0.75f);
            put(img, x, y, c);
        }
    }
    // Corner screws.
    const int screws[4][2] = {{20, 20}, {1003, 20}, {20, 555}, {1003, 555}};
    // Drawn after the main pass because they overwrite its pixels. The centres sit 20 pixels in
    // from the outermost rows and columns, so a reach of 9 stays inside the image.
    for (const auto& s : screws) {
        for (int dy = -9; dy <= 9; ++dy) {
            for (int dx = -9; dx <= 9; ++dx) {
                const float d = std::sqrt(float(dx * dx + dy * dy));
                if (d > 8.5f) continue;
                // The shade runs from full trim colour in the middle to 0.75 at the rim, with 0.1
                // less below the centre line.
                Fc c = mul(trim, 0.75f + 0.25f * (1.0f - d / 8.5f) - (dy > 0 ? 0.1f : 0.0f));
                if (std::abs(dy) <= 1 && std::abs(dx) <= 6) c = mul(c, 0.35f);  // the slot
                put(img, s[0] + dx, s[1] + dy, c);
            }
        }
    }
    return img;
}

platform::RgbaImage background(const StudioSkin& skin) {
    platform::RgbaImage img;
    img.width = 1024;
    img.height = 288;
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height) * 4);
    const Fc top = mul(fc(skin.colour(6)), 1.0f), floor = fc(skin.colour(2)), glow = fc(skin.colour(3));
    // 0.62 of 288 is 178.56, so rows 0 to 178 are wall and the rest is floor.
    const float horizon = 0.62f * float(img.height);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Horizontal position from -1 at the left edge through 0 in the middle to just under 1
            // at the right.
            const float u = (float(x) - img.width * 0.5f) / (img.width * 0.5f);
            Fc c;
            if (float(y) < horizon) {
                const float t = float(y) / horizon;
                c = mix(mul(top, 0.8f), mul(floor, 0.9f), t);
                // A soft light behind the device.
                const float v = (float(y) - horizon * 0.7f) / horizon;
                const float r = std::sqrt(u * u * 0.8f + v * v * 3.0f);
                // The glow is 0.16 at its centre, 70 % of the way down the wall, and reaches zero
                // at r = 1; the max keeps it from going negative beyond that.
                c = mix(c, glow, std::max(0.0f, 0.16f * (1.0f - r)));
            } else {
                const float t = (float(y) - horizon) / (float(img.height) - horizon);
                // Starts at the 0.9 the wall gradient ends on, so the two meet without a step in
                // the base colour.
                c = mul(floor, 0.9f - 0.45f * t);
                // Floor lines running to the horizon.
                const float spread = u / std::max(0.05f, 0.15f + t);
                // Distance to the nearest whole number; a line is drawn where it is close to zero,
                // a little wider towards the bottom.
                const float line = std::abs(spread * 6.0f - std::round(spread * 6.0f));
                if (line < 0.03f + 0.02f * t) c = mix(c, glow, 0.10f);
            }
            // Full brightness in the middle column, 0.65 at the sides.
            const float vignette = 1.0f - 0.35f * u * u;
            put(img, x, y, mul(c, vignette));
        }
    }
    return img;
}

}  // namespace

// Works from skin 0 of the kind, not from the skin chosen in the view, and takes no panel state,
// so make_pictures can call it on the worker.
platform::RgbaImage builtin_studio_picture(StudioKind kind, StudioPicture which) {
    // Both Zororu kinds share Zororu's pictures, as they share its picture files.
    const StudioSkin& skin = studio_skin(kind == StudioKind::ZororuExo ? StudioKind::Zororu : kind, 0);
    return which == StudioPicture::Faceplate ? faceplate(skin) : background(skin);
}

}  // namespace lyrabox::ui
