// The computer-keyboard piano: sixteen letter keys laid out like piano keys, Z and X for the
// octave, and the keys held down through it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "project/enums.h"

namespace lyrabox::ui {

// A held computer-keyboard note remembers where it started, so its release goes there.
struct HeldPcKey {
    std::uint8_t note = 0;
    Workspace target = Workspace::Playlist;
};

// The computer-keyboard piano's held keys and octave, and the note editor's on-screen keyboard.
struct VirtualKeyboardState {
    std::map<int, HeldPcKey> held_keys;  // by index in the note-key table
    std::uint8_t octave = 4;              // octave of the key A, 1..7
    std::uint8_t low_key = 21;            // the on-screen keyboard's range: 21..108 or 36..84
    std::uint8_t high_key = 108;
    std::optional<std::uint8_t> mouse_key;  // the key held with the mouse
    bool full_range = true;                 // "88 Keys View"
};

// The note keys in the order they are examined, as key codes, with their semitone above C.
inline constexpr std::array<char, 16> kPcNoteKeys = {'a', 'w', 's', 'e', 'd', 'f', 't', 'g',
                                                     'y', 'h', 'u', 'j', 'k', 'o', 'l', 'p'};

// The note of key `index` at `octave`, or none outside 21..108.
std::optional<std::uint8_t> pc_key_note(int index, std::uint8_t octave);

// Darbuka stroke of a MIDI keyboard note: the white keys C D E F G of octaves 3..5, else note mod 5.
std::uint8_t midi_note_stroke(std::uint8_t note);

}  // namespace lyrabox::ui
