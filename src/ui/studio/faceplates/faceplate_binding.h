// How a faceplate control's travel reaches its parameter. A control whose range is the
// parameter's own edits it directly; one whose range differs (a 0..1 fader on a cutoff in hertz, a
// resonance knob on 0..0.98 for a resonance of 0.4..12) maps its travel onto the parameter's
// whole range: logarithmically for a frequency, linearly otherwise. So every position a control
// can take is a value the engine accepts, and its two ends are the parameter's two ends.
#pragma once

#include "audio/studios/studio_engine.h"

namespace lyrabox::ui {

// The travel lo..hi is the parameter's range (nothing to map).
bool control_is_direct(const ParamSpec& info, float lo, float hi);
// The travel maps onto the parameter's range logarithmically.
bool control_is_logarithmic(const ParamSpec& info, float lo, float hi);

// The parameter value at control position `pos` on lo..hi.
float control_to_param(const ParamSpec& info, float pos, float lo, float hi);
// The control position that shows parameter value `value`.
float param_to_control(const ParamSpec& info, float value, float lo, float hi);

}  // namespace lyrabox::ui
