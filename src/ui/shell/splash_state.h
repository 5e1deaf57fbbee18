// The start-up splash: how long it stays and how far its progress bar is.
#pragma once

#include <cstdint>
#include <optional>

namespace lyrabox::ui {

struct SplashState {
    std::optional<unsigned> logo_texture;  // GL texture names, empty until loaded
    std::optional<unsigned> icon_texture;
    double start = 0.0;  // monotonic seconds
    float progress = 0.0f;
    float duration = 5.2f;  // seconds
    bool done = false;
};

// 5.2 to just under 8.0 s from the sub-second part of the wall clock (nanoseconds 0..999999999).
float splash_duration(std::uint32_t sub_second_nanos);

// The bar's fill for the elapsed fraction t (fast, slow, slower, then finishing).
float splash_progress(float t);

}  // namespace lyrabox::ui
