/*
 * Passes engine commands to the string model, copies what they change into the shared engine
 * state, and renders the voices as a stereo block.
 */
#include "audio/piano_section.h"

#include <algorithm>
#include <variant>

#include "audio/engine_state.h"

namespace lyrabox {

void apply_piano_command(EngineState& s, const AudioCommand& command) {
  StringModel& piano = s.piano.model;
  if (const auto* c = std::get_if<cmd::PianoNoteOn>(&command)) {
    s.sympathetic_level += piano.note_on(c->note, c->velocity);
  } else if (const auto* c = std::get_if<cmd::PianoNoteOff>(&command)) {
    piano.note_off(c->note);
  } else if (std::holds_alternative<cmd::PianoSustain>(command)) {
    piano.set_sustain(s.sustain_pedal);
  } else if (const auto* c = std::get_if<cmd::SetPianoModel>(&command)) {
    // An index out of range is ignored whole, so the strings, body resonance and reverb room keep
    // matching one model.
    if (c->model < kPianoModelCount) {
      piano.set_model(c->model);
      s.body_resonance = piano.piano_model.body_resonance;
      reverb_set_room(s.reverb, piano.piano_model.reverb_room);
    }
  } else if (std::holds_alternative<cmd::SetStringResonance>(command)) {
    piano.set_string_resonance(s.string_resonance);
  } else if (std::holds_alternative<cmd::AllNotesOff>(command)) {
    piano.all_notes_off();
  }
}

void render_piano_block(EngineState& s, float* left, float* right, std::size_t frames) {
  // The mix reuses these buffers for other sections, so old samples are cleared before the model
  // renders.
  std::fill_n(left, frames, 0.0f);
  std::fill_n(right, frames, 0.0f);
  s.piano.model.render_block(left, right, frames);
}

}  // namespace lyrabox
