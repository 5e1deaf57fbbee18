// The "Physical & Acoustic Matrix" page: the selectors of family member, key system and style,
// each sent to the engine on click, with the member's dimensions, the system's description and a
// chart of the closed pipe's harmonic spectrum.
#pragma once

#include <cstdint>
#include <string>

#include "sequencer/command_sink.h"
#include "ui/clarinet/clarinet_editor_state.h"
#include "ui/paint/shapes.h"

namespace lyrabox::ui::clarinet {

// ---- What a click on a selector does (each click, the selected entry's too). ----
// Sets the member, sends it and says "Switched to <name>" for 2.5 seconds.
void select_clarinet_family(ClarinetEditorState& s, std::uint8_t index, CommandSink& sink);
void select_clarinet_key_system(ClarinetEditorState& s, std::uint8_t index, CommandSink& sink);
// Sets the style and loads its three tone values; sends the style, then the three values.
void select_clarinet_style(ClarinetEditorState& s, std::uint8_t index, CommandSink& sink);

// The family section's heading, counting the members it lists.
std::string clarinet_family_heading();

// The spectrum chart in `area` (70 points high): bars tagged "harmonic:<n>", labels
// "harmonic_label:<n>".
ShapeList clarinet_spectrum_shapes(Rect2 area);

// The page body.
void clarinet_matrix_page(ClarinetEditorState& s, CommandSink& sink, const FontLookup& fonts);

}  // namespace lyrabox::ui::clarinet
