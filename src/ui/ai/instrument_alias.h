// Free words of the AI service ("ZororuExo", "electric piano", "kick drum") turned into the
// instrument of a track that the co-producer creates.
#pragma once

#include <string_view>

#include "project/enums.h"

namespace lyrabox::ui {

// Searches "{studio} {track_type}", lower-cased with Unicode rules, for the keywords of a fixed,
// ordered table (plain substring search, so "fm" also hits "halfmoon"); the first row that hits decides,
// nothing gives the Zororu studio. Never gives Audio.
TrackInstrument instrument_from_alias(std::string_view studio, std::string_view track_type);

}  // namespace lyrabox::ui
