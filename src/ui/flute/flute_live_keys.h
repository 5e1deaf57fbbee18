// Live keys (MIDI keyboard, computer keyboard) in the flute workspace: each sounds the flute and
// flashes at the editor's fixed point in its 3D view; while the transport records, it becomes a
// note of the phrase placed where it was played within the two-bar loop.
#pragma once

#include <cstdint>

#include "sequencer/command_sink.h"
#include "ui/flute/flute_editor_state.h"

namespace lyrabox::ui::flute {

inline constexpr Point2 kLiveFlashPoint{320.0f, 110.0f};  // in the 3D view
inline constexpr std::uint32_t kRecordedPlaceholderTicks = 240;  // a recorded note's length until its release
inline constexpr std::uint32_t kRecordedMinTicks = 60;

// `transport_tick`: the transport position cut to a whole tick. A recorded note is written at the
// press, into the recording pass's one undo step, and marks the project `modified`.
void flute_live_note_on(FluteEditorState& s, CommandSink& sink, std::uint8_t note, std::uint8_t velocity,
                        bool recording, std::uint32_t transport_tick, double now, bool& modified);
void flute_live_note_off(FluteEditorState& s, CommandSink& sink, std::uint8_t note, bool recording,
                         std::uint32_t transport_tick, bool& modified);

}  // namespace lyrabox::ui::flute
