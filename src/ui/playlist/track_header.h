// What a track header shows and edits: mute, solo, type icon and name (renamed in place), the
// delete and menu buttons, the volume and pan sliders, the kind and clip count; the track menu
// (MIDI import onto the lane, rename, tint, lane height, playback, clear, move, delete); and the
// "Track {n}" row of a placeholder lane with its "+". Structural edits become requests of the pass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "project/project.h"
#include "ui/paint/geometry.h"
#include "ui/playlist/grid_edits.h"
#include "ui/playlist/playlist_frame.h"

namespace lyrabox::ui {

// The track menu's tint colours, in order.
inline constexpr std::array<ColorRgb, 10> kTintPalette = {{
    {80, 160, 220},
    {120, 200, 140},
    {230, 140, 60},
    {240, 160, 45},
    {215, 145, 80},
    {130, 210, 220},
    {200, 120, 220},
    {235, 95, 95},
    {245, 210, 90},
    {150, 150, 165},
}};

// "• {n} clip(s)": the clips on a track, effect clips included.
std::size_t clips_on_track(const Project& project, std::uint64_t track_id);

// The track menu's mix values as shown: volume "100%", pan "C", "L 30" or "R 30"; "-" when not
// a number.
std::string volume_text(float volume);
std::string pan_text(float pan);

// Row 1 in `row`, with the track menu it opens.
void show_track_header(PlaylistFrame& frame, PlaylistTrack& track, GridEdits& edits, const Rect2& row);
// Row 2: volume 0..1.2 and pan -1..1.
void show_track_mix_row(PlaylistFrame& frame, PlaylistTrack& track, const Rect2& row);
// Row 3: the kind's default name and the clip count.
void show_track_info_row(PlaylistFrame& frame, const PlaylistTrack& track, std::size_t clip_count, const Rect2& row);
// The track menu's contents (inside the open popup).
void show_track_menu(PlaylistFrame& frame, PlaylistTrack& track, GridEdits& edits);
// A placeholder lane's row: "Track {n}" and "+", which asks for a track of `kind` here.
void show_add_track_row(PlaylistFrame& frame, std::uint64_t number, TrackInstrument kind, GridEdits& edits,
                        const Rect2& row);

}  // namespace lyrabox::ui
