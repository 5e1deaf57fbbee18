// What a clip of the arrangement looks like: a rounded block in its track's colour with a darker
// title band, an icon and the pattern's name, and a miniature of what it plays: the pattern's
// notes or drum hits (repeated as a Loop track plays them), a sample's waveform peaks, or an
// effect's beat division and depth meter.
#pragma once

#include <cstdint>
#include <string>

#include "project/project.h"
#include "ui/paint/shapes.h"

namespace lyrabox::ui {

// Where a clip's pattern id is found: the label's icon and the miniature follow from it.
enum class ClipSource : std::uint8_t { Piano, Darbuka, Clarinet, Flute, Solar42, Studio, Audio, Fx, Missing };

ClipSource clip_source(const Project& project, const std::string& pattern_id);
bool is_fx_clip(const Project& project, const std::string& pattern_id);

// The label: icon, a space and the pattern's (sample's, effect's) name; the bare id when the
// pattern is found nowhere.
std::string clip_label(const Project& project, const std::string& pattern_id);

// The loop length of a pattern clip: the pattern's length, at least one bar (7680 for a note
// pattern without notes, 1920 for a pattern found nowhere).
std::uint32_t clip_loop_length(const Project& project, const std::string& pattern_id);

// The label's colour on a clip body of `fill` under its darker title band: white or near-black,
// whichever reads better.
Rgba clip_label_colour(Rgba fill);

// Accent of an effect clip from its category name ("Beat", "Sound", else release), grey when muted.
Rgba fx_accent(const std::string& category_name, bool muted);

// Paints one clip whose body is `body` on `track`'s lane. Parts of the miniature lying wholly
// outside `visible_x0`..`visible_x1` are left out (they would be clipped anyway).
void paint_clip(ShapeList& out, const Project& project, const PlaylistClip& clip, const PlaylistTrack& track,
                const Rect2& body, float visible_x0, float visible_x1);

}  // namespace lyrabox::ui
