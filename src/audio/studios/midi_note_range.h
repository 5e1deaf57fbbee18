// Folding note bytes past the MIDI range back into it.
#pragma once

#include <cstdint>

namespace lyrabox {

// A note byte above 127 sounds at the nearest note an octave apart that lies in 0..127, so that
// its note-off (folded the same way) can always be recorded and find it.
inline std::uint8_t fold_into_midi_range(std::uint8_t note) {
    while (note > 127) note = std::uint8_t(note - 12);
    return note;
}

}  // namespace lyrabox
