// How a faceplate control's travel reaches its parameter. A frequency or rate (in hertz) follows
// the travel logarithmically, so every octave takes the same turn, on any control. Otherwise a
// control whose range is the parameter's own edits it directly, and one whose range differs (a
// resonance knob on 0..0.98 for a resonance of 0.4..12) maps its travel linearly onto the
// parameter's whole range. So every position a control can take is a value the engine accepts,
// and its two ends are the parameter's two ends.
#pragma once

#include "audio/studios/studio_engine.h"

namespace lyrabox::ui {

// The travel lo..hi is the parameter's range (nothing to map).
bool control_is_direct(const ParamSpec& info, float lo, float hi);
// The travel maps onto the parameter's range logarithmically (a frequency or rate in hertz).
bool control_is_logarithmic(const ParamSpec& info, float lo, float hi);

// The parameter value at control position `pos` on lo..hi.
float control_to_param(const ParamSpec& info, float pos, float lo, float hi);
// The control position that shows parameter value `value`.
float param_to_control(const ParamSpec& info, float value, float lo, float hi);

}  // namespace lyrabox::ui
