/*
 * Turns a frame's key events into plate and gate commands for the engine, and into notes while
 * recording. handle_solar42_keys first finishes releases left over from the previous frame, then
 * handles presses and releases; the editor state remembers what is held between frames.
 * prime_solar42_engine sends the starting values once, and sync_solar42_engine later sends octave
 * and filter changes by comparing them with the values last sent.
 */
#include "ui/solar42/live_keys.h"

#include <SDL_keycode.h>

#include <algorithm>

#include "ui/widgets/shortcut_press.h"

namespace lyrabox::ui {
namespace {

bool plain_press(const platform::KeyEvent& e, std::int32_t code) {
    return e.pressed && !e.repeat && e.keycode == code && !is_shortcut_press(e);
}

void plate_release(Solar42EditorState& ed, int i, const Solar42KeyInput& in, CommandSink& sink, Project& project) {
    const auto k = std::size_t(i);
    ed.plate_keys_held[k] = false;
    ed.plate_release_pending[k] = false;
    ed.plates_down[k] = false;
    sink.send(cmd::Solar42PlateOff{k});
    // Ends the note stored at the press instead of working it out again, so changing the octave
    // while the key is down still closes the right note.
    if (in.recording) ed.record_note_off(ed.plate_key_notes[k], in.tick, project);
}

void unit_release(Solar42EditorState& ed, int j, const Solar42KeyInput& in, CommandSink& sink, Project& project) {
    const auto k = std::size_t(j);
    ed.unit_keyed[k] = false;
    ed.unit_release_pending[k] = false;
    ed.gate_open[k] = false;
    sink.send(cmd::Solar42GateOff{k});
    if (in.recording) ed.record_note_off(kSolar42UnitNotes[k], in.tick, project);
}

}  // namespace

std::uint8_t solar42_plate_note(int plate, int octave) {
    // Plate 3 at octave -1 gives 3 - 12 + 60 = 51. The clamp comes before the cast, so an extreme
    // octave can't wrap around in eight bits.
    return std::uint8_t(std::clamp(plate + 12 * octave + 60, 21, 108));
}

bool solar42_claims_key(std::int32_t keycode) {
    return std::find(kSolar42PlateKeys.begin(), kSolar42PlateKeys.end(), keycode) != kSolar42PlateKeys.end() ||
           std::find(kSolar42UnitKeys.begin(), kSolar42UnitKeys.end(), keycode) != kSolar42UnitKeys.end();
}

void handle_solar42_keys(Solar42EditorState& ed, const Solar42KeyInput& in, CommandSink& sink, Project& project) {
    // Releases held over from the frame of their press.
    for (int i = 0; i < kSolar42Plates; ++i)
        if (ed.plate_release_pending[std::size_t(i)]) plate_release(ed, i, in, sink, project);
    // Like the plates above, this comes before new presses are read; otherwise an old release
    // could cut off a key struck again in this frame.
    for (int j = 0; j < kSolar42Units; ++j)
        if (ed.unit_release_pending[std::size_t(j)]) unit_release(ed, j, in, sink, project);

    auto pressed = [&](std::int32_t code) {
        return !in.blocked && std::any_of(in.keys.begin(), in.keys.end(), [&](const auto& e) { return plain_press(e, code); });
    };
    // Unlike pressed, this ignores in.blocked.
    auto released = [&](std::int32_t code) {
        return std::any_of(in.keys.begin(), in.keys.end(), [&](const auto& e) { return !e.pressed && e.keycode == code; });
    };

    for (int i = 0; i < kSolar42Plates; ++i) {
        const auto k = std::size_t(i);
        const std::int32_t code = kSolar42PlateKeys[k];
        const bool down = pressed(code);
        if (down) {
            const std::uint8_t n = solar42_plate_note(i, ed.octave);
            ed.plate_keys_held[k] = true;
            ed.plate_key_notes[k] = n;
            ed.plates_down[k] = true;
            sink.send(cmd::Solar42PlateOn{k, kPlateLevel});
            if (in.recording) hold_note(ed.held_notes, n, in.tick, kPlateVelocity);
        }
        // The held flag filters out key-ups whose press was blocked, and stops a key from lifting
        // a plate that it didn't put down.
        if (released(code) && ed.plate_keys_held[k]) {
            // Press and release came in one frame. Waiting for the next call keeps the plate down
            // for a frame and lets a recorded note end at a later tick than it began.
            if (down) ed.plate_release_pending[k] = true;
            else plate_release(ed, i, in, sink, project);
        }
    }
    for (int j = 0; j < kSolar42Units; ++j) {
        const auto k = std::size_t(j);
        const std::int32_t code = kSolar42UnitKeys[k];
        const bool down = pressed(code);
        if (down) {
            ed.unit_keyed[k] = true;
            ed.gate_open[k] = true;
            sink.send(cmd::Solar42GateOn{k});
            if (in.recording) hold_note(ed.held_notes, kSolar42UnitNotes[k], in.tick, kUnitVelocity);
        }
        if (released(code) && ed.unit_keyed[k]) {
            if (down) ed.unit_release_pending[k] = true;
            else unit_release(ed, j, in, sink, project);
        }
    }
}

void release_solar42_hands(Solar42EditorState& ed, CommandSink& sink) {
    for (int i = 0; i < kSolar42Plates; ++i) {
        const auto k = std::size_t(i);
        // Checks plates_down rather than the key flag, so plates put down by other means are
        // lifted too.
        if (ed.plates_down[k]) sink.send(cmd::Solar42PlateOff{k});
        // Clearing the pending flag as well keeps the next handle_solar42_keys call from sending a
        // second release.
        ed.plates_down[k] = ed.plate_keys_held[k] = ed.plate_release_pending[k] = false;
    }
    for (int j = 0; j < kSolar42Units; ++j) {
        const auto k = std::size_t(j);
        if (ed.gate_open[k]) sink.send(cmd::Solar42GateOff{k});
        ed.gate_open[k] = ed.unit_keyed[k] = ed.pad_held[k] = ed.unit_release_pending[k] = false;
    }
}

void prime_solar42_engine(Solar42EditorState& ed, CommandSink& sink) {
    if (ed.engine_primed) return;
    ed.engine_primed = true;
    // The preset goes first so that the values sent after it have the last word.
    sink.send(cmd::Solar42LoadPreset{ed.factory_preset});
    sink.send(cmd::Solar42SetLevel{ed.level});
    sink.send(cmd::Solar42SetPitchMix{ed.pitch, ed.mix});
    sink.send(cmd::Solar42SetSwitches{std::uint8_t(ed.switches[0]), std::uint8_t(ed.switches[1]), std::uint8_t(ed.switches[2])});
    sink.send(cmd::Solar42SetFilters{ed.filter_modes[0], ed.filter_modes[1]});
    sink.send(cmd::Solar42SetOctave{ed.octave});
    // Records what was just sent, so sync_solar42_engine doesn't repeat it.
    ed.sent_filter_modes = ed.filter_modes;
    ed.sent_octave = ed.octave;
}

void sync_solar42_engine(Solar42EditorState& ed, CommandSink& sink) {
    if (ed.octave != ed.sent_octave) {
        sink.send(cmd::Solar42SetOctave{ed.octave});
        ed.sent_octave = ed.octave;
    }
    // The command carries both sides, so a change to one filter sends the pair.
    if (ed.filter_modes != ed.sent_filter_modes) {
        sink.send(cmd::Solar42SetFilters{ed.filter_modes[0], ed.filter_modes[1]});
        ed.sent_filter_modes = ed.filter_modes;
    }
}

}  // namespace lyrabox::ui
