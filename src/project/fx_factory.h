// The one factory of effect settings made from scratch: fixed defaults, then one group of
// parameters adjusted by a keyword of the effect's name ("Dub Echo" gets more feedback, "Crush"
// a lower bit depth).
#pragma once

#include <string>

#include "project/fx.h"

namespace lyrabox {

// An active effect with the given name, category, beat division, depth and param, every other
// parameter at its default, then adjusted by the first keyword row that its lower-cased name hits:
// "pitch"; "filter"; "sweep"; "crush"; "noise"; "delay"/"echo"; "flanger"/"phaser";
// "reverb"/"space"/"shimmer". The stored name keeps its letter case.
TrackFxInstance make_track_fx(std::string name, std::string category_name, std::string beat_division,
                              float depth, float param);

// make_track_fx with the beat division "1/4".
TrackFxInstance new_fx_clip(const std::string& name, const std::string& category_name, float depth,
                            float param);

}  // namespace lyrabox
