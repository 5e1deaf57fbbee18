// Built-in darbuka rhythms. Each call returns a new pattern.
#pragma once

#include "project/patterns.h"

namespace lyrabox {

// "pat_maqsum", "Maqsum Rhythm (4/4)", one 4/4 bar, eight hits.
DarbukaPattern maqsum_pattern();

}  // namespace lyrabox
