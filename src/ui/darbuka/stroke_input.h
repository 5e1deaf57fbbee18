// Playing the drum: which stroke a click on the head plays and how hard, the stroke hotkeys,
// and sending a stroke to the engine with its feedback on the drum.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gui_shell.h"
#include "sequencer/command_sink.h"
#include "ui/darbuka/darbuka_editor_state.h"

namespace lyrabox::ui {

struct HeadStroke {
    std::uint8_t stroke = 0;
    std::uint8_t velocity = 0;
    friend bool operator==(const HeadStroke&, const HeadStroke&) = default;
};

// The stroke a click at `p` plays on a head centred at `head` (the zone lit there, zone_at): none
// outside the head (a little past its rim counts). Harder towards the centre, 75..127.
std::optional<HeadStroke> head_stroke_at(Point2 p, Point2 head);

// The stroke of a hotkey: D or 1 Doum, T or 2 Tek, K or 3 Ka, S or 4 Slap, R or 5 Roll; else
// kNoStroke.
std::uint8_t stroke_of_key(std::int32_t keycode);
// Whether the darbuka editor plays this key itself (so the computer-keyboard piano leaves it).
inline bool darbuka_claims_key(std::int32_t keycode) { return stroke_of_key(keycode) != kNoStroke; }

// The stroke of this frame's key presses (repeats count): the first hotkey in the order Doum,
// Tek, Ka, Slap, Roll that was pressed. None while the keys belong elsewhere (a text field has
// focus, Ctrl or Alt is held).
std::uint8_t hotkey_stroke(const std::vector<platform::KeyEvent>& keys, bool keys_blocked);

// Sends the stroke to the engine with the editor's shell and heat lamp.
void send_stroke(const DarbukaEditorState& editor, CommandSink& sink, std::uint8_t stroke, std::uint8_t velocity);

// Plays this frame's hotkey stroke (velocity 112) with its ring at `head` plus the stroke's
// offset. Returns the stroke, or kNoStroke.
std::uint8_t handle_stroke_keys(DarbukaEditorState& editor, const std::vector<platform::KeyEvent>& keys,
                                bool keys_blocked, CommandSink& sink, Point2 head, double now);

}  // namespace lyrabox::ui
