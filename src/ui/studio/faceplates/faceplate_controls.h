// The controls painted over a studio's faceplate picture: two knobs, a fader, two kinds of pad, a
// push button, a toggle switch, a power switch, a needle meter and a centred text. Each one reads
// the pointer from the frame's input snapshot, decides afresh every frame whether it is hovered
// and what the user did (there is no drag capture: a drag ends when the pointer leaves the
// control), edits the value it is lent and paints itself into a shape list. Only the pads send
// commands themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/studio/studio_panel_state.h"

struct ImFont;

namespace lyrabox::ui {

// ImGui reports the wheel in notches; the controls count scroll in points, 50 to a notch.
inline constexpr float kScrollPointsPerNotch = 50.0f;
inline constexpr std::uint8_t kFaceplatePadVelocity = 115;

// The pointer over the faceplate this frame.
struct FaceplateInput {
    std::optional<Point2> pointer;  // the latest pointer position
    Point2 delta;                   // pointer movement since the previous frame, while held
    bool held = false;              // the primary button is down this frame
    bool clicked = false;           // this frame released the primary button without a drag
    float scroll = 0.0f;            // points; positive when the wheel turns away from the user
    bool layer_hovered = false;     // the faceplate is under the pointer, no other window over it
    Rect2 clip{-1e9f, -1e9f, 1e9f, 1e9f};
};

enum class FaceplateCursor : std::uint8_t { Arrow, ResizeVertical, Hand };

// The painter of one faceplate frame: input in, shapes and the wanted cursor out.
struct FaceplatePainter {
    const FaceplateInput& in;
    ShapeList& out;
    ImFont* mono = nullptr;  // the monospace face; null: the text font stands in
    double now = 0.0;        // monotonic seconds
    FaceplateCursor cursor = FaceplateCursor::Arrow;
    bool wheel_wanted = false;  // a wheel-turned control is under the pointer

    // The pointer lies in `box` clipped to the painter's clip, on the faceplate's own layer.
    bool hovered(Rect2 box) const;
    Shape& mono_text(Point2 top_left, std::string_view s, Rgba c, float px, std::string_view tag = {});
    Shape& centred_mono(Point2 centre, std::string_view s, Rgba c, float px, std::string_view tag = {});
};

// The accent's colour at alpha `a`.
constexpr Rgba at_alpha(Rgba c, std::uint8_t a) { return {c.r, c.g, c.b, a}; }

// The knob angle of fraction t: 270 degrees from lower left (0) clockwise over the top to lower right (1).
float knob_angle(float t);
// The range knob's value text: two decimals when max <= 2, one when max <= 10, else none.
std::string knob_value_text(float value, float max);

// The boxes the controls answer the pointer in, before the painter's clip.
Rect2 knob_hit_box(Point2 c, float r);                    // both knobs and the round pad
Rect2 fader_hit_box(Point2 c, float w, float h);
Rect2 toggle_switch_hit_box(Point2 c, float s);
Rect2 power_switch_hit_box(Point2 c, float w, float h);

// `value_text` replaces the value in the tooltip (the parameter's own reading).
bool paint_range_knob(FaceplatePainter& p, Point2 c, float r, float& value, float min, float max,
                      std::string_view label, Rgba accent, std::string_view value_text = {});
bool paint_pointer_knob(FaceplatePainter& p, Point2 c, float r, float& value, std::string_view label, Rgba accent,
                        std::string_view value_text = {});
bool paint_fader(FaceplatePainter& p, Point2 c, float w, float h, float& value, std::string_view label, Rgba accent,
                 std::string_view value_text = {});

// What a pad plays into: the studio's note slot and the engine.
struct PadTarget {
    StudioState& state;
    CommandSink& sink;
    StudioKind kind;
    std::optional<Point2> pointer;  // the pointer snapshot of the faceplate frame
    bool held = false;              // the primary button at the start of the faceplate frame
    bool released_now = false;      // this frame's release step ended the faceplate's note
};
// Pressing sounds the note at once; sliding onto another pad ends the old note first; pressing
// the sounding pad again changes nothing. The release is the faceplate's (faceplate_pad_release).
void paint_pad_button(FaceplatePainter& p, Rect2 r, std::string_view label, std::uint8_t note, Rgba accent,
                      PadTarget& target);
void paint_round_pad(FaceplatePainter& p, Point2 c, float r, std::string_view label, std::uint8_t note, Rgba accent,
                     PadTarget& target);
// Starts `note` in the faceplate's slot (ending the slot's other note first), unless it sounds already.
// Returns whether it started.
bool faceplate_trigger(PadTarget& target, std::uint8_t note, Point2 ripple_centre, Rgba colour, float ripple_end,
                       double now);
// Once a frame before any control: with the button up, the note a faceplate control started ends.
// Returns whether it ended one.
bool faceplate_pad_release(StudioState& state, CommandSink& sink, StudioKind kind, bool held);

bool paint_push_button(FaceplatePainter& p, Rect2 r, std::string_view label, Rgba accent);
bool paint_toggle_switch(FaceplatePainter& p, Point2 c, float s, bool& state, std::string_view on_label,
                         std::string_view off_label, Rgba accent);
bool paint_power_switch(FaceplatePainter& p, Point2 c, float w, float h, bool& state, Rgba accent);
void paint_vu_meter(FaceplatePainter& p, Point2 c, float w, float h, float level, Rgba backlight);
// Text centred on `c`; returns its rectangle.
Rect2 paint_centered_text(FaceplatePainter& p, Point2 c, std::string_view text, float px, bool mono, Rgba colour,
                          std::string_view tag = {});

}  // namespace lyrabox::ui
