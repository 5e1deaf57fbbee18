// The two complete songs built into the co-producer, as lists of edit commands: a 165 BPM rave and
// a 124 BPM anthem. Each clears the arrangement and builds six tracks with their patterns, studio
// presets and parameters, a track effect and one automated effect clip.
#pragma once

#include <vector>

#include "project/daw_action.h"

namespace lyrabox::ui {

// 27 steps: Zororu lead, KeyForge piano, ZororuExo gabber kick, Biotox acid, Harmia pad, breakbeat.
std::vector<DawAction> offline_rave_arrangement();

// 26 steps: Zororu lead, clarinet solo, KeyForge chords, Biotox sub bass, Harmia pad, darbuka.
std::vector<DawAction> offline_anthem_arrangement();

}  // namespace lyrabox::ui
