// The flute's Device-tab panels under the instrument: the breath heading, the breath row (blow
// button, air-pressure meter, jet geometry, overblow, flutter tongue, wind blast, master level),
// the acoustic physics row (embouchure resonance, attack chiff) and the register triggers.
#pragma once

#include <optional>
#include <span>

#include "sequencer/command_sink.h"
#include "ui/flute/flute_editor_state.h"
#include "ui/paint/shapes.h"
#include "ui/winds/register_triggers.h"
#include "ui/winds/wind_editor_host.h"

namespace lyrabox::ui::flute {

// ---- The register-trigger table. ----
extern const std::array<winds::TriggerGroup, 3> kFluteTriggerGroups;

// ---- Logic of the controls, one step each. ----
// One frame of the blow button: held, it blows at full pressure (sent every held frame); the
// frame it is let go, the engine goes back to the rest pressure the editor shows.
void flute_blow_step(FluteEditorState& s, bool held, CommandSink& sink);
// The pressure the engine plays: full while blowing, else the rest pressure.
float flute_shown_pressure(const FluteEditorState& s);
Rgba flute_meter_colour(float pressure, bool overblow_toggle);
// The meter bar in `bar` (150 x 16): background, level, outline.
ShapeList flute_meter_shapes(Rect2 bar, float pressure, bool overblow_toggle);
void toggle_flute_overblow(FluteEditorState& s, CommandSink& sink);
void toggle_flute_flutter(FluteEditorState& s, CommandSink& sink);
void flute_wind_blast(FluteEditorState& s, CommandSink& sink);
// One frame of the register triggers with the trigger held in it (none when no trigger is held).
void flute_trigger_step(FluteEditorState& s, const std::optional<winds::HeldTrigger>& held, CommandSink& sink,
                        double now);
// " All Off": every flute voice stops; the trigger slot is empty.
void flute_triggers_all_off(FluteEditorState& s, CommandSink& sink);

// ---- The rows. ----
void flute_breath_heading();
void flute_breath_row(FluteEditorState& s, CommandSink& sink, const winds::WindEditorHost& host);
void flute_physics_row(FluteEditorState& s, CommandSink& sink);
void flute_register_triggers(FluteEditorState& s, CommandSink& sink, const winds::WindEditorHost& host);

}  // namespace lyrabox::ui::flute
