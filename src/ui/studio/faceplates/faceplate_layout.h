// The layout tables of the thirteen faceplates: every control's caption, kind, place (fractions of
// the faceplate rectangle), size, what it drives, its range, fallback and accent. The interactive
// layer and our own faceplate pictures are both built from these tables, so they always line up.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "project/enums.h"
#include "ui/paint/geometry.h"
#include "ui/studio/studio_tables.h"

namespace lyrabox::ui {

enum class FaceplateControlType : std::uint8_t {
    RangeKnob,     // radius a·w, runs on lo..hi
    PointerKnob,   // radius a·w, 0..1
    Fader,         // a·w wide, b·h of travel, 0..1
    Pad,           // rectangle a·w × b·h
    RoundPad,      // radius a·w
    PushButton,    // rectangle a·w × b·h
    ToggleSwitch,  // size a·w
    PowerSwitch,   // a·w × b·h
    Wheel,         // hit area a·w × b·h; the picture shows the wheel
    Drawbar,       // track a·w × b·h; the bar jumps to the pointer
    PresetKnob,    // radius a·w: chooses a factory preset
    LibraryArea,   // click area a·w × b·h: steps the sample library
    String,        // from fx to b (fractions of the width) at fy; hit band ±6 points, at most
                   // half the strings' pitch
    Peg,           // radius a·w: a knob that always shows 0.5 and edits nothing
};

enum class FaceplateDrives : std::uint8_t {
    Param,    // parameter `index`
    Output,   // the studio's output gain
    Switch,   // faceplate switch `index` (0..3)
    Bypass,   // the studio's bypass flag, shown inverted
    Note,     // plays note `index`
    Nothing,
    ResendGain,   // sends the output gain again
    AllNotesOff,  // silences the studio
    FlashMeter,   // the meter level jumps to 1
    ShowsPadNote, // does nothing; lit while the last pad note equals `index`
};

// An accent: skin colour 3 or 4 of the active skin, or a fixed colour.
struct FaceplateAccent {
    std::uint8_t skin = 0;  // 3, 4, or 0 for `fixed`
    Rgba fixed;
};
inline constexpr FaceplateAccent kSkin3{3, {}};
inline constexpr FaceplateAccent kSkin4{4, {}};
constexpr FaceplateAccent fixed_accent(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {0, rgb(r, g, b)}; }

inline constexpr float kNoFallback = std::numeric_limits<float>::quiet_NaN();
// The distance between two neighbouring strings, a fraction of the faceplate's height, and the
// right edge of the neck they lie on, a fraction of its width.
inline constexpr float kStringPitch = .025f;
inline constexpr float kSazraNeckRight = .705f;

struct FaceplateControl {
    std::string_view caption;
    FaceplateControlType type = FaceplateControlType::RangeKnob;
    float fx = 0.0f, fy = 0.0f;  // centre
    float a = 0.0f, b = 0.0f;    // sizes as the type says
    FaceplateDrives drives = FaceplateDrives::Nothing;
    int index = 0;
    float lo = 0.0f, hi = 1.0f;
    float fallback = kNoFallback;
    FaceplateAccent accent = kSkin3;
    std::string_view off_caption;  // a toggle switch's second label
    bool reversed = false;         // turning up moves the parameter down (a bass knob on a highpass)
};

// The kind's controls in painting order (ZororuExo has Zororu's).
const std::vector<FaceplateControl>& faceplate_layout(StudioKind kind);

Rgba accent_colour(FaceplateAccent a, const StudioSkin& skin);

// Where a control sits on the faceplate rectangle `f`.
inline Point2 control_centre(Rect2 f, const FaceplateControl& c) {
    return {f.x0 + c.fx * f.width(), f.y0 + c.fy * f.height()};
}
inline float control_radius(Rect2 f, const FaceplateControl& c) { return c.a * f.width(); }
// The a·w × b·h rectangle centred on the control.
inline Rect2 control_rect(Rect2 f, const FaceplateControl& c) {
    const Point2 m = control_centre(f, c);
    const float hw = 0.5f * c.a * f.width(), hh = 0.5f * c.b * f.height();
    return {m.x - hw, m.y - hh, m.x + hw, m.y + hh};
}

// The tables of each group of studios.
std::vector<FaceplateControl> fluxa_layout();
std::vector<FaceplateControl> sygnus_layout();
std::vector<FaceplateControl> harmia_layout();
std::vector<FaceplateControl> savor_layout();
std::vector<FaceplateControl> phazor_layout();
std::vector<FaceplateControl> biotox_layout();
std::vector<FaceplateControl> zororu_layout();
std::vector<FaceplateControl> waveloom_layout();
std::vector<FaceplateControl> keyforge_layout();
std::vector<FaceplateControl> slicebox_layout();
std::vector<FaceplateControl> sazra_layout();
std::vector<FaceplateControl> riffer_layout();

// Row builders for the tables.
namespace layout {
inline FaceplateControl knob(std::string_view cap, float fx, float fy, float r, int index, float lo, float hi,
                             float fallback = kNoFallback, FaceplateAccent acc = kSkin3) {
    return {cap, FaceplateControlType::RangeKnob, fx, fy, r, 0, FaceplateDrives::Param, index, lo, hi, fallback, acc, {}, false};
}
inline FaceplateControl out_knob(std::string_view cap, float fx, float fy, float r, FaceplateAccent acc = kSkin3) {
    return {cap, FaceplateControlType::RangeKnob, fx, fy, r, 0, FaceplateDrives::Output, 0, 0.0f, 1.5f, kNoFallback, acc, {}, false};
}
inline FaceplateControl pad(std::string_view cap, float fx, float fy, float w, float h, int note, FaceplateAccent acc) {
    return {cap, FaceplateControlType::Pad, fx, fy, w, h, FaceplateDrives::Note, note, 0, 1, kNoFallback, acc, {}, false};
}
inline FaceplateControl round_pad(std::string_view cap, float fx, float fy, float r, int note, FaceplateAccent acc) {
    return {cap, FaceplateControlType::RoundPad, fx, fy, r, 0, FaceplateDrives::Note, note, 0, 1, kNoFallback, acc, {}, false};
}
inline FaceplateControl button(std::string_view cap, float fx, float fy, float w, float h, FaceplateAccent acc,
                               FaceplateDrives drives = FaceplateDrives::Nothing) {
    return {cap, FaceplateControlType::PushButton, fx, fy, w, h, drives, 0, 0, 1, kNoFallback, acc, {}, false};
}
inline FaceplateControl toggle(std::string_view on, std::string_view off, float fx, float fy, float s, int which,
                               FaceplateAccent acc = kSkin3) {
    return {on, FaceplateControlType::ToggleSwitch, fx, fy, s, 0, FaceplateDrives::Switch, which, 0, 1, kNoFallback, acc, off, false};
}
}  // namespace layout

}  // namespace lyrabox::ui
