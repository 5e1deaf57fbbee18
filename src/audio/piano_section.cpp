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

void begin_piano_period(EngineState& s, std::size_t frames) {
  s.piano.block_pos = s.piano.block_len = 0;
  s.piano.period_left = frames;
}

StereoFrame render_piano_frame(EngineState& s) {
  PianoSection& p = s.piano;
  if (p.block_pos == p.block_len) {
    if (p.period_left == 0) {  // called outside a period: one frame at a time
      StereoFrame f;
      p.model.render_frame(f.left, f.right);
      return f;
    }
    const std::size_t n = std::min(kPianoBlock, p.period_left);
    std::fill_n(p.block_left.begin(), n, 0.0f);
    std::fill_n(p.block_right.begin(), n, 0.0f);
    p.model.render_block(p.block_left.data(), p.block_right.data(), n);
    p.block_pos = 0;
    p.block_len = n;
    p.period_left -= n;
  }
  const StereoFrame f{p.block_left[p.block_pos], p.block_right[p.block_pos]};
  ++p.block_pos;
  return f;
}

}  // namespace lyrabox
