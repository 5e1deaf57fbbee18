// The piano's place in the engine: its state inside EngineState, the commands it
// serves and its per-frame output. The piano string model fills these in.
#pragma once

#include "audio/audio_command.h"
#include "audio/stereo_frame.h"

namespace lyrabox {

struct EngineState;

// Piano voices and the selected piano model (built once for the sample rate).
struct PianoSection {
  explicit PianoSection(float sample_rate) { (void)sample_rate; }
};

// PianoNoteOn, PianoNoteOff, PianoSustain, SetPianoModel, SetStringResonance and
// AllNotesOff, after the engine stored its own fields (sustain_pedal,
// string_resonance). Note-ons feed state.sympathetic_level; a model sets
// state.body_resonance and the master reverb's room.
void apply_piano_command(EngineState& state, const AudioCommand& command);

// The sum of the piano voices for one frame.
StereoFrame render_piano_frame(EngineState& state);

}  // namespace lyrabox
