// The computer-keyboard piano: sixteen letter keys laid out like piano keys, Z and X for the
// octave, and the keys held down through it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "project/enums.h"
#include "ui/piano_roll/virtual_keyboard.h"

namespace lyrabox::ui {

// The note keys in the order they are examined, as key codes, with their semitone above C.
inline constexpr std::array<char, 16> kPcNoteKeys = {'a', 'w', 's', 'e', 'd', 'f', 't', 'g',
                                                     'y', 'h', 'u', 'j', 'k', 'o', 'l', 'p'};

// The note of key `index` at `octave`, or none outside 21..108.
std::optional<std::uint8_t> pc_key_note(int index, std::uint8_t octave);

// Darbuka stroke of a MIDI keyboard note: the white keys C D E F G of octaves 3..5, else note mod 5.
std::uint8_t midi_note_stroke(std::uint8_t note);

}  // namespace lyrabox::ui
