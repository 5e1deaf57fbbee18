// The Solar 42 editor's own loop: which note-ons and note-offs a step of the 3840-tick loop
// passes over.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/audio_command.h"
#include "project/patterns.h"

namespace lyrabox::ui {

// The commands for the loop moving from tick `from` to tick `to` (past 3839 it wraps to 0; equal
// ticks pass nothing), in the order they fall in time. A note that ends where another starts is
// let go first, as the instrument sounds one pitch at a time; a note running past the loop's end
// is let go where it comes round, so none is left sounding.
std::vector<AudioCommand> solar42_loop_span(const std::vector<Note>& notes, std::uint32_t from, std::uint32_t to);

}  // namespace lyrabox::ui
