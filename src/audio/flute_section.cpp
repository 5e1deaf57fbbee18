/*
 * Routes engine commands to the flute model and turns the model's mono block into a stereo pair.
 * Both functions work on the same state.flute, and render_audio drains the pending commands before
 * it renders, so a note or setting in the queue already shapes the block that follows.
 */
#include "audio/flute_section.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "audio/engine_state.h"

namespace lyrabox {

void apply_flute_command(EngineState& state, const AudioCommand& command) {
    FluteModel& m = state.flute;
    // The branch is picked at compile time for each command type, so the fields named in the other
    // branches need not exist in that type. A command that matches no branch gets an empty body
    // and leaves the flute unchanged.
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, cmd::FluteNoteOn>) m.note_on(c.note, c.velocity);
            else if constexpr (std::is_same_v<C, cmd::FluteNoteOff>) m.note_off(c.note);
            else if constexpr (std::is_same_v<C, cmd::FluteAllNotesOff> || std::is_same_v<C, cmd::AllNotesOff>)
                m.all_notes_off();
            else if constexpr (std::is_same_v<C, cmd::FluteSetAirPressure>) m.set_air_pressure(c.value);
            else if constexpr (std::is_same_v<C, cmd::FluteAirStream>) m.air_stream(c.level, c.on);
            else if constexpr (std::is_same_v<C, cmd::FluteSetType>) m.set_type(c.index);
            else if constexpr (std::is_same_v<C, cmd::FluteSetMaterial>) m.set_material(c.index);
            else if constexpr (std::is_same_v<C, cmd::FluteSetKeySystem>) m.set_key_system(c.index);
            else if constexpr (std::is_same_v<C, cmd::FluteSetStyle>) m.set_style(c.index);
            else if constexpr (std::is_same_v<C, cmd::FluteFlutterTongue>) m.flutter_tongue(c.on);
            else if constexpr (std::is_same_v<C, cmd::FluteOverblow>) m.overblow(c.on);
            else if constexpr (std::is_same_v<C, cmd::FluteWindBlast>) m.wind_blast();
            else if constexpr (std::is_same_v<C, cmd::FluteSetJet>) m.set_jet(c.distance, c.angle);
            else if constexpr (std::is_same_v<C, cmd::FluteSetMasterLevel>) m.set_master_level(c.value);
            else if constexpr (std::is_same_v<C, cmd::FluteSetEmbouchureResonance>) m.set_embouchure_resonance(c.value);
            else if constexpr (std::is_same_v<C, cmd::FluteSetAttackChiff>) m.set_attack_chiff(c.value);
        },
        command);
}

void render_flute_block(EngineState& state, float* left, float* right, std::size_t frames) {
    state.flute.render_block(left, frames);
    // A second render for the right side would advance the voices twice, so the samples are
    // copied. The two buffers must not overlap.
    std::copy_n(left, frames, right);
}

}  // namespace lyrabox
