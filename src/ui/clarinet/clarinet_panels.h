// The clarinet's Keywork-page panels under the instrument: the breath heading, the breath row
// (blow button, air-pressure meter, threshold, register key, master level), the tone row (nasal
// formant, reed stiffness, attack chatter) and the register triggers.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "sequencer/command_sink.h"
#include "ui/clarinet/clarinet_editor_state.h"
#include "ui/paint/shapes.h"
#include "ui/winds/register_triggers.h"
#include "ui/winds/wind_editor_host.h"

namespace lyrabox::ui::clarinet {

// ---- The register-trigger table. ----
extern const std::array<winds::TriggerGroup, 4> kClarinetTriggerGroups;

// ---- Logic of the controls, one step each. ----
// One frame of the blow button: held, it blows at full breath (sent every held frame); the frame
// it is let go, the engine's breath goes off, the rest the editor then shows.
void clarinet_blow_step(ClarinetEditorState& s, bool held, CommandSink& sink);
// The meter's colour: red-orange above 0.9, green above the threshold, else amber.
Rgba clarinet_meter_colour(float pressure, float threshold);
// The meter bar in `bar` (160 x 16): background, level, outline.
ShapeList clarinet_meter_shapes(Rect2 bar, float pressure, float threshold);
// The register-key latch: flips, opens or closes the engine's register key with it.
void toggle_clarinet_register(ClarinetEditorState& s, CommandSink& sink);
// The latch's label shows what the engine plays.
std::string clarinet_register_label(const ClarinetEditorState& s);
// The captions under the tone sliders.
std::string_view nasal_character(float nasal_formant);   // "Vocal / Turkish" above 6 dB, else "Neutral"
std::string_view reed_character(float reed_stiffness);   // soft below 0.8, hard above 1.3
// One frame of the register triggers with the trigger held in it (none when no trigger is held).
void clarinet_trigger_step(ClarinetEditorState& s, const std::optional<winds::HeldTrigger>& held, CommandSink& sink);
// " All Off": every clarinet voice stops; the trigger slot is empty.
void clarinet_triggers_all_off(ClarinetEditorState& s, CommandSink& sink);

// ---- The rows. ----
void clarinet_breath_heading();
void clarinet_breath_row(ClarinetEditorState& s, CommandSink& sink, const winds::WindEditorHost& host);
void clarinet_tone_row(ClarinetEditorState& s, CommandSink& sink);
void clarinet_register_triggers(ClarinetEditorState& s, CommandSink& sink);

}  // namespace lyrabox::ui::clarinet
