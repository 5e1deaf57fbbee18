// The factory presets of a studio: loading one into the GUI copy and the engine, and the list
// of the workspace's Presets section.
#pragma once

#include <string>
#include <vector>

#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/studio/studio_panel_state.h"

namespace lyrabox::ui {

// The names and categories of the kind's presets, in table order.
struct PresetLists {
    std::vector<std::string> names;
    std::vector<std::string> categories;
    std::size_t count() const { return std::min(names.size(), categories.size()); }
};
PresetLists preset_lists(StudioKind kind);

// Loads the preset that `state.preset_index` names: the values replace `params`, each is sent,
// then the preset load. An index that names no preset (the modified mark included) does nothing.
void load_studio_preset(CommandSink& sink, StudioKind kind, StudioState& state);

// Where a category heading goes: before row i when its category differs from row i - 1's
// (the text before the first row counts as empty).
bool category_starts(const PresetLists& lists, std::size_t i);

// The Presets section: the heading and one selectable row per preset under category headings.
void show_preset_section(const PresetLists& lists, Rgba accent, StudioState& state, CommandSink& sink, StudioKind kind,
                         const FontLookup& fonts);

}  // namespace lyrabox::ui
