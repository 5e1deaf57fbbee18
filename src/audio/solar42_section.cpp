/*
 * Connects the engine to the drone synthesizer it holds in state.solar42. Commands are unpacked by
 * type and turned into calls on the model, which keeps all the state; rendering clears the
 * caller's buffers and lets the model add its block to them. Both functions work on the same model
 * without locking, so they must run on the same thread.
 */
#include "audio/solar42_section.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "audio/engine_state.h"

namespace lyrabox {

void apply_solar42_command(EngineState& state, const AudioCommand& command) {
    Solar42Model& m = state.solar42;
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            // The lambda is compiled once per command type and keeps just the matching call. A
            // type with no branch here compiles to nothing, so a new command is silently ignored
            // until it gets one.
            if constexpr (std::is_same_v<C, cmd::Solar42PlateOn>) m.plate_on(c.plate, c.level);
            else if constexpr (std::is_same_v<C, cmd::Solar42PlateOff>) m.plate_off(c.plate);
            else if constexpr (std::is_same_v<C, cmd::Solar42GateOn>) m.gate_on(c.unit);
            else if constexpr (std::is_same_v<C, cmd::Solar42GateOff>) m.gate_off(c.unit);
            else if constexpr (std::is_same_v<C, cmd::Solar42ToggleLatch>) m.toggle_latch(c.unit);
            else if constexpr (std::is_same_v<C, cmd::Solar42Joystick>) m.set_joystick(c.x, c.y);
            else if constexpr (std::is_same_v<C, cmd::Solar42LoadPreset>) m.load_preset(c.preset);
            else if constexpr (std::is_same_v<C, cmd::Solar42NoteOn>) m.note_on(c.note, c.velocity);
            else if constexpr (std::is_same_v<C, cmd::Solar42NoteOff>) m.note_off(c.note);
            else if constexpr (std::is_same_v<C, cmd::Solar42AllNotesOff>) m.all_notes_off();
            else if constexpr (std::is_same_v<C, cmd::AllNotesOff>) m.release_envelopes();
            else if constexpr (std::is_same_v<C, cmd::Solar42SetLevel>) m.set_level(c.level);
            else if constexpr (std::is_same_v<C, cmd::Solar42SetPitchMix>) m.set_pitch_mix(c.pitch, c.mix);
            else if constexpr (std::is_same_v<C, cmd::Solar42SetSwitches>) m.set_switches(c.first, c.second, c.third);
            else if constexpr (std::is_same_v<C, cmd::Solar42SetFilters>) m.set_filters(c.left_mode, c.right_mode);
            else if constexpr (std::is_same_v<C, cmd::Solar42SetOctave>) m.set_octave(c.octave);
        },
        command);
}

void render_solar42_block(EngineState& state, float* left, float* right, std::size_t frames) {
    // render_block adds to what the buffers hold, so without this clearing old samples would stay
    // in the output.
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    state.solar42.render_block(left, right, frames);
}

}  // namespace lyrabox
