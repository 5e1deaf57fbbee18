// Live states of the hardware studios, created when a studio is first used.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "audio/audio_command.h"
#include "project/patterns.h"
#include "sequencer/command_sink.h"

namespace lyrabox::ui {

struct StudioState {
    std::vector<Note> notes;  // the studio's two-bar pattern
    std::uint64_t next_note_id = 1;
    double last_activity = 0.0;  // monotonic seconds
};

struct StudioPanelState {
    std::map<std::uint8_t, StudioState> states;  // by StudioKind byte
    std::map<std::uint8_t, int> view_a;          // further per-studio view maps, owned by the studio panel
    std::map<std::uint8_t, int> view_b;
};

StudioState new_studio_state();

// Creates the studio's state when missing, stamps its activity and sends StudioNoteOn.
void play_studio_note(StudioPanelState& panel, CommandSink& sink, std::uint8_t kind, std::uint8_t note,
                      std::uint8_t velocity, double now);
// Appends a 120-tick note at tick mod 3840 when the studio has a state.
void record_studio_note(StudioPanelState& panel, std::uint8_t kind, std::uint8_t note, std::uint8_t velocity,
                        std::uint32_t tick);

}  // namespace lyrabox::ui
