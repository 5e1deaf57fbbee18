// How each darbuka stroke and drum family looks and reads: letters, names, ring colours, the
// shake a stroke gives the head, where a hotkey stroke lands on the head, and the texts and
// materials of the four drum families.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "project/enums.h"
#include "ui/paint/geometry.h"

namespace lyrabox::ui {

inline constexpr std::uint8_t kNoStroke = 255;
inline constexpr int kStrokeCount = 5;

struct StrokeStyle {
    std::string_view letter;  // "D"
    std::string_view name;    // "Doum (Center Bass)"
    Rgba colour;              // ring, grid and pad colour
    float max_radius;         // a ring of this stroke ends at this radius
    float shake;              // head shake amplitude, points
    Point2 key_offset;        // from the head centre: where a hotkey stroke lands
};

inline constexpr std::array<StrokeStyle, kStrokeCount> kStrokeStyles = {{
    {"D", "Doum (Center Bass)", {240, 80, 60, 255}, 95.0f, 8.0f, {0.0f, 0.0f}},
    {"T", "Tek (Right Rim)", {60, 190, 240, 255}, 55.0f, 3.5f, {99.36f, 0.0f}},
    {"K", "Ka (Left Rim)", {140, 110, 230, 255}, 55.0f, 3.5f, {-99.36f, 0.0f}},
    {"S", "Slap / Pa (Muffled)", {240, 180, 50, 255}, 75.0f, 6.0f, {0.0f, 15.0f}},
    {"R", "Roll / Snap (Kafa)", {80, 220, 140, 255}, 55.0f, 3.5f, {0.0f, -30.0f}},
}};

// The style of a stroke index; indices past Roll read as Roll.
inline const StrokeStyle& stroke_style(std::uint8_t stroke) {
    return kStrokeStyles[stroke < kStrokeCount ? stroke : kStrokeCount - 1];
}
inline const StrokeStyle& stroke_style(DarbukaStroke s) { return stroke_style(static_cast<std::uint8_t>(s)); }

inline constexpr int kFamilyCount = 4;

// Drawing material of a drum family.
struct FamilyMaterial {
    Rgba base;
    Rgba highlight;
    float shininess;
    float highlight_weight;
    Rgba foot_ring;
    float rim_width;
    Rgba rim;
    int lugs;
    Rgba lug;
    Rgba head_fill;
    Rgba head_inner;
};

struct FamilyStyle {
    std::string_view name;         // shown in the drum family box
    std::string_view description;  // shown under the header
    FamilyMaterial material;
};

inline constexpr std::array<FamilyStyle, kFamilyCount> kFamilyStyles = {{
    {"Egyptian Cast Aluminum",
     "Solid cast aluminum (4-6kg), thick rounded collar rim, Mylar head. Explosive dry punch, rapid Doum decay, "
     "crisp focused Tek.",
     {{78, 88, 102, 255}, {245, 250, 255, 255}, 26.0f, 1.0f - 0.22f, {180, 195, 210, 255}, 6.0f,
      {195, 210, 225, 255}, 6, {225, 235, 245, 255}, {215, 225, 235, 255}, {245, 248, 252, 255}}},
    {"Turkish Hammered Copper",
     "Thin hand-hammered copper/brass (<2kg), sharp flat flush rim. Highly resonant open Doum, piercing "
     "high-frequency split-finger Tek.",
     {{185, 85, 42, 255}, {255, 210, 120, 255}, 16.0f, 1.0f - 0.35f, {220, 140, 80, 255}, 3.0f,
      {230, 155, 90, 255}, 8, {250, 215, 125, 255}, {225, 215, 195, 255}, {252, 248, 238, 255}}},
    {"Clay & Ceramic (Fish Skin)",
     "Hand-thrown ceramic with glued natural fish/goat skin. Warm earthy sub-bass Doum, organic acoustic snaps, "
     "heat-lamp tunable.",
     {{150, 78, 50, 255}, {240, 180, 140, 255}, 6.0f, 1.0f - 0.55f, {160, 85, 55, 255}, 4.5f,
      {175, 95, 65, 255}, 0, {0, 0, 0, 255}, {195, 172, 138, 255}, {235, 218, 185, 255}}},
    {"Vintage Arabian Brass",
     "Hand-spun heavy engraved brass/copper, semi-rounded rim. Darker tone with warm vintage folk acoustic ring.",
     {{165, 135, 58, 255}, {255, 238, 150, 255}, 18.0f, 1.0f - 0.28f, {215, 185, 95, 255}, 5.0f,
      {225, 195, 105, 255}, 0, {0, 0, 0, 255}, {210, 195, 160, 255}, {248, 238, 212, 255}}},
}};

inline const FamilyStyle& family_style(DarbukaType t) {
    const auto i = static_cast<std::size_t>(t);
    return kFamilyStyles[i < kFamilyStyles.size() ? i : 0];
}

}  // namespace lyrabox::ui
