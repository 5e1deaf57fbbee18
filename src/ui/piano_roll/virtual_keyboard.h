// The on-screen piano keyboard under the grid and its controls row: it lights the keys that sound
// (transport notes of any instrument, computer-keyboard keys, the mouse key), plays the piano from
// press to release with the mouse (recording while the transport records), and sets the
// computer-keyboard octave and the key range shown.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "project/enums.h"
#include "sequencer/command_sink.h"
#include "sequencer/sequencer.h"
#include "ui/paint/shapes.h"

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

inline constexpr float kKeyboardHeight = 135.0f;
inline constexpr float kBlackKeyHeight = 83.7f;  // of a 135 px keyboard: a black key is 0.62 of its height
// The least height the keyboard shrinks to when the grid above needs the room.
inline constexpr float kKeyboardMinHeight = 56.0f;

struct KeyboardKey {
    std::uint8_t key = 0;
    Rect2 rect;
};

// White keys share the width equally; a black key, 0.62 of a white key wide, sits on the boundary
// after the white key below it.
struct KeyboardLayout {
    Rect2 area;
    float white_width = 0.0f;
    std::vector<KeyboardKey> white, black;
};

KeyboardLayout keyboard_layout(Rect2 area, std::uint8_t low_key, std::uint8_t high_key);
// The key under `p`: black keys first, then white columns; edges count.
std::optional<std::uint8_t> keyboard_key_at(const KeyboardLayout& layout, Point2 p);
// 66 at the top edge of the keyboard, 127 at the bottom (of a keyboard `height` px tall).
std::uint8_t keyboard_velocity(float y, float top, float height = kKeyboardHeight);

// The keys lit: sounding transport notes, computer-keyboard keys and the mouse key.
std::set<std::uint8_t> lit_keys(const VirtualKeyboardState& keyboard, const Sequencer& sequencer);

// One frame of mouse play. `held`: the press that began on the keyboard is still down; `pointer`
// where it is. A new key under a held pointer releases the last one and sounds; letting go
// releases the mouse key (recorded into the working clip while the transport records).
void keyboard_mouse_step(VirtualKeyboardState& keyboard, Sequencer& sequencer, CommandSink& sink,
                         const KeyboardLayout& layout, bool held, std::optional<Point2> pointer);

void paint_keyboard(ShapeList& out, const KeyboardLayout& layout, const std::set<std::uint8_t>& lit,
                    const ViewFonts& fonts);

// Controls: octave buttons (1 .. 7) and the "88 Keys View" switch (21 .. 108 or 36 .. 84).
void octave_down(std::uint8_t& octave);
void octave_up(std::uint8_t& octave);
void set_key_range(bool full_range, std::uint8_t& low_key, std::uint8_t& high_key);

void show_virtual_keyboard_controls(std::uint8_t& octave, bool& full_range, std::uint8_t& low_key,
                                    std::uint8_t& high_key, const ViewFonts& fonts);
// The keyboard, `height` px tall (135, less where the grid needs the room).
void show_virtual_keyboard(VirtualKeyboardState& keyboard, Sequencer& sequencer, CommandSink& sink,
                           const ViewFonts& fonts, float height = kKeyboardHeight);

}  // namespace lyrabox::ui
