// What the layouts' display painters share within one faceplate frame.
#pragma once

#include <cmath>
#include <string_view>

#include "ui/studio/faceplates/faceplate_controls.h"
#include "ui/studio/faceplates/faceplate_layout.h"

namespace lyrabox::ui {

struct FaceplateFrame {
    FaceplatePainter& p;
    Rect2 f;
    StudioKind kind;
    StudioState& st;
    const StudioSkin& skin;
    CommandSink& sink;
    PadTarget& pads;

    float w() const { return f.width(); }
    float h() const { return f.height(); }
    Point2 at(float fx, float fy) const { return {f.x0 + fx * f.width(), f.y0 + fy * f.height()}; }
    Rect2 box(float fx, float fy, float a, float b) const {
        const Point2 c = at(fx, fy);
        return {c.x - 0.5f * a * w(), c.y - 0.5f * b * h(), c.x + 0.5f * a * w(), c.y + 0.5f * b * h()};
    }
    // Parameter `i` as the GUI holds it, or `fallback` when the list is shorter.
    // A parameter as the displays draw it: `fallback` when there is none or it is not finite.
    float param(std::size_t i, float fallback) const {
        return i < st.params.size() && std::isfinite(st.params[i]) ? st.params[i] : fallback;
    }
    float t() const { return st.anim_clock; }
    float m() const { return st.meter_level; }
};

// The displays: drawn before the kind's controls, and the few parts drawn after them.
void fluxa_display(FaceplateFrame& fr);
void sygnus_display(FaceplateFrame& fr);
void harmia_display(FaceplateFrame& fr);
void savor_display(FaceplateFrame& fr);
void phazor_display(FaceplateFrame& fr);
void biotox_display(FaceplateFrame& fr);
void zororu_display(FaceplateFrame& fr);
void waveloom_display(FaceplateFrame& fr);
void keyforge_display(FaceplateFrame& fr);
void keyforge_display_after(FaceplateFrame& fr);
void slicebox_display(FaceplateFrame& fr);
void sazra_display(FaceplateFrame& fr);
void riffer_display(FaceplateFrame& fr);

// Readings the displays show, for tests.
int phazor_lit_segments(float meter_level);
int zororu_readout(const StudioState& state);
std::string_view keyforge_model_name(const StudioState& state);
float riffer_lamp_brightness(float meter_level);

inline float fract(float x) { return x - std::floor(x); }

}  // namespace lyrabox::ui
