// The generic editor of a studio (one cell per engine parameter: name, value text, slider) and
// the read-only macro bars that sum up three or four key parameters under the 3D view.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/studios/studio_engine.h"
#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/studio/studio_panel_state.h"
#include "ui/studio/studio_tables.h"

namespace lyrabox::ui {

inline constexpr float kMatrixCellHeight = 30.0f;

// The value as its kind shows it: "50%", "1.5 kHz", "250 ms", "+1.0 st", "3.00x", an option name.
std::string param_value_text(const ParamSpec& info, float value);
// max((available - 40) / 2, 260).
float matrix_cell_width(float available);

// One cell's edit: stores the value, marks the preset modified and sends it.
void set_studio_param(StudioState& state, CommandSink& sink, StudioKind kind, std::size_t index, float value);

// The heading, the rows of two cells in their own scroll identity per loaded preset, and the
// "modified" line.
void show_parameter_matrix(StudioState& state, CommandSink& sink, StudioKind kind, const FontLookup& fonts);

struct MacroEntry {
    std::string_view label;
    float value = 0.0f;
};
std::vector<MacroEntry> macro_entries(StudioKind kind, std::span<const float> params);
// The bars in one row from `origin`; returns the row's size.
Point2 macro_bar_shapes(std::span<const MacroEntry> entries, Point2 origin, const StudioSkin& skin, ShapeList& out);
void show_macro_bars(StudioKind kind, const StudioState& state, const StudioSkin& skin, const FontLookup& fonts);

}  // namespace lyrabox::ui
