// What the studio workspace knows of each studio besides its engine: the chassis colour schemes,
// the accent colour, subtitle, icon and picture name, the starting gain, the demo pattern and the
// bank of performance pads. ZororuExo has entries of its own but reads Zororu's engine tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/studios/studio_engine.h"
#include "project/enums.h"
#include "project/patterns.h"
#include "ui/mesh3d/studio_skins.h"
#include "ui/paint/geometry.h"

namespace lyrabox::ui {

// The chassis colour schemes, four per kind (colour 1 the body, 3 the accent, 7 the halo).
using mesh3d::StudioSkin;
using mesh3d::studio_skin;
using mesh3d::studio_skins;

Rgba studio_accent(StudioKind kind);
std::string_view studio_subtitle(StudioKind kind);
// The name the kind's pictures are filed under ("zororu" for both Zororu kinds).
std::string_view studio_picture_base(StudioKind kind);
// Icon-font code point of the title row.
char32_t studio_icon(StudioKind kind);
// The gain a studio starts with and returns to when unmuted.
float studio_default_gain(StudioKind kind);

// The engine tables the panel reads (ZororuExo reads Zororu's).
std::span<const ParamSpec> studio_param_specs(StudioKind kind);
std::span<const StudioPreset> studio_presets(StudioKind kind);
std::size_t studio_preset_count(StudioKind kind);

// The two-bar pattern a studio starts with, ids 1, 2, 3, ... in order.
std::vector<Note> studio_demo_pattern(StudioKind kind);

// One performance pad: what it shows, the one note it plays and its colour.
struct PerformancePad {
    std::string_view label;
    std::string_view second;  // note name or pad number
    std::uint8_t note;
    Rgba colour;
};
std::span<const PerformancePad> performance_pads(StudioKind kind);

// Owned copies of preset `index`'s name and category, two empty texts past the end.
std::pair<std::string, std::string> preset_name_and_category(StudioKind kind, std::size_t index);

}  // namespace lyrabox::ui
