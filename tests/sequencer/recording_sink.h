// A CommandSink that records the command stream as short texts, for tables in tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "project/enums.h"
#include "sequencer/command_sink.h"

namespace seqtest {

using namespace lyrabox;

// Tests compare these texts literally, so a changed word or field order here breaks their tables.
// Numbers go through a default stream, which keeps six significant digits: 122.0f reads "122" and
// 97.5f reads "97.5". Values that differ only beyond that look the same.
inline std::string describe(const AudioCommand& c) {
    std::ostringstream o;
    // Studio commands share one type for all their instruments, so the kind's name is needed to
    // tell the entries apart.
    auto studio = [](StudioKind k) { return std::string(variant_name(k)); };
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The chain has to be `if constexpr`: the branches not taken are dropped for each
            // type, so `v.note` need not exist in commands without a note. The `int()` casts make
            // byte-sized values print as numbers, where a `uint8_t` would come out as a character.
            // A type with no branch ends as "command" and its position in the variant, a number
            // that shifts when alternatives are inserted before it.
            if constexpr (std::is_same_v<T, cmd::PianoNoteOn>) o << "PianoOn " << int(v.note) << " " << int(v.velocity);
            else if constexpr (std::is_same_v<T, cmd::PianoNoteOff>) o << "PianoOff " << int(v.note);
            else if constexpr (std::is_same_v<T, cmd::Solar42NoteOn>) o << "Solar42On " << int(v.note) << " " << int(v.velocity);
            else if constexpr (std::is_same_v<T, cmd::Solar42NoteOff>) o << "Solar42Off " << int(v.note);
            else if constexpr (std::is_same_v<T, cmd::ClarinetNoteOn>) o << "ClarinetOn " << int(v.note) << " " << int(v.velocity);
            else if constexpr (std::is_same_v<T, cmd::ClarinetNoteOff>) o << "ClarinetOff " << int(v.note);
            else if constexpr (std::is_same_v<T, cmd::FluteNoteOn>) o << "FluteOn " << int(v.note) << " " << int(v.velocity);
            else if constexpr (std::is_same_v<T, cmd::FluteNoteOff>) o << "FluteOff " << int(v.note);
            else if constexpr (std::is_same_v<T, cmd::StudioNoteOn>) o << "StudioOn " << studio(v.kind) << " " << int(v.note) << " " << int(v.velocity);
            else if constexpr (std::is_same_v<T, cmd::StudioNoteOff>) o << "StudioOff " << studio(v.kind) << " " << int(v.note);
            else if constexpr (std::is_same_v<T, cmd::StudioSetParam>) o << "StudioParam " << studio(v.kind) << " " << v.index << " " << v.value;
            else if constexpr (std::is_same_v<T, cmd::MetronomeClick>) o << "Click " << v.volume << (v.accent ? " accent" : "");
            else if constexpr (std::is_same_v<T, cmd::SetTempo>) o << "Tempo " << v.bpm;
            else if constexpr (std::is_same_v<T, cmd::SetTrackMix>) o << "Mix " << v.track_id << " " << v.volume << " " << v.pan;
            else if constexpr (std::is_same_v<T, cmd::DarbukaHit>) o << "Hit " << v.heat_lamp << " " << int(v.velocity) << " " << int(v.stroke) << " " << int(v.shell);
            else if constexpr (std::is_same_v<T, cmd::AllNotesOff>) o << "AllNotesOff";
            else if constexpr (std::is_same_v<T, cmd::SetLidPosition>) o << "Lid " << v.value;
            else if constexpr (std::is_same_v<T, cmd::SetStringResonance>) o << "StringResonance " << v.value;
            else if constexpr (std::is_same_v<T, cmd::SetAcousticReverb>) o << "AcousticReverb " << v.value;
            else if constexpr (std::is_same_v<T, cmd::Solar42SetPitchMix>) o << "Solar42PitchMix " << v.pitch << " " << v.mix;
            else if constexpr (std::is_same_v<T, cmd::Solar42SetLevel>) o << "Solar42Level " << v.level;
            else if constexpr (std::is_same_v<T, cmd::ClarinetSetAirPressure>) o << "ClarinetAir " << v.value;
            else if constexpr (std::is_same_v<T, cmd::ClarinetSetNasalFormant>) o << "ClarinetNasal " << v.value;
            else if constexpr (std::is_same_v<T, cmd::ClarinetSetReedStiffness>) o << "ClarinetReed " << v.value;
            else if constexpr (std::is_same_v<T, cmd::ClarinetSetAttackChatter>) o << "ClarinetChatter " << v.value;
            else if constexpr (std::is_same_v<T, cmd::FluteSetAirPressure>) o << "FluteAir " << v.value;
            else if constexpr (std::is_same_v<T, cmd::FluteSetEmbouchureResonance>) o << "FluteEmbouchure " << v.value;
            else if constexpr (std::is_same_v<T, cmd::FluteSetAttackChiff>) o << "FluteChiff " << v.value;
            else if constexpr (std::is_same_v<T, cmd::FluteFlutterTongue>) o << "FluteFlutter " << (v.on ? "on" : "off");
            else o << "command " << c.index();
        },
        c);
    return o.str();
}

class RecordingSink final : public CommandSink {
public:
    // All three send functions append here, so the log keeps the order between commands and effect
    // changes.
    std::vector<std::string> log;
    void send(const AudioCommand& c) override { log.push_back(describe(c)); }
    void send_track_fx(std::uint64_t id, const std::optional<TrackFxInstance>& fx) override {
        // Only the effect's name is recorded: two settings of the same effect give equal entries,
        // and a cleared slot reads like "TrackFx 3 none".
        log.push_back("TrackFx " + std::to_string(id) + " " + (fx ? fx->name : std::string("none")));
    }
    void send_global_fx(const std::optional<TrackFxInstance>& fx) override {
        // The parentheses matter, because `+` binds tighter than `?:`.
        log.push_back("GlobalFx " + (fx ? fx->name : std::string("none")));
    }
    // The entries that start with one of `prefixes`, then clears the log.
    std::vector<std::string> take(std::initializer_list<const char*> prefixes = {}) {
        std::vector<std::string> out;
        for (const std::string& s : log) {
            // With no prefixes everything is kept, so a plain `take()` returns the whole log.
            bool keep = prefixes.size() == 0;
            // `rfind(p, 0)` looks only at position 0, which makes it a prefix test. "Piano" picks
            // up both PianoOn and PianoOff, and an entry matching several prefixes is still
            // returned once.
            for (const char* p : prefixes) keep = keep || s.rfind(p, 0) == 0;
            if (keep) out.push_back(s);
        }
        // Entries that matched no prefix are dropped too, so a second `take` sees only what was
        // sent after this one. To look at two groups from the same stretch, ask for both prefixes
        // in one call.
        log.clear();
        return out;
    }
};

}  // namespace seqtest
