// The start-up splash: a light running round the window's edge with its trail, halo, sparkles and
// twinkles, a header with the product name and a close button, and in the middle the rotating
// logo, the title, a subtitle, the percentage, the progress bar and a loading line. Everything is
// a function of the elapsed time and the progress, never of the frame rate.
#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/gui_shell.h"

namespace lyrabox::ui {

// The point at distance `d` along the rectangle's border, walked clockwise from the top-left
// corner (negative distances count back from it).
ImVec2 perimeter_point(ImVec2 top_left, ImVec2 bottom_right, float d);

// Rotation of the logo at `t` seconds: each 2.2 s cycle spins one turn and a little more, swings
// back and rests, adding exactly one turn.
float splash_logo_angle(float t);

// 100 * p rounded half away from zero; values below 0 give 0.
unsigned splash_percent(float progress);

// One segment of the trail behind the head of the light.
struct TrailSegment {
    ImVec2 a, b;
    float width = 0.0f;
    ImU32 colour = 0;  // straight (not premultiplied) alpha
    bool drawn = false;
};
std::array<TrailSegment, 26> splash_trail(ImVec2 top_left, ImVec2 bottom_right, float t);

struct SplashInputs {
    float elapsed = 0.0f;  // seconds since the splash began
    float progress = 0.0f;  // 0..1
    std::optional<ImTextureID> logo;
    std::optional<ImTextureID> icon;
    // The baked font closest to a size; empty or null: the current font, scaled.
    std::function<ImFont*(float)> font;
    // The same for the strong (bold) face; empty or null: the regular one.
    std::function<ImFont*(float)> bold_font;
};

// Draws the splash over the current window's content rectangle. The close button sets
// `frame.close`; the rest of the splash is the window's drag area.
void show_splash(const SplashInputs& in, platform::ShellFrame& frame);

}  // namespace lyrabox::ui
