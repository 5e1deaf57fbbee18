/*
 * Runs a single GUI command against the engine state. The command is first copied and its ranges
 * enforced, then offered to the core visitor, whose bool result decides whether it goes further. A
 * false result sends it by variant index to a piano, darbuka, Solar 42, clarinet or flute section,
 * so some commands set a core field and also reach a section. Routing compares the index with the
 * first tag of each group, which makes the order of alternatives in AudioCommand part of this
 * logic.
 */
#include "audio/apply_command.h"

#include <algorithm>
#include <cmath>

#include "audio/engine_state.h"
#include "audio/metronome.h"

namespace lyrabox {

namespace {

// Clamp on arrival; a non-finite value becomes the clamp of 0, an infinite one its end.
float arrive(float v, float lo, float hi) {
  // NaN fails both comparisons below and would come out unchanged, so it is replaced first.
  // Infinities need no such step: +inf with the range 0..1.5 gives 1.5.
  if (std::isnan(v)) v = 0.0f;
  return v < lo ? lo : (v > hi ? hi : v);
}

// Unclamped fields keep their last value when a non-finite one arrives.
void store_finite(float& field, float v) {
  if (std::isfinite(v)) field = v;
}

// Merges the call operators of several lambdas into one overload set for std::visit. For a listed
// type the exact lambda beats the generic auto one, because a non-template wins a tie.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

bool valid_kind(StudioKind kind) { return static_cast<std::size_t>(kind) < kStudioKindCount; }

// Null means either a kind out of range or a slot with no engine; callers drop the command in both
// cases.
StudioEngine* studio(EngineState& s, StudioKind kind) {
  return valid_kind(kind) ? s.studio_engines[static_cast<std::size_t>(kind)].get() : nullptr;
}

// The commands the core serves itself. Returns true when the command needs no section.
bool apply_core_command(EngineState& s, const AudioCommand& command) {
  // A lambda that stores a field and returns false, such as the one for PianoSustain, lets the
  // section see the command too.
  return std::visit(
      Overloaded{
          [&](const cmd::PianoSustain& c) { s.sustain_pedal = c.on; return false; },
          [&](const cmd::SetMasterVolume& c) { store_finite(s.master_volume, c.value); return true; },
          [&](const cmd::SetLidPosition& c) { store_finite(s.lid_position, c.value); return true; },
          [&](const cmd::SetAcousticReverb& c) { s.reverb.wet = c.value; return true; },
          [&](const cmd::SetStringResonance& c) { store_finite(s.string_resonance, c.value); return false; },
          [&](const cmd::MetronomeClick& c) { start_click(s, c.volume, c.accent); return true; },
          [&](const cmd::SetDarbukaSettings& c) { s.darbuka_settings = c.settings; return false; },
          [&](const cmd::Solar42Enable& c) { s.solar42_enabled = c.on; return false; },
          [&](const cmd::ClarinetEnable& c) { s.clarinet_enabled = c.on; return false; },
          [&](const cmd::FluteEnable& c) { s.flute_enabled = c.on; return false; },
          [&](const cmd::StudioNoteOn& c) {
            if (auto* e = studio(s, c.kind)) e->note_on(c.note, c.velocity);
            return true;
          },
          [&](const cmd::StudioNoteOff& c) {
            if (auto* e = studio(s, c.kind)) e->note_off(c.note);
            return true;
          },
          [&](const cmd::StudioAllNotesOff& c) {
            if (auto* e = studio(s, c.kind)) e->all_notes_off();
            return true;
          },
          [&](const cmd::StudioSetParam& c) {
            if (auto* e = studio(s, c.kind)) e->set_param(c.index, c.value);
            return true;
          },
          [&](const cmd::StudioLoadPreset& c) {
            if (auto* e = studio(s, c.kind)) e->load_preset(c.preset);
            return true;
          },
          [&](const cmd::StudioSustain& c) {
            if (auto* e = studio(s, c.kind)) e->set_sustain(c.on);
            return true;
          },
          [&](const cmd::StudioAuxControl& c) {
            if (auto* e = studio(s, c.kind)) e->aux_control(c.value);
            return true;
          },
          [&](const cmd::SetStudioGain& c) {
            // The gain is kept even when that kind has no engine, so this tests the index itself
            // instead of going through studio().
            if (valid_kind(c.kind)) s.studio_gains[static_cast<std::size_t>(c.kind)] = c.gain;
            return true;
          },
          [&](const cmd::SetTrackMix&) { return true; },  // no per-track buses
          [&](const cmd::SetTrackFx& c) {
            // Nothing is freed on this thread: the removed node goes back through the channel, and
            // so does a spare that came along with the removal.
            if (!c.fx) {
              s.commands->hand_back(s.track_fx.remove(c.track_id));
              s.commands->hand_back(c.slot);
            } else if (TrackFxNode* existing = s.track_fx.find(c.track_id)) {
              existing->params = *c.fx;  // the slot keeps its state
              s.commands->hand_back(c.slot);
            } else if (c.slot != nullptr) {
              // The node gets its track id and parameters before it is linked, so the list never
              // holds a half-filled slot.
              c.slot->track_id = c.track_id;
              c.slot->params = *c.fx;
              s.track_fx.link(c.slot);
            } else {
              // Without a slot or a spare the parameters can't be applied, since building a node
              // here would allocate. The track is reported instead.
              s.commands->report_missing_slot(c.track_id);
            }
            return true;
          },
          [&](const cmd::SetGlobalFx& c) { s.global_fx.params = c.fx; return true; },
          [&](const cmd::SetTempo& c) { store_finite(s.bpm, c.bpm); return true; },
          [&](const auto&) { return false; },
      },
      command);
}

// Each constant opens a half-open tag range, so piano is 0..9, darbuka 10..11, Solar 42 12..26,
// clarinet 27..41 and flute 42..58.
constexpr std::size_t kDarbukaFirst = command_tag<cmd::DarbukaHit>();
constexpr std::size_t kSolar42First = command_tag<cmd::Solar42PlateOn>();
constexpr std::size_t kClarinetFirst = command_tag<cmd::ClarinetNoteOn>();
constexpr std::size_t kFluteFirst = command_tag<cmd::FluteNoteOn>();
constexpr std::size_t kStudioFirst = command_tag<cmd::StudioNoteOn>();
constexpr std::size_t kAllNotesOff = command_tag<cmd::AllNotesOff>();
constexpr std::size_t kSolar42Octave = command_tag<cmd::Solar42SetOctave>();

}  // namespace

AudioCommand clamp_on_arrival(const AudioCommand& command) {
  AudioCommand out = command;
  std::visit(Overloaded{
                 [](cmd::SetAcousticReverb& c) { c.value = arrive(c.value, 0.0f, 1.0f); },
                 [](cmd::MetronomeClick& c) { c.volume = arrive(c.volume, 0.0f, 1.5f); },
                 [](cmd::Solar42PlateOn& c) { c.level = arrive(c.level, 0.0f, 1.0f); },
                 [](cmd::Solar42Joystick& c) {
                   c.x = arrive(c.x, -1.0f, 1.0f);
                   c.y = arrive(c.y, -1.0f, 1.0f);
                 },
                 [](cmd::Solar42SetLevel& c) { c.level = arrive(c.level, 0.0f, 1.5f); },
                 [](cmd::Solar42SetPitchMix& c) {
                   c.pitch = arrive(c.pitch, -24.0f, 24.0f);
                   c.mix = arrive(c.mix, 0.0f, 1.0f);
                 },
                 [](cmd::Solar42SetOctave& c) { c.octave = std::clamp(c.octave, -3, 3); },
                 [](cmd::ClarinetBreath& c) { c.level = arrive(c.level, 0.0f, 1.2f); },
                 [](cmd::SetStudioGain& c) { c.gain = arrive(c.gain, 0.0f, 1.5f); },
                 [](auto&) {},
             },
             out);
  return out;
}

void apply_command(EngineState& s, const AudioCommand& raw) {
  // Clamping comes before both the core and the sections, so they see the same value.
  const AudioCommand command = clamp_on_arrival(raw);
  if (apply_core_command(s, command)) return;

  const std::size_t tag = command.index();
  // This test must come before the ranges: tag 8 is below kDarbukaFirst and would otherwise reach
  // the piano alone.
  if (tag == kAllNotesOff) {  // every instrument section; studios are not touched
    apply_piano_command(s, command);
    apply_darbuka_command(s, command);
    apply_solar42_command(s, command);
    apply_clarinet_command(s, command);
    apply_flute_command(s, command);
  } else if (tag < kDarbukaFirst) {
    apply_piano_command(s, command);
  } else if (tag < kSolar42First) {
    apply_darbuka_command(s, command);
  } else if (tag < kClarinetFirst || tag == kSolar42Octave) {
    // Tag 71 lies beyond the studio range, so it has to be named here to reach its section.
    apply_solar42_command(s, command);
  } else if (tag < kFluteFirst) {
    apply_clarinet_command(s, command);
  } else if (tag < kStudioFirst) {
    // There is no final else: tags 59..70 have each returned true in the core.
    apply_flute_command(s, command);
  }
}

}  // namespace lyrabox
