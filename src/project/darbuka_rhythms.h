// Built-in darbuka rhythms. Each call returns a new pattern; its hits are in ascending tick
// order with ids 1, 2, ... and `next_id` one past the last.
#pragma once

#include "project/patterns.h"

namespace lyrabox {

// "pat_maqsum", "Maqsum Rhythm (4/4)", one 4/4 bar, eight hits.
DarbukaPattern maqsum_pattern();
// "pat_baladi", "Baladi Rhythm (4/4)", one 4/4 bar, seven hits.
DarbukaPattern baladi_pattern();
// "pat_malfuf", "Malfuf Rhythm (2/4)", two beats (960 ticks), four hits.
DarbukaPattern malfuf_pattern();
// "pat_saidi", "Sa'idi Rhythm (4/4)", one 4/4 bar, seven hits.
DarbukaPattern saidi_pattern();
// "pat_chiftitelli", "Chiftitelli Rhythm (4/4)", one 4/4 bar, seven hits.
DarbukaPattern chiftitelli_pattern();

}  // namespace lyrabox
