// The darbuka's sound-shaping panels: the dynamics console with its snap preset, the master
// channel (level, setting meter, punch), the anti-machine-gun humaniser and the per-stroke
// envelopes with their preview. They edit the editor's copy of the sound settings and raise
// `changed` when they did; the window hands the settings on.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "project/darbuka_settings.h"
#include "sequencer/command_sink.h"
#include "ui/darbuka/darbuka_editor_state.h"
#include "ui/paint/shapes.h"

namespace lyrabox::ui {

std::string format_percent(float v);         // "25%" of 0.25
std::string format_signed_percent(float v);  // "±5.0%"
std::string format_decibels(float v);        // "0.0 dB (100%)", "-∞ dB" below 0.001

// The "Authentic Snap Preset": the darbuka's start settings.
DarbukaAudioSettings authentic_snap_settings();

StrokeEnvelope& stroke_envelope(DarbukaAudioSettings& s, DarbukaStroke stroke);

// The meter shows the level setting: segment i (0..9) is lit from gain x 0.5 >= (i + 0.5) / 10.
bool vu_segment_lit(float master_gain, int segment);
Rgba vu_segment_colour(float master_gain, int segment);

// Corner points of the envelope curve in the preview strip `r`: start, attack peak, decay end,
// sustain end, release end.
std::array<Point2, 5> envelope_preview_points(Rect2 r, const StrokeEnvelope& e);
void paint_envelope_preview(Rect2 r, const StrokeEnvelope& e, Rgba colour, ShapeList& out);
void paint_vu_meter(Point2 at, float master_gain, ShapeList& out);

std::string_view envelope_guidance(DarbukaStroke stroke);

// Panels, each drawn within `width` points from the current cursor.
void show_dynamics_console(DarbukaAudioSettings& settings, bool& changed, const FontLookup& fonts);
void show_master_channel_panel(float& master_gain, float& punch_comp, bool& changed, float width,
                               const FontLookup& fonts);
void show_anti_machine_gun_panel(AntiMachineGunConfig& config, bool& changed, float width, const FontLookup& fonts);
void show_envelope_panel(DarbukaEditorState& editor, CommandSink& sink, bool& changed, float width, double now,
                         const FontLookup& fonts);

}  // namespace lyrabox::ui
