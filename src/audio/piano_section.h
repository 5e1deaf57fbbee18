// The piano's place in the engine: the string model inside EngineState, the commands it serves
// and its per-frame output.
#pragma once

#include <cstddef>

#include "audio/audio_command.h"
#include "audio/stereo_frame.h"
#include "audio/string_model.h"

namespace lyrabox {

struct EngineState;

// Piano voices and the selected piano model (built once for the sample rate).
struct PianoSection {
  explicit PianoSection(float sample_rate) : model(sample_rate) {}

  StringModel model;
};

// PianoNoteOn, PianoNoteOff, PianoSustain, SetPianoModel, SetStringResonance and
// AllNotesOff, after the engine stored its own fields (sustain_pedal,
// string_resonance). Note-ons feed state.sympathetic_level; a model sets
// state.body_resonance and the master reverb's room.
void apply_piano_command(EngineState& state, const AudioCommand& command);

// The sum of the piano voices for `frames` frames, written to left and right.
void render_piano_block(EngineState& state, float* left, float* right, std::size_t frames);

}  // namespace lyrabox
