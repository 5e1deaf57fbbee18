// Live keys (MIDI keyboard, computer keyboard) in the clarinet workspace: each sounds the clarinet
// and leaves a ring at the editor's fixed point in its 3D view; while the transport records, its release adds a
// note of the phrase placed where it was pressed within the two-bar loop.
#pragma once

#include <cstdint>

#include "sequencer/command_sink.h"
#include "ui/clarinet/clarinet_editor_state.h"

namespace lyrabox::ui::clarinet {

inline constexpr Point2 kLiveRipplePoint{320.0f, 110.0f};  // in the 3D view
inline constexpr std::uint32_t kReleasedAtOnceTicks = 240;  // a key let go before the transport moved
inline constexpr std::uint32_t kRecordedMinTicks = 60;

// `tick`: the transport position cut to a whole tick, unreduced.
void clarinet_live_note_on(ClarinetEditorState& s, CommandSink& sink, std::uint8_t note, std::uint8_t velocity,
                           bool recording, std::uint32_t tick);
void clarinet_live_note_off(ClarinetEditorState& s, CommandSink& sink, std::uint8_t note, bool recording,
                            std::uint32_t tick, bool& modified);

}  // namespace lyrabox::ui::clarinet
