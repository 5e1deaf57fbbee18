/*
 * Computes the logo pixel by pixel from distances to simple shapes, and chooses the image the
 * splash shows. For each pixel the shapes are laid over one Px from back to front: smooth_edge
 * turns a distance into coverage, and over blends the colour in. splash_picture tries image files
 * first, then falls back to the drawn logo or the application icon.
 */
#include "ui/shell/splash_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "ui/shell/app_icon.h"

namespace lyrabox::ui {
namespace {

// `distance` is negative inside a shape. Coverage falls linearly across the edge: 1 at -width/2,
// 0.5 on it, 0.25 at +width/4, 0 from +width/2.
float smooth_edge(float distance, float width) { return std::clamp(0.5f - distance / width, 0.0f, 1.0f); }

// Colours run 0..255 but alpha 0..1, so only alpha is scaled when the bytes are written.
struct Px {
    float r = 0, g = 0, b = 0, a = 0;
};

// Paints `c` with coverage `k` over `dst` (straight alpha).
void over(Px& dst, float r, float g, float b, float k) {
    const float a = k + dst.a * (1.0f - k);
    if (a <= 0.0f) return;
    dst.r = (r * k + dst.r * dst.a * (1.0f - k)) / a;
    dst.g = (g * k + dst.g * dst.a * (1.0f - k)) / a;
    dst.b = (b * k + dst.b * dst.a * (1.0f - k)) / a;
    dst.a = a;
}

}  // namespace

// A dark disc with a cyan-to-blue ring broken into a "Q" by a tail, and a sine wave across it.
platform::RgbaImage splash_logo_image() {
    constexpr int N = 256;
    constexpr float pi = std::numbers::pi_v<float>;
    platform::RgbaImage img;
    img.width = img.height = N;
    img.pixels.resize(std::size_t(N) * N * 4);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // Samples pixel centres in -1..1, v growing downwards: x = 0 gives -0.996. `px` is one
            // pixel in these units, so edges soften over one pixel.
            const float u = (float(x) + 0.5f) / N * 2.0f - 1.0f, v = (float(y) + 0.5f) / N * 2.0f - 1.0f;
            const float r = std::hypot(u, v), px = 2.0f / N;
            Px p;
            // Plate.
            over(p, 14, 18 + 10 * (1 - v), 28 + 16 * (1 - v), smooth_edge(r - 0.96f, px));
            // Ring, its colour turning with the angle.
            const float ang = std::atan2(v, u), mix = 0.5f + 0.5f * std::sin(ang);
            over(p, 0, 200 + 40 * mix, 255 - 60 * mix, smooth_edge(std::fabs(r - 0.70f) - 0.07f, px));
            // Tail of the Q, towards the lower right.
            {
                const float tx = 0.45f, ty = 0.45f, ex = 0.86f, ey = 0.86f;
                const float dx = ex - tx, dy = ey - ty;
                // Position of the nearest point along the tail, clamped to its ends, which makes
                // both ends round.
                const float h = std::clamp(((u - tx) * dx + (v - ty) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
                const float d = std::hypot(u - tx - h * dx, v - ty - h * dy);
                over(p, 0, 230, 255, smooth_edge(d - 0.065f, px));
            }
            // Wave inside the ring.
            if (std::fabs(u) < 0.5f) {
                // The cosine is 0 at u = -0.5 and 0.5, so the wave ends at mid height where it is
                // cut off.
                const float wave = -0.22f * std::sin(u / 0.5f * pi * 1.5f) * std::cos(u / 0.5f * pi * 0.5f);
                over(p, 190, 245, 255, smooth_edge(std::fabs(v - wave) - 0.03f, px));
            }
            std::uint8_t* o = &img.pixels[(std::size_t(y) * N + std::size_t(x)) * 4];
            o[0] = std::uint8_t(std::clamp(p.r, 0.0f, 255.0f));
            o[1] = std::uint8_t(std::clamp(p.g, 0.0f, 255.0f));
            o[2] = std::uint8_t(std::clamp(p.b, 0.0f, 255.0f));
            o[3] = std::uint8_t(std::clamp(p.a * 255.0f, 0.0f, 255.0f));
        }
    }
    return img;
}

platform::RgbaImage splash_picture(std::string_view name, const std::filesystem::path& assets) {
    for (const char* ext : {".png", ".jpg"}) {
        const std::filesystem::path file = assets / (std::string(name) + ext);
        // With an error code a missing file does not throw; a file that fails to load lets the
        // next extension try.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        if (auto img = platform::load_image_file(file.string())) return std::move(*img);
    }
    if (name == "splash_logo") {
        // Drawn once, on the first request; callers get a copy.
        static const platform::RgbaImage logo = splash_logo_image();
        return logo;
    }
    return app_icon_image();
}

}  // namespace lyrabox::ui
