// The top of a studio workspace: the title row, the preset bar (step, choose, master gain) and
// the section tabs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/studio/studio_panel_state.h"
#include "ui/studio/studio_presets.h"
#include "ui/studio/studio_tables.h"

namespace lyrabox::ui {

// "◀": one preset back; from the modified mark (or any index past the end) the last preset.
// Nothing at preset 0.
void preset_step_back(StudioState& state, CommandSink& sink, StudioKind kind);
// "▶": one preset on, with wrap-around so the modified mark gives preset 0; nothing at the last.
void preset_step_forward(StudioState& state, CommandSink& sink, StudioKind kind);
// The chooser's text "{category} / {name}" (" / " when the index names no preset).
std::string preset_chooser_text(const PresetLists& lists, std::size_t index);

// The section tabs in the order shown, with the `section` value each selects.
struct SectionTab {
    char32_t icon;
    std::string_view label;
    std::uint8_t section;
};
inline constexpr SectionTab kSectionTabs[4] = {
    {0xE432, "3D Device", 0}, {0xE228, "Parameter Matrix", 1}, {0xE9C8, "Note Editor", 3}, {0xE248, "Presets", 2}};

// The band behind the three rows, in the studio's skin, from `top_left` across `width`.
void header_band_shapes(Point2 top_left, float width, float height, Rgba accent, const StudioSkin& skin,
                        ShapeList& out);

void show_studio_title(StudioKind kind, Rgba accent, std::string_view subtitle, const FontLookup& fonts);
void show_preset_bar(StudioState& state, CommandSink& sink, StudioKind kind, const PresetLists& lists, Rgba accent);
void show_preset_list(const PresetLists& lists, Rgba accent, StudioState& state, CommandSink& sink, StudioKind kind);
void show_section_tabs(std::uint8_t& section, Rgba accent);

}  // namespace lyrabox::ui
