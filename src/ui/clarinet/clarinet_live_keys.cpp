/*
 * Sounds live keys at once and, while recording, turns each press and its matching release into
 * one note of the phrase.
 */
#include "ui/clarinet/clarinet_live_keys.h"

#include <algorithm>

#include "ui/winds/wind_note_grid.h"

namespace lyrabox::ui::clarinet {

void clarinet_live_note_on(ClarinetEditorState& s, CommandSink& sink, std::uint8_t note, std::uint8_t velocity,
                           bool recording, std::uint32_t tick) {
    sink.send(cmd::ClarinetNoteOn{note, velocity});
    s.ripple_in_view(note, kLiveRipplePoint);
    // Held at the unreduced tick so the length is right across a wrap; stored folded at the release.
    if (recording) hold_note(s.held_notes, note, tick, velocity);
}

void clarinet_live_note_off(ClarinetEditorState& s, CommandSink& sink, std::uint8_t note, bool recording,
                            std::uint32_t tick, bool& modified) {
    sink.send(cmd::ClarinetNoteOff{note});
    if (!recording) return;
    const std::optional<HeldNote> held = take_held_note(s.held_notes, note);
    if (!held) return;
    s.open_take();
    Note n;
    n.id = s.next_note_id++;
    n.pitch = std::uint8_t(std::clamp<int>(note, 21, 108));
    n.start_tick = fold_into_loop(held->start_tick, winds::kLoopTicks);  // where it plays back
    // Pressed at 3800 and let go at 3900, a note lasts 100 ticks although the loop wrapped at
    // 3840; 40 ticks would be raised to 60. A release at or before the press tick takes the fixed
    // length, which also keeps the unsigned subtraction from wrapping.
    n.duration_tick = tick > held->start_tick ? std::max(tick - held->start_tick, kRecordedMinTicks) : kReleasedAtOnceTicks;
    n.velocity = std::uint8_t(std::clamp<int>(held->velocity, 1, 127));
    s.notes.push_back(n);
    modified = true;
}

}  // namespace lyrabox::ui::clarinet
