// AudioCommand: the only way from the GUI side to the sound engine. A tagged union
// whose variant index is the command's tag (0..70). Every payload is a small plain
// value, so a command is copied into the channel and destroyed on the audio thread
// without touching the heap. The one command that needs heap memory, SetTrackFx,
// carries a node built on the GUI side (see make_set_track_fx); the engine keeps it
// or hands it back to the GUI side to be freed.
//
// Values are clamped by the engine on arrival where a clamp is given below; every
// other value is stored as sent. The payload order follows the command table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

#include "audio/fx_params.h"
#include "project/darbuka_settings.h"
#include "project/enums.h"

namespace lyrabox {

struct TrackFxNode;  // effects.h

namespace cmd {

// Piano and master (0..9)
struct PianoNoteOn { std::uint8_t note; std::uint8_t velocity; };
struct PianoNoteOff { std::uint8_t note; };
struct PianoSustain { bool on; };
struct SetPianoModel { std::uint8_t model; };  // 0..9
struct SetMasterVolume { float value; };
struct SetLidPosition { float value; };
struct SetAcousticReverb { float value; };  // clamp 0..1
struct SetStringResonance { float value; };
struct AllNotesOff {};
struct MetronomeClick { float volume; bool accent; };  // volume clamp 0..1.5

// Darbuka (10, 11)
struct DarbukaHit { float heat_lamp; std::uint8_t velocity; std::uint8_t stroke; std::uint8_t shell; };
struct SetDarbukaSettings { DarbukaAudioSettings settings; };

// Solar 42 (12..26)
struct Solar42PlateOn { std::size_t plate; float level; };  // level clamp 0..1
struct Solar42PlateOff { std::size_t plate; };
struct Solar42GateOn { std::size_t unit; };
struct Solar42GateOff { std::size_t unit; };
struct Solar42ToggleLatch { std::size_t unit; };
struct Solar42Joystick { float x; float y; };  // each clamp -1..1
struct Solar42LoadPreset { std::uint8_t preset; };
struct Solar42NoteOn { std::uint8_t note; std::uint8_t velocity; };
struct Solar42NoteOff { std::uint8_t note; };
struct Solar42AllNotesOff {};
struct Solar42SetLevel { float level; };  // clamp 0..1.5
struct Solar42SetPitchMix { float pitch; float mix; };  // pitch clamp -24..24, mix 0..1
struct Solar42SetSwitches { std::uint8_t first; std::uint8_t second; std::uint8_t third; };
struct Solar42SetFilters { std::size_t left_mode; std::size_t right_mode; };
struct Solar42Enable { bool on; };

// Clarinet (27..41)
struct ClarinetNoteOn { std::uint8_t note; std::uint8_t velocity; };
struct ClarinetNoteOff { std::uint8_t note; };
struct ClarinetAllNotesOff {};
struct ClarinetSetAirPressure { float value; };
struct ClarinetBreath { float level; bool on; };  // level clamp 0..1.2
struct ClarinetSetInstrument { std::uint8_t family; };
struct ClarinetSetKeySystem { std::uint8_t system; };
struct ClarinetSetStyle { std::uint8_t style; };
struct ClarinetRegisterKey { bool open; };
struct ClarinetPitchBend { float semitones; };
struct ClarinetSetMasterLevel { float value; };
struct ClarinetSetNasalFormant { float value; };
struct ClarinetSetReedStiffness { float value; };
struct ClarinetSetAttackChatter { float value; };
struct ClarinetEnable { bool on; };

// Flute (42..58)
struct FluteNoteOn { std::uint8_t note; std::uint8_t velocity; };
struct FluteNoteOff { std::uint8_t note; };
struct FluteAllNotesOff {};
struct FluteSetAirPressure { float value; };
struct FluteAirStream { float level; bool on; };
struct FluteSetType { std::uint8_t index; };
struct FluteSetMaterial { std::uint8_t index; };
struct FluteSetKeySystem { std::uint8_t index; };
struct FluteSetStyle { std::uint8_t index; };
struct FluteFlutterTongue { bool on; };
struct FluteOverblow { bool on; };
struct FluteWindBlast {};
struct FluteSetJet { float distance; float angle; };
struct FluteSetMasterLevel { float value; };
struct FluteSetEmbouchureResonance { float value; };  // dB
struct FluteSetAttackChiff { float value; };
struct FluteEnable { bool on; };

// Studios (59..66)
struct StudioNoteOn { StudioKind kind; std::uint8_t note; std::uint8_t velocity; };
struct StudioNoteOff { StudioKind kind; std::uint8_t note; };
struct StudioAllNotesOff { StudioKind kind; };
struct StudioSetParam { std::size_t index; float value; StudioKind kind; };
struct StudioLoadPreset { std::size_t preset; StudioKind kind; };
struct StudioSustain { bool on; StudioKind kind; };
struct StudioAuxControl { float value; StudioKind kind; };
struct SetStudioGain { float gain; StudioKind kind; };  // clamp 0..1.5

// Mix, effects and tempo (67..70)
struct SetTrackMix { std::uint64_t track_id; float volume; float pan; };
// `fx` null removes the track's slot. A non-null node is owned by the command until
// the engine takes it: build it with make_set_track_fx and send the command once.
struct SetTrackFx { TrackFxNode* fx; std::uint64_t track_id; };
struct SetGlobalFx { std::optional<FxParams> fx; };  // build with make_set_global_fx
struct SetTempo { float bpm; };

}  // namespace cmd

using AudioCommand = std::variant<
    cmd::PianoNoteOn, cmd::PianoNoteOff, cmd::PianoSustain, cmd::SetPianoModel,
    cmd::SetMasterVolume, cmd::SetLidPosition, cmd::SetAcousticReverb, cmd::SetStringResonance,
    cmd::AllNotesOff, cmd::MetronomeClick,
    cmd::DarbukaHit, cmd::SetDarbukaSettings,
    cmd::Solar42PlateOn, cmd::Solar42PlateOff, cmd::Solar42GateOn, cmd::Solar42GateOff,
    cmd::Solar42ToggleLatch, cmd::Solar42Joystick, cmd::Solar42LoadPreset, cmd::Solar42NoteOn,
    cmd::Solar42NoteOff, cmd::Solar42AllNotesOff, cmd::Solar42SetLevel, cmd::Solar42SetPitchMix,
    cmd::Solar42SetSwitches, cmd::Solar42SetFilters, cmd::Solar42Enable,
    cmd::ClarinetNoteOn, cmd::ClarinetNoteOff, cmd::ClarinetAllNotesOff, cmd::ClarinetSetAirPressure,
    cmd::ClarinetBreath, cmd::ClarinetSetInstrument, cmd::ClarinetSetKeySystem, cmd::ClarinetSetStyle,
    cmd::ClarinetRegisterKey, cmd::ClarinetPitchBend, cmd::ClarinetSetMasterLevel,
    cmd::ClarinetSetNasalFormant, cmd::ClarinetSetReedStiffness, cmd::ClarinetSetAttackChatter,
    cmd::ClarinetEnable,
    cmd::FluteNoteOn, cmd::FluteNoteOff, cmd::FluteAllNotesOff, cmd::FluteSetAirPressure,
    cmd::FluteAirStream, cmd::FluteSetType, cmd::FluteSetMaterial, cmd::FluteSetKeySystem,
    cmd::FluteSetStyle, cmd::FluteFlutterTongue, cmd::FluteOverblow, cmd::FluteWindBlast,
    cmd::FluteSetJet, cmd::FluteSetMasterLevel, cmd::FluteSetEmbouchureResonance,
    cmd::FluteSetAttackChiff, cmd::FluteEnable,
    cmd::StudioNoteOn, cmd::StudioNoteOff, cmd::StudioAllNotesOff, cmd::StudioSetParam,
    cmd::StudioLoadPreset, cmd::StudioSustain, cmd::StudioAuxControl, cmd::SetStudioGain,
    cmd::SetTrackMix, cmd::SetTrackFx, cmd::SetGlobalFx, cmd::SetTempo>;

inline constexpr std::size_t kAudioCommandCount = 71;
static_assert(std::variant_size_v<AudioCommand> == kAudioCommandCount);
static_assert(std::is_trivially_copyable_v<AudioCommand> && std::is_trivially_destructible_v<AudioCommand>,
              "commands cross to the audio thread without touching the heap");

// The tag of a command type: command_tag<cmd::SetTempo>() == 70.
template <class T, std::size_t I = 0>
constexpr std::size_t command_tag() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, AudioCommand>, T>) {
    return I;
  } else {
    return command_tag<T, I + 1>();
  }
}

static_assert(command_tag<cmd::MetronomeClick>() == 9);
static_assert(command_tag<cmd::SetDarbukaSettings>() == 11);
static_assert(command_tag<cmd::Solar42Enable>() == 26);
static_assert(command_tag<cmd::ClarinetEnable>() == 41);
static_assert(command_tag<cmd::FluteEnable>() == 58);
static_assert(command_tag<cmd::StudioNoteOn>() == 59);
static_assert(command_tag<cmd::SetStudioGain>() == 66);
static_assert(command_tag<cmd::SetTempo>() == 70);

// Applies the clamps that hold on arrival (non-finite values become the clamp of 0).
// Commands without a clamp are returned unchanged.
AudioCommand clamp_on_arrival(const AudioCommand& command);

}  // namespace lyrabox
