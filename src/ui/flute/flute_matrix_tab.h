// The "Physical & Acoustic Matrix" tab: the selectors of flute type, material, key system and
// style, each sent to the engine on click, with the type's dimensions, the material and key
// system notes, and a chart of the flute's harmonic profile.
#pragma once

#include <cstdint>

#include "sequencer/command_sink.h"
#include "ui/flute/flute_editor_state.h"
#include "ui/paint/shapes.h"

namespace lyrabox::ui::flute {

// ---- What a click on a selector does (each click, the selected entry's too). ----
void select_flute_type(FluteEditorState& s, std::uint8_t index, CommandSink& sink);
void select_flute_material(FluteEditorState& s, std::uint8_t index, CommandSink& sink);
void select_flute_key_system(FluteEditorState& s, std::uint8_t index, CommandSink& sink);
void select_flute_style(FluteEditorState& s, std::uint8_t index, CommandSink& sink);

// Bar height of harmonic n (1..10) in an 80-point chart: 56 / n^0.85.
float harmonic_bar_height(int n);
// The chart in `area` (80 points high): bars tagged "harmonic:<n>", labels "<n>f".
ShapeList harmonic_chart_shapes(Rect2 area);

// The tab body.
void flute_matrix_tab(FluteEditorState& s, CommandSink& sink, const FontLookup& fonts);

}  // namespace lyrabox::ui::flute
