// Drops from the picker onto the arrangement: where a dragged pattern, sample or effect lands, the
// ghosts on a lane and on the placeholder row below the lanes, the hint card that follows the
// pointer, and what each drop makes (a clip on a lane, a new track with its clip, an effect pattern
// with its clip and the override window, or the global master effect on a "Master FX" track).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "project/project.h"
#include "ui/paint/shapes.h"
#include "ui/playlist/grid_edits.h"
#include "ui/playlist/playlist_state.h"

namespace lyrabox::ui {

// Where the pointer is during a drag, as the hint card tells it.
enum class DropZone : std::uint8_t { Outside, Lane, Below };

// The id a pattern or sample payload carries; empty for an effect.
std::string payload_id(const PickerDragPayload& payload);
const std::string& payload_name(const PickerDragPayload& payload);
bool is_fx_payload(const PickerDragPayload& payload);
// The kind of a track made for the payload: the pattern's kind, Audio for a sample (Piano for a
// kind byte that names no instrument).
TrackInstrument payload_kind(const PickerDragPayload& payload);
// The effect kind's colour: Beat (100,200,255), Color (255,180,80), Release (255,100,130).
Rgba fx_kind_colour(FxCategory c);

// Length in ticks of the clip a pattern or sample drop makes, never below a bar: a note pattern's
// last note end (7680 without notes), a darbuka pattern's length, 1920 for a pattern found
// nowhere, a sample's duration at the project's tempo (saturating).
std::uint32_t drop_length(const Project& project, const PickerDragPayload& payload);

// ---- Painting ----

// The ghost of an effect on a lane: one bar from `x`, inside the (grown) lane.
void paint_fx_lane_ghost(ShapeList& out, const PickerFxDrag& fx, float x, float lane_top, float lane_height,
                         float zoom);
// The ghost of a pattern or sample on a lane, `length` ticks long from `x`.
void paint_clip_lane_ghost(ShapeList& out, const std::string& name, float x, float lane_top, float lane_height,
                           std::uint32_t length, float zoom);
// Below the lanes: the "+ New {} Lane" box in the header column and the ghost in the lane area of
// the placeholder row from `row_top`, `base` px tall (the first one, where the new track goes).
void paint_new_lane_preview(ShapeList& out, TrackInstrument kind, const std::string& name, float grid_left,
                            float lanes_left, float row_top, float base, float x, std::uint32_t length, float zoom);
// The card at pointer + (14, 14): what is dragged and what a release here does. Given the screen,
// a card that would leave it goes to the pointer's other side.
void paint_hint_card(ShapeList& out, Point2 pointer, const PickerDragPayload& payload, DropZone zone,
                     std::optional<Rect2> screen = std::nullopt);
// The hint card's second line and its colour.
std::pair<std::string, Rgba> hint_state(const PickerDragPayload& payload, DropZone zone);
// The hint card's first line.
std::string hint_title(const PickerDragPayload& payload);

// ---- Drops ----

// A pattern or sample released over a track lane: a clip of `length` ticks at `start` on the
// track, made at once; sets `modified`, saves nothing.
void drop_clip_on_lane(Project& project, std::uint64_t track_id, const PickerDragPayload& payload,
                       std::uint32_t start, std::uint32_t length);

// An effect released below the lanes: a "Master FX" audio track with a one-bar clip of a new
// effect pattern from `start`, and the effect as the project's global master effect; saved. Fills
// the effect-target request of `edits` with the master override.
void drop_master_fx(Project& project, LaneHeight lane_height, const PickerFxDrag& fx, std::uint32_t start,
                    GridEdits& edits, const PlaylistSaver& saver);

// The lane effect drop after the pass: a new effect pattern, its one-bar clip on the track, saved,
// and the override window on it.
void apply_lane_fx_drop(const LaneFxDrop& drop, Project& project, GridEdits& edits, const PlaylistSaver& saver);
// The new-lane drop after the pass: a track of the kind with the lane height's scale and the clip
// on it, saved.
void apply_new_lane_drop(const NewLaneDrop& drop, Project& project, LaneHeight lane_height,
                         const PlaylistSaver& saver);

}  // namespace lyrabox::ui
