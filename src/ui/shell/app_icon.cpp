#include "ui/shell/app_icon.h"

#include <algorithm>
#include <cmath>

namespace lyrabox::ui {

// A rounded dark tile with a cyan waveform over three piano keys.
platform::RgbaImage app_icon_image() {
    constexpr int N = 32;
    platform::RgbaImage img;
    img.width = img.height = N;
    img.pixels.assign(std::size_t(N) * N * 4, 0);
    auto put = [&](int x, int y, int r, int g, int b, int a) {
        if (x < 0 || y < 0 || x >= N || y >= N) return;
        std::uint8_t* p = &img.pixels[(std::size_t(y) * N + std::size_t(x)) * 4];
        p[0] = std::uint8_t(r);
        p[1] = std::uint8_t(g);
        p[2] = std::uint8_t(b);
        p[3] = std::uint8_t(a);
    };
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // Rounded square of radius 6.
            const float cx = std::clamp(float(x) + 0.5f, 6.0f, 26.0f), cy = std::clamp(float(y) + 0.5f, 6.0f, 26.0f);
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            if (d > 6.0f) continue;
            const int shade = 18 + (y * 14) / N;
            put(x, y, shade, shade + 4, shade + 12, 255);
        }
    }
    // Three white keys with two black keys at the bottom.
    for (int k = 0; k < 3; ++k)
        for (int y = 20; y < 28; ++y)
            for (int x = 6 + k * 7; x < 12 + k * 7; ++x) put(x, y, 225, 230, 240, 255);
    for (int k = 0; k < 2; ++k)
        for (int y = 20; y < 25; ++y)
            for (int x = 11 + k * 7; x < 14 + k * 7; ++x) put(x, y, 20, 24, 32, 255);
    // One cycle and a half of a sine above them.
    for (int x = 4; x < 28; ++x) {
        const float y = 11.0f - 6.0f * std::sin(float(x - 4) / 24.0f * 3.14159265f * 3.0f);
        put(x, int(y), 0, 220, 255, 255);
        put(x, int(y) + 1, 0, 160, 210, 200);
    }
    return img;
}

}  // namespace lyrabox::ui
