/*
 * A live key sounds at once; while the transport records, the press also adds a note with a
 * placeholder length, which the release replaces with the measured one. The two calls are joined
 * by recording_presses, which keeps the note's id and press tick under the key.
 */
#include "ui/flute/flute_live_keys.h"

#include <algorithm>

#include "ui/winds/wind_note_grid.h"

namespace lyrabox::ui::flute {

void flute_live_note_on(FluteEditorState& s, CommandSink& sink, std::uint8_t note, std::uint8_t velocity,
                        bool recording, std::uint32_t transport_tick, double now, bool& modified) {
    sink.send(cmd::FluteNoteOn{note, velocity});
    s.flash_in_view(note, kLiveFlashPoint, now);
    if (!recording) return;
    s.open_take();
    modified = true;
    Note n;
    n.id = s.next_note_id++;
    // The stored pitch is held to 21..108, while the engine and the press map get the key as
    // played, so the release still finds it.
    n.pitch = std::uint8_t(std::clamp<int>(note, 21, 108));
    n.start_tick = transport_tick % winds::kLoopTicks;  // where it plays back in the loop
    n.duration_tick = kRecordedPlaceholderTicks;
    n.velocity = std::uint8_t(std::clamp<int>(velocity, 1, 127));
    s.notes.push_back(n);
    s.recording_presses[note] = {n.id, transport_tick};
}

void flute_live_note_off(FluteEditorState& s, CommandSink& sink, std::uint8_t note, bool recording,
                         std::uint32_t transport_tick, bool& modified) {
    sink.send(cmd::FluteNoteOff{note});
    auto press = s.recording_presses.find(note);
    if (press == s.recording_presses.end()) {
        if (recording) modified = true;
        return;
    }
    const FluteRecordingPress p = press->second;
    // Removed before the recording test, so a key let go after recording stopped leaves no old
    // press behind; its note keeps the placeholder length.
    s.recording_presses.erase(press);
    if (!recording) return;
    modified = true;
    if (transport_tick <= p.press_tick) return;  // released before the transport moved on: stays 240
    for (auto it = s.notes.rbegin(); it != s.notes.rend(); ++it) {
        if (it->id != p.note_id) continue;
        if (it->duration_tick == kRecordedPlaceholderTicks)
            it->duration_tick = std::max(transport_tick - p.press_tick, kRecordedMinTicks);
        break;
    }
}

}  // namespace lyrabox::ui::flute
