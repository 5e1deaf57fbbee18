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

// A declaration is enough because SetTrackFx holds a pointer, which also keeps the node's contents
// out of the size of every command.
struct TrackFxNode;  // effects.h

namespace cmd {

// Piano and master (0..9)
struct PianoNoteOn {
  std::uint8_t note; std::uint8_t velocity;
  // std::variant's own == needs this operator on each alternative, which is why even the payloads
  // without fields define it. Float fields compare by value, so a command holding NaN is unequal
  // to its own copy.
  friend bool operator==(const PianoNoteOn&, const PianoNoteOn&) = default;
};
struct PianoNoteOff {
  std::uint8_t note;
  friend bool operator==(const PianoNoteOff&, const PianoNoteOff&) = default;
};
// Served twice: the core records the pedal state, then the piano section receives the command as
// well.
struct PianoSustain {
  bool on;
  friend bool operator==(const PianoSustain&, const PianoSustain&) = default;
};
// The range is a rule for the sender. clamp_on_arrival has no case for this type, so the byte
// reaches the piano section as sent.
struct SetPianoModel {  // 0..9
  std::uint8_t model;
  friend bool operator==(const SetPianoModel&, const SetPianoModel&) = default;
};
// A finite value is stored without a range, so 3.0 stays 3.0. NaN or an infinity leaves the
// previous volume in place.
struct SetMasterVolume {
  float value;
  friend bool operator==(const SetMasterVolume&, const SetMasterVolume&) = default;
};
// Although its tag is in the piano group, the core finishes this command and the piano section
// doesn't receive it.
struct SetLidPosition {
  float value;
  friend bool operator==(const SetLidPosition&, const SetLidPosition&) = default;
};
// Unlike the volume, a NaN here doesn't keep the old value: it turns into 0 and is stored as the
// wet amount.
struct SetAcousticReverb {  // clamp 0..1
  float value;
  friend bool operator==(const SetAcousticReverb&, const SetAcousticReverb&) = default;
};
// The core stores a finite value and the piano section then gets the command too, with the value
// as sent, even if the core ignored it as non-finite.
struct SetStringResonance {
  float value;
  friend bool operator==(const SetStringResonance&, const SetStringResonance&) = default;
};
// Reaches the piano, darbuka, Solar 42, clarinet and flute sections despite its piano tag. Studios
// don't get it; they need one StudioAllNotesOff per kind.
struct AllNotesOff {
  friend bool operator==(const AllNotesOff&, const AllNotesOff&) = default;
};
// The core starts the click and ends the dispatch there. A volume of 2.0 plays as 1.5, and NaN as
// 0.
struct MetronomeClick {  // volume clamp 0..1.5
  float volume; bool accent;
  friend bool operator==(const MetronomeClick&, const MetronomeClick&) = default;
};

// Darbuka (10, 11)
struct DarbukaHit {
  // With the float first, the three bytes share the next word and the payload takes 8 bytes; a
  // float between them would make it 12. heat_lamp has no clamp and arrives as sent.
  float heat_lamp; std::uint8_t velocity; std::uint8_t stroke; std::uint8_t shell;
  friend bool operator==(const DarbukaHit&, const DarbukaHit&) = default;
};
// Replaces the whole settings value in the core, then goes on to the darbuka section.
// DarbukaAudioSettings must stay trivially copyable or the assertion below the variant fails.
struct SetDarbukaSettings {
  DarbukaAudioSettings settings;
  friend bool operator==(const SetDarbukaSettings&, const SetDarbukaSettings&) = default;
};

// Solar 42 (12..26)
struct Solar42PlateOn {  // level clamp 0..1
  // Only the level is limited on arrival; the plate index is passed on as sent.
  std::size_t plate; float level;
  friend bool operator==(const Solar42PlateOn&, const Solar42PlateOn&) = default;
};
struct Solar42PlateOff {
  std::size_t plate;
  friend bool operator==(const Solar42PlateOff&, const Solar42PlateOff&) = default;
};
struct Solar42GateOn {
  std::size_t unit;
  friend bool operator==(const Solar42GateOn&, const Solar42GateOn&) = default;
};
struct Solar42GateOff {
  std::size_t unit;
  friend bool operator==(const Solar42GateOff&, const Solar42GateOff&) = default;
};
// Carries no on/off value, so the sender can't state the result it wants; that depends on the
// state the engine holds.
struct Solar42ToggleLatch {
  std::size_t unit;
  friend bool operator==(const Solar42ToggleLatch&, const Solar42ToggleLatch&) = default;
};
// Both axes travel together, so a move can't arrive half done. They are clamped separately: (2,
// NaN) becomes (1, 0), and the corner (1, 1) is left alone.
struct Solar42Joystick {  // each clamp -1..1
  float x; float y;
  friend bool operator==(const Solar42Joystick&, const Solar42Joystick&) = default;
};
struct Solar42LoadPreset {
  std::uint8_t preset;
  friend bool operator==(const Solar42LoadPreset&, const Solar42LoadPreset&) = default;
};
// Has the same fields as PianoNoteOn; the type alone decides which section plays the note, here
// through tag 19.
struct Solar42NoteOn {
  std::uint8_t note; std::uint8_t velocity;
  friend bool operator==(const Solar42NoteOn&, const Solar42NoteOn&) = default;
};
struct Solar42NoteOff {
  std::uint8_t note;
  friend bool operator==(const Solar42NoteOff&, const Solar42NoteOff&) = default;
};
// Stays within the Solar 42 section, whereas AllNotesOff reaches this section along with the
// others.
struct Solar42AllNotesOff {
  friend bool operator==(const Solar42AllNotesOff&, const Solar42AllNotesOff&) = default;
};
// Allows more than a plate's own level does: 1.4 is kept here but becomes 1.0 in Solar42PlateOn.
struct Solar42SetLevel {  // clamp 0..1.5
  float level;
  friend bool operator==(const Solar42SetLevel&, const Solar42SetLevel&) = default;
};
// Both values are sent each time, so changing one means repeating the other. NaN can't stand for
// "unchanged": it arrives as 0.
struct Solar42SetPitchMix {  // pitch clamp -24..24, mix 0..1
  float pitch; float mix;
  friend bool operator==(const Solar42SetPitchMix&, const Solar42SetPitchMix&) = default;
};
struct Solar42SetSwitches {
  std::uint8_t first; std::uint8_t second; std::uint8_t third;
  friend bool operator==(const Solar42SetSwitches&, const Solar42SetSwitches&) = default;
};
struct Solar42SetFilters {
  std::size_t left_mode; std::size_t right_mode;
  friend bool operator==(const Solar42SetFilters&, const Solar42SetFilters&) = default;
};
// Last of the contiguous Solar 42 tags. The core keeps the flag and the section is told as well.
struct Solar42Enable {
  bool on;
  friend bool operator==(const Solar42Enable&, const Solar42Enable&) = default;
};

// Clarinet (27..41)
struct ClarinetNoteOn {
  // This type's tag ends the Solar 42 range and opens the clarinet one, so another clarinet
  // command has to be listed after it in the variant.
  std::uint8_t note; std::uint8_t velocity;
  friend bool operator==(const ClarinetNoteOn&, const ClarinetNoteOn&) = default;
};
struct ClarinetNoteOff {
  std::uint8_t note;
  friend bool operator==(const ClarinetNoteOff&, const ClarinetNoteOff&) = default;
};
struct ClarinetAllNotesOff {
  friend bool operator==(const ClarinetAllNotesOff&, const ClarinetAllNotesOff&) = default;
};
struct ClarinetSetAirPressure {
  float value;
  friend bool operator==(const ClarinetSetAirPressure&, const ClarinetSetAirPressure&) = default;
};
// The level and the flag are independent: a level of 1.5 becomes 1.2 and NaN becomes 0, while `on`
// passes through unchanged.
struct ClarinetBreath {  // level clamp 0..1.2
  float level; bool on;
  friend bool operator==(const ClarinetBreath&, const ClarinetBreath&) = default;
};
struct ClarinetSetInstrument {
  std::uint8_t family;
  friend bool operator==(const ClarinetSetInstrument&, const ClarinetSetInstrument&) = default;
};
struct ClarinetSetKeySystem {
  std::uint8_t system;
  friend bool operator==(const ClarinetSetKeySystem&, const ClarinetSetKeySystem&) = default;
};
struct ClarinetSetStyle {
  std::uint8_t style;
  friend bool operator==(const ClarinetSetStyle&, const ClarinetSetStyle&) = default;
};
struct ClarinetRegisterKey {
  bool open;
  friend bool operator==(const ClarinetRegisterKey&, const ClarinetRegisterKey&) = default;
};
// Fractions are allowed, so 0.5 is a quarter tone. No clamp applies on arrival.
struct ClarinetPitchBend {
  float semitones;
  friend bool operator==(const ClarinetPitchBend&, const ClarinetPitchBend&) = default;
};
struct ClarinetSetMasterLevel {
  float value;
  friend bool operator==(const ClarinetSetMasterLevel&, const ClarinetSetMasterLevel&) = default;
};
struct ClarinetSetNasalFormant {
  float value;
  friend bool operator==(const ClarinetSetNasalFormant&, const ClarinetSetNasalFormant&) = default;
};
struct ClarinetSetReedStiffness {
  float value;
  friend bool operator==(const ClarinetSetReedStiffness&, const ClarinetSetReedStiffness&) = default;
};
struct ClarinetSetAttackChatter {
  float value;
  friend bool operator==(const ClarinetSetAttackChatter&, const ClarinetSetAttackChatter&) = default;
};
// Closes the clarinet range at tag 41. Both the core flag and the clarinet section receive it.
struct ClarinetEnable {
  bool on;
  friend bool operator==(const ClarinetEnable&, const ClarinetEnable&) = default;
};

// Flute (42..58)
struct FluteNoteOn {
  // Opens the flute range and closes the clarinet one, so this type must stay first among the
  // flute commands.
  std::uint8_t note; std::uint8_t velocity;
  friend bool operator==(const FluteNoteOn&, const FluteNoteOn&) = default;
};
struct FluteNoteOff {
  std::uint8_t note;
  friend bool operator==(const FluteNoteOff&, const FluteNoteOff&) = default;
};
struct FluteAllNotesOff {
  friend bool operator==(const FluteAllNotesOff&, const FluteAllNotesOff&) = default;
};
struct FluteSetAirPressure {
  float value;
  friend bool operator==(const FluteSetAirPressure&, const FluteSetAirPressure&) = default;
};
struct FluteAirStream {
  float level; bool on;
  friend bool operator==(const FluteAirStream&, const FluteAirStream&) = default;
};
struct FluteSetType {
  std::uint8_t index;
  friend bool operator==(const FluteSetType&, const FluteSetType&) = default;
};
struct FluteSetMaterial {
  std::uint8_t index;
  friend bool operator==(const FluteSetMaterial&, const FluteSetMaterial&) = default;
};
struct FluteSetKeySystem {
  std::uint8_t index;
  friend bool operator==(const FluteSetKeySystem&, const FluteSetKeySystem&) = default;
};
struct FluteSetStyle {
  std::uint8_t index;
  friend bool operator==(const FluteSetStyle&, const FluteSetStyle&) = default;
};
struct FluteFlutterTongue {
  bool on;
  friend bool operator==(const FluteFlutterTongue&, const FluteFlutterTongue&) = default;
};
struct FluteOverblow {
  bool on;
  friend bool operator==(const FluteOverblow&, const FluteOverblow&) = default;
};
struct FluteWindBlast {
  friend bool operator==(const FluteWindBlast&, const FluteWindBlast&) = default;
};
struct FluteSetJet {
  float distance; float angle;
  friend bool operator==(const FluteSetJet&, const FluteSetJet&) = default;
};
// Goes to the flute section and leaves the core's master_volume untouched.
struct FluteSetMasterLevel {
  float value;
  friend bool operator==(const FluteSetMasterLevel&, const FluteSetMasterLevel&) = default;
};
// Being in decibels, the value may be negative, and 0 means a factor of 1; +6 dB is about twice
// the amplitude.
struct FluteSetEmbouchureResonance {  // dB
  float value;
  friend bool operator==(const FluteSetEmbouchureResonance&, const FluteSetEmbouchureResonance&) = default;
};
struct FluteSetAttackChiff {
  float value;
  friend bool operator==(const FluteSetAttackChiff&, const FluteSetAttackChiff&) = default;
};
// Last flute tag, 58. A flute command placed after the studio types would miss the flute range in
// apply_command.
struct FluteEnable {
  bool on;
  friend bool operator==(const FluteEnable&, const FluteEnable&) = default;
};

// Studios (59..66)
struct StudioNoteOn {
  // `kind` selects the engine in the core; a kind out of range, or one with no engine, makes the
  // command do nothing. Its tag, 59, is also the upper bound of the flute range.
  StudioKind kind; std::uint8_t note; std::uint8_t velocity;
  friend bool operator==(const StudioNoteOn&, const StudioNoteOn&) = default;
};
struct StudioNoteOff {
  StudioKind kind; std::uint8_t note;
  friend bool operator==(const StudioNoteOff&, const StudioNoteOff&) = default;
};
struct StudioAllNotesOff {
  StudioKind kind;
  friend bool operator==(const StudioAllNotesOff&, const StudioAllNotesOff&) = default;
};
// `kind` comes last here but first in the studio note commands, so the order matters in brace
// initialisation: {index, value, kind} against {kind, note, velocity}. Index and value reach the
// engine as sent.
struct StudioSetParam {
  std::size_t index; float value; StudioKind kind;
  friend bool operator==(const StudioSetParam&, const StudioSetParam&) = default;
};
struct StudioLoadPreset {
  std::size_t preset; StudioKind kind;
  friend bool operator==(const StudioLoadPreset&, const StudioLoadPreset&) = default;
};
// Affects the one engine named by `kind`; the piano pedal has its own command and its own field.
struct StudioSustain {
  bool on; StudioKind kind;
  friend bool operator==(const StudioSustain&, const StudioSustain&) = default;
};
struct StudioAuxControl {
  float value; StudioKind kind;
  friend bool operator==(const StudioAuxControl&, const StudioAuxControl&) = default;
};
// The gain sits in an array beside the engines, so it is stored even for a valid kind that has no
// engine yet.
struct SetStudioGain {  // clamp 0..1.5
  float gain; StudioKind kind;
  friend bool operator==(const SetStudioGain&, const SetStudioGain&) = default;
};

// Mix, effects and tempo (67..70)
struct SetTrackMix {
  // The engine accepts this and changes nothing, because it has no per-track buses to apply a
  // volume or pan to.
  std::uint64_t track_id; float volume; float pan;
  friend bool operator==(const SetTrackMix&, const SetTrackMix&) = default;
};
// `fx` absent removes the track's slot; present replaces its parameters, keeping
// its state. `slot` is a state built on the GUI side for a track that has no slot
// yet (null otherwise); the engine keeps it or hands it back to be freed. Build
// the command with CommandSender::send_track_fx or make_set_track_fx.
struct SetTrackFx {
  std::optional<FxParams> fx;
  // A raw pointer keeps the command trivially copyable, so destroying a command frees no node, and
  // copies share the same one. Apply just one copy: a second would find the node already linked
  // and hand it back while still in use.
  TrackFxNode* slot;
  std::uint64_t track_id;
  // Compares the slot by address, so two commands with equal parameters but separate nodes are
  // unequal.
  friend bool operator==(const SetTrackFx&, const SetTrackFx&) = default;
};
// Needs no slot pointer, because the global effect node is part of the engine state. An absent
// `fx` is stored as absent parameters.
struct SetGlobalFx {  // build with make_set_global_fx
  std::optional<FxParams> fx;
  friend bool operator==(const SetGlobalFx&, const SetGlobalFx&) = default;
};
// Stored as sent when finite; otherwise the earlier tempo stays.
struct SetTempo {
  float bpm;
  friend bool operator==(const SetTempo&, const SetTempo&) = default;
};

// Solar 42 (71): the octave of the touch plates, -3..3 (clamped on arrival). Appended after the
// others so that every earlier tag keeps its number.
struct Solar42SetOctave {
  // Signed because octaves go below zero. std::clamp takes a single type for its three arguments,
  // so this has to remain the same type as the int limits -3 and 3. An octave of 5 arrives as 3.
  std::int32_t octave;
  friend bool operator==(const Solar42SetOctave&, const Solar42SetOctave&) = default;
};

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
    cmd::SetTrackMix, cmd::SetTrackFx, cmd::SetGlobalFx, cmd::SetTempo,
    cmd::Solar42SetOctave>;

// One more than the highest tag, 71. Appending a command means raising this too, or the next
// assertion stops the build.
inline constexpr std::size_t kAudioCommandCount = 72;
static_assert(std::variant_size_v<AudioCommand> == kAudioCommandCount);
// A payload holding a std::string or std::vector would fail here, as its copy could allocate and
// its destructor free on the audio thread. The optional effect parameters pass only while FxParams
// is itself trivially copyable.
static_assert(std::is_trivially_copyable_v<AudioCommand> && std::is_trivially_destructible_v<AudioCommand>,
              "commands cross to the audio thread without touching the heap");

// The tag of a command type: command_tag<cmd::SetTempo>() == 70.
template <class T, std::size_t I = 0>
constexpr std::size_t command_tag() {
  // Walks the variant from index 0 until the type matches: for SetPianoModel it tries 0, 1 and 2,
  // then returns 3. A type that isn't in the list runs past the end and fails to compile.
  if constexpr (std::is_same_v<std::variant_alternative_t<I, AudioCommand>, T>) {
    return I;
  } else {
    // This branch is discarded once a match is found, which ends the recursion.
    return command_tag<T, I + 1>();
  }
}

// These assertions pin the group edges. Inserting or removing a type shifts each later tag by one
// and breaks the build here, though swapping two types inside a group goes unnoticed unless one of
// them is named.
static_assert(command_tag<cmd::MetronomeClick>() == 9);
static_assert(command_tag<cmd::SetDarbukaSettings>() == 11);
static_assert(command_tag<cmd::Solar42Enable>() == 26);
static_assert(command_tag<cmd::ClarinetEnable>() == 41);
static_assert(command_tag<cmd::FluteEnable>() == 58);
// Together with the line above, this shows that no tag lies between the flute and studio groups.
static_assert(command_tag<cmd::StudioNoteOn>() == 59);
static_assert(command_tag<cmd::SetStudioGain>() == 66);
static_assert(command_tag<cmd::SetTempo>() == 70);
// Sits outside the contiguous Solar 42 range of 12..26, so apply_command tests for this tag by
// name.
static_assert(command_tag<cmd::Solar42SetOctave>() == 71);

// Applies the clamps that hold on arrival (non-finite values become the clamp of 0).
// Commands without a clamp are returned unchanged.
AudioCommand clamp_on_arrival(const AudioCommand& command);

}  // namespace lyrabox
