/*
 * Turns audio commands into calls on the clarinet model held in the engine state, and renders that
 * model into a stereo pair. Both functions touch the same model without a lock, so they must run
 * on one thread. A command applied between two blocks can only affect the later one.
 */
#include "audio/clarinet_section.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "audio/engine_state.h"

namespace lyrabox {

void apply_clarinet_command(EngineState& state, const AudioCommand& command) {
    ClarinetModel& m = state.clarinet;
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            // The lambda is instantiated for every alternative of the variant; if constexpr
            // discards the branches that don't match, so c.note is compiled only for types that
            // have it. A command without a branch here does nothing.
            if constexpr (std::is_same_v<C, cmd::ClarinetNoteOn>) m.note_on(c.note, c.velocity);
            else if constexpr (std::is_same_v<C, cmd::ClarinetNoteOff>) m.note_off(c.note);
            else if constexpr (std::is_same_v<C, cmd::ClarinetAllNotesOff> || std::is_same_v<C, cmd::AllNotesOff>)
                m.all_notes_off();
            else if constexpr (std::is_same_v<C, cmd::ClarinetSetAirPressure>) m.set_air_pressure(c.value);
            else if constexpr (std::is_same_v<C, cmd::ClarinetBreath>) m.breath(c.level, c.on);
            else if constexpr (std::is_same_v<C, cmd::ClarinetSetInstrument>) m.set_instrument(c.family);
            else if constexpr (std::is_same_v<C, cmd::ClarinetSetKeySystem>) m.set_key_system(c.system);
            else if constexpr (std::is_same_v<C, cmd::ClarinetSetStyle>) m.set_style(c.style);
            else if constexpr (std::is_same_v<C, cmd::ClarinetRegisterKey>) m.register_key(c.open);
            else if constexpr (std::is_same_v<C, cmd::ClarinetPitchBend>) m.pitch_bend(c.semitones);
            else if constexpr (std::is_same_v<C, cmd::ClarinetSetMasterLevel>) m.set_master_level(c.value);
            else if constexpr (std::is_same_v<C, cmd::ClarinetSetNasalFormant>) m.set_nasal_formant(c.value);
            else if constexpr (std::is_same_v<C, cmd::ClarinetSetReedStiffness>) m.set_reed_stiffness(c.value);
            else if constexpr (std::is_same_v<C, cmd::ClarinetSetAttackChatter>) m.set_attack_chatter(c.value);
        },
        command);
}

void render_clarinet_block(EngineState& state, float* left, float* right, std::size_t frames) {
    // The model renders once and right gets a copy, since a second render_block would advance the
    // voices and give different samples.
    state.clarinet.render_block(left, frames);
    std::copy_n(left, frames, right);
}

}  // namespace lyrabox
