// The piano's place in the engine: the string model inside EngineState, the commands it serves
// and its per-frame output.
#pragma once

#include <array>
#include <cstddef>

#include "audio/audio_command.h"
#include "audio/stereo_frame.h"
#include "audio/string_model.h"

namespace lyrabox {

struct EngineState;

inline constexpr std::size_t kPianoBlock = 64;

// Piano voices and the selected piano model (built once for the sample rate).
struct PianoSection {
  explicit PianoSection(float sample_rate) : model(sample_rate) {}

  StringModel model;

  // Frames rendered ahead within the current device period (see begin_piano_period).
  std::array<float, kPianoBlock> block_left{}, block_right{};
  std::size_t block_pos = 0, block_len = 0, period_left = 0;
};

// PianoNoteOn, PianoNoteOff, PianoSustain, SetPianoModel, SetStringResonance and
// AllNotesOff, after the engine stored its own fields (sustain_pedal,
// string_resonance). Note-ons feed state.sympathetic_level; a model sets
// state.body_resonance and the master reverb's room.
void apply_piano_command(EngineState& state, const AudioCommand& command);

// Called once per device period after the commands are applied: the piano depends on nothing
// else in the frame, so render_piano_frame may then render it ahead in blocks within the period.
void begin_piano_period(EngineState& state, std::size_t frames);

// The sum of the piano voices for one frame.
StereoFrame render_piano_frame(EngineState& state);

}  // namespace lyrabox
