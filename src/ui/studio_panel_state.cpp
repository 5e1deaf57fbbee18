/*
 * Plays and records live notes on per-studio states: playing creates a missing state, while
 * recording without one is dropped, so a studio must be played first.
 */
#include "ui/studio_panel_state.h"

#include <algorithm>

namespace lyrabox::ui {

StudioState new_studio_state() { return StudioState{}; }

void play_studio_note(StudioPanelState& panel, CommandSink& sink, std::uint8_t kind, std::uint8_t note,
                      std::uint8_t velocity, double now) {
    auto it = panel.states.find(kind);
    if (it == panel.states.end()) it = panel.states.emplace(kind, new_studio_state()).first;
    it->second.last_activity = now;
    sink.send(cmd::StudioNoteOn{static_cast<StudioKind>(kind), note, velocity});
}

void record_studio_note(StudioPanelState& panel, std::uint8_t kind, std::uint8_t note, std::uint8_t velocity,
                        std::uint32_t tick) {
    auto it = panel.states.find(kind);
    if (it == panel.states.end()) return;
    Note n;
    n.id = it->second.next_note_id++;
    // Wraps into the two-bar loop: tick 3900 lands on 60.
    n.start_tick = tick % 3840;
    n.duration_tick = 120;
    n.pitch = std::uint8_t(std::clamp<int>(note, 21, 108));
    // At least 1, since MIDI treats a note-on of velocity 0 as a note-off.
    n.velocity = std::uint8_t(std::clamp<int>(velocity, 1, 127));
    it->second.notes.push_back(n);
}

}  // namespace lyrabox::ui
