// The Solar 42's computer-keyboard playing: the letter keys A W S E D F T G Y H U J are the
// twelve touch plates, the digits 1 to 6 the gates of the six sound units. While the transport
// records, a released key becomes a note of the ambient pattern.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gui_shell.h"
#include "project/project.h"
#include "sequencer/command_sink.h"
#include "ui/solar42/solar42_editor_state.h"

namespace lyrabox::ui {

// Key codes of the plates, left to right, and of the units.
inline constexpr std::array<std::int32_t, kSolar42Plates> kSolar42PlateKeys = {'a', 'w', 's', 'e', 'd', 'f',
                                                                              't', 'g', 'y', 'h', 'u', 'j'};
inline constexpr std::array<std::int32_t, kSolar42Units> kSolar42UnitKeys = {'1', '2', '3', '4', '5', '6'};
// The notes recorded for the units' keys.
inline constexpr std::array<std::uint8_t, kSolar42Units> kSolar42UnitNotes = {45, 52, 48, 55, 57, 64};

inline constexpr float kPlateLevel = 0.95f;
inline constexpr std::uint8_t kPlateVelocity = 105;
inline constexpr std::uint8_t kUnitVelocity = 100;

// The note a plate plays and records at an octave: plate 0 at octave 0 is middle C (60), the
// pitch the engine gives that plate, clamped to 21..108.
std::uint8_t solar42_plate_note(int plate, int octave);

// Whether the Solar 42 editor plays this key itself (so the computer-keyboard piano leaves it).
bool solar42_claims_key(std::int32_t keycode);

// What the keys are lent for the frame.
struct Solar42KeyInput {
    const std::vector<platform::KeyEvent>& keys;
    bool blocked = false;    // presses are ignored (a text field has focus, Ctrl or Alt is held)
    bool recording = false;  // the transport records
    std::uint32_t tick = 0;  // the transport position, in ticks
};

// This frame's plate and unit keys: a press (not an auto-repeat) plays, a release ends, and while
// recording the key is held and then turned into a note. Releases count even while blocked, so
// nothing is left sounding.
void handle_solar42_keys(Solar42EditorState& editor, const Solar42KeyInput& in, CommandSink& sink,
                         Project& project);

// Ends what the keys and the pointer hold when the editor goes out of view: lifted plates, closed
// gates. Latches stay; held recording entries stay too, as after any release past the recording.
void release_solar42_hands(Solar42EditorState& editor, CommandSink& sink);

// The first time the editor is shown: the engine gets every value the editor shows for it (the
// factory preset, level, pitch and mix, switches, filter modes, octave), so what is shown is what
// plays.
void prime_solar42_engine(Solar42EditorState& editor, CommandSink& sink);

// Sends the plate octave and the filter modes when they differ from what the engine was last
// told, whichever panel changed them.
void sync_solar42_engine(Solar42EditorState& editor, CommandSink& sink);

}  // namespace lyrabox::ui
