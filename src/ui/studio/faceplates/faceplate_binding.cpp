/*
 * Converts between a control's travel and its parameter's value. Both directions choose alike,
 * logarithmic first, then pass-through, then linear, so a value shown by one converts back through
 * the other.
 */
#include "ui/studio/faceplates/faceplate_binding.h"

#include <algorithm>
#include <cmath>

namespace lyrabox::ui {
namespace {

// The tolerance grows with magnitudes above 1, e.g. 0.2 at 20000, and stays 1e-5 below that.
bool near(float a, float b) { return std::abs(a - b) <= 1e-5f * std::max(1.0f, std::max(std::abs(a), std::abs(b))); }

}  // namespace

bool control_is_direct(const ParamSpec& info, float lo, float hi) { return near(lo, info.min) && near(hi, info.max); }

bool control_is_logarithmic(const ParamSpec& info, float lo, float hi) {
    return hi > lo && info.kind == ParamKind::Frequency && info.min > 0.0f && info.max > info.min;
}

float control_to_param(const ParamSpec& info, float pos, float lo, float hi) {
    const bool log = control_is_logarithmic(info, lo, hi);
    // Equal ranges still go through the logarithm for a frequency. An empty or backward travel
    // returns pos, which avoids dividing by zero.
    if ((!log && control_is_direct(info, lo, hi)) || !(hi > lo)) return pos;
    const float t = std::clamp((pos - lo) / (hi - lo), 0.0f, 1.0f);
    if (log) {
        // Exact at both ends, whatever the rounding of the power.
        if (t <= 0.0f) return info.min;
        if (t >= 1.0f) return info.max;
        // For 20..20000, half travel gives 20 * sqrt(1000), about 632.
        return std::clamp(info.min * std::pow(info.max / info.min, t), info.min, info.max);
    }
    return std::clamp(info.min + t * (info.max - info.min), std::min(info.min, info.max), std::max(info.min, info.max));
}

float param_to_control(const ParamSpec& info, float value, float lo, float hi) {
    const bool log = control_is_logarithmic(info, lo, hi);
    if ((!log && control_is_direct(info, lo, hi)) || !(info.max > info.min)) return value;
    // In the logarithmic case this also keeps v above zero for the log.
    const float v = std::clamp(value, info.min, info.max);
    float t;
    if (log) t = std::log(v / info.min) / std::log(info.max / info.min);
    else t = (v - info.min) / (info.max - info.min);
    return lo + std::clamp(t, 0.0f, 1.0f) * (hi - lo);
}

}  // namespace lyrabox::ui
