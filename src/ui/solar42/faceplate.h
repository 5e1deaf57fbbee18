// The Solar 42 faceplate: its 16:9 rectangle, where every unit, plate, lamp and control sits on
// it (as fractions of its width and height), the silkscreen it carries, and one frame of playing
// it with the pointer: what it paints and what it sends.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/solar42/faceplate_painters.h"
#include "ui/solar42/solar42_editor_state.h"

namespace lyrabox::ui {

inline constexpr float kFaceplateMinWidth = 740.0f;
inline constexpr float kFaceplateMaxWidth = 1240.0f;

// The faceplate's size for an available width: the width held to 740..1240, the height 16:9
// rounded to whole points.
Point2 solar42_faceplate_size(float available_width);

inline constexpr std::array<float, kSolar42Units> kUnitX = {0.106f, 0.185f, 0.264f, 0.344f, 0.423f, 0.502f};
inline constexpr std::array<std::string_view, kSolar42Units> kUnitCaptions = {"V1", "V6", "V2", "V7", "V3", "V8"};
inline constexpr std::array<std::string_view, kSolar42Plates> kPlateNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                                 "F#", "G",  "G#", "A",  "A#", "B"};
inline constexpr std::array<float, 5> kPulserLampX = {0.653f, 0.683f, 0.713f, 0.743f, 0.773f};

// Where the knobs and switches sit: centre and size as fractions of the faceplate's width.
struct ControlSpot {
    float fx, fy, size;
};
enum class Knob : std::uint8_t { CutoffL, ResonL, CutoffR, ResonR, Pitch, Level, Mix, Lev, Pan, Mute, Fx, Count };
inline constexpr std::array<ControlSpot, std::size_t(Knob::Count)> kKnobSpots = {{
    {0.415f, 0.155f, 0.021f}, {0.47f, 0.155f, 0.021f}, {0.53f, 0.155f, 0.021f}, {0.585f, 0.155f, 0.021f},
    {0.081f, 0.455f, 0.021f}, {0.13f, 0.455f, 1.15f * 0.021f}, {0.178f, 0.455f, 0.021f},
    {0.582f, 0.595f, 0.018f}, {0.635f, 0.595f, 0.018f}, {0.688f, 0.595f, 0.018f}, {0.741f, 0.595f, 0.018f},
}};
inline constexpr std::array<ControlSpot, 3> kSwitchSpots = {{{0.081f, 0.312f, 0.015f}, {0.13f, 0.312f, 0.015f},
                                                             {0.178f, 0.312f, 0.015f}}};
inline constexpr std::array<ControlSpot, 2> kModeSwitchSpots = {{{0.468f, 0.37f, 0.016f}, {0.596f, 0.37f, 0.016f}}};
inline constexpr float kModeSwitchHeight = 0.088f;  // of the faceplate's height

// Where things are on a faceplate drawn over `rect`.
struct FaceplateLayout {
    Rect2 rect;

    float w() const { return rect.width(); }
    float h() const { return rect.height(); }
    Point2 at(float fx, float fy) const { return {rect.x0 + fx * w(), rect.y0 + fy * h()}; }

    Rect2 hold(int unit) const;
    Point2 pad_centre(int unit) const { return at(kUnitX[std::size_t(unit)], 0.608f); }
    Rect2 pad(int unit) const;
    Rect2 plate(int plate) const;
    Point2 joystick() const { return at(0.875f, 0.355f); }
    float joystick_radius() const { return 0.046f * w(); }
    Point2 lamp(int k) const { return at(kPulserLampX[std::size_t(k)], 0.382f); }
    float lamp_radius() const { return 0.007f * w(); }
    Rect2 display() const;
    Point2 display_lamp() const;
    Point2 spot(const ControlSpot& s) const { return at(s.fx, s.fy); }
    Point2 knob(Knob k) const { return spot(kKnobSpots[std::size_t(k)]); }
    float knob_radius(Knob k) const { return kKnobSpots[std::size_t(k)].size * w(); }
};

// The CUTOFF knobs turn 0..1 onto 120..12000 Hz along a logarithmic scale.
float cutoff_knob_position(float hz);
float cutoff_of_knob_position(float t);

// What one frame of the faceplate is lent besides the editor state.
struct FaceplateEnv {
    bool playing = false;           // the loop plays or the transport runs
    void* photo = nullptr;          // the faceplate picture, drawn when the state shows it
    PainterFonts fonts;
};

struct FaceplateOutcome {
    bool toggle_preview = false;  // the display was clicked while nothing played
    PainterHover hover;           // the control under the pointer
};

// One frame of the faceplate: paints it into `out`, reads the pointer, edits the state and sends
// what changed, in the order units, plates, joystick, display, switches, knobs.
FaceplateOutcome run_solar42_faceplate(Solar42EditorState& editor, const FaceplateLayout& layout,
                                       const PanelPointer& in, const FaceplateEnv& env, CommandSink& sink,
                                       ShapeList& out);

// The pads and plates are left alone this frame (another page is shown): pointer-held gates
// and plates end, once.
void release_solar42_pointer(Solar42EditorState& editor, CommandSink& sink);

// The panel's printed legends and section frames, as fractions of the faceplate; the painted
// panel and our faceplate picture both print them.
struct PanelLegend {
    std::string_view text;
    float fx, fy;  // centre
    float size;    // text height as a fraction of the faceplate's height
    bool bold;
    Rgba colour;
};
struct PanelFrame {
    float fx0, fy0, fx1, fy1;
    Rgba colour;
};
const std::vector<PanelLegend>& solar42_panel_legends();
const std::vector<PanelFrame>& solar42_panel_frames();
const std::vector<Point2>& solar42_panel_jacks();  // output sockets, centres

}  // namespace lyrabox::ui
