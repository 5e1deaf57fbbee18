#include "ui/studio/faceplates/faceplate_binding.h"

#include <algorithm>
#include <cmath>


namespace lyrabox::ui {
namespace {

bool near(float a, float b) { return std::abs(a - b) <= 1e-5f * std::max(1.0f, std::max(std::abs(a), std::abs(b))); }

}  // namespace

bool control_is_direct(const ParamSpec& spec, float lo, float hi) { return near(lo, spec.min) && near(hi, spec.max); }

bool control_is_logarithmic(const ParamSpec& spec, float lo, float hi) {
    return !control_is_direct(spec, lo, hi) && spec.kind == ParamKind::Frequency && spec.min > 0.0f &&
           spec.max > spec.min;
}

float control_to_param(const ParamSpec& spec, float pos, float lo, float hi) {
    if (control_is_direct(spec, lo, hi) || !(hi > lo)) return pos;
    const float t = std::clamp((pos - lo) / (hi - lo), 0.0f, 1.0f);
    if (control_is_logarithmic(spec, lo, hi)) {
        // Exact at both ends, whatever the rounding of the power.
        if (t <= 0.0f) return spec.min;
        if (t >= 1.0f) return spec.max;
        return std::clamp(spec.min * std::pow(spec.max / spec.min, t), spec.min, spec.max);
    }
    return std::clamp(spec.min + t * (spec.max - spec.min), std::min(spec.min, spec.max), std::max(spec.min, spec.max));
}

float param_to_control(const ParamSpec& spec, float value, float lo, float hi) {
    if (control_is_direct(spec, lo, hi) || !(spec.max > spec.min)) return value;
    const float v = std::clamp(value, spec.min, spec.max);
    float t;
    if (control_is_logarithmic(spec, lo, hi)) t = std::log(v / spec.min) / std::log(spec.max / spec.min);
    else t = (v - spec.min) / (spec.max - spec.min);
    return lo + std::clamp(t, 0.0f, 1.0f) * (hi - lo);
}

}  // namespace lyrabox::ui
