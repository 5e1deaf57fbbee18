// Stereo reverb of the Freeverb structure: eight damped comb filters in parallel
// followed by four all-pass filters in series, per channel. Buffers are sized once
// for the sample rate; processing never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "audio/stereo_frame.h"

namespace lyrabox {

struct CombFilter {
  std::vector<float> buffer;
  std::size_t index = 0;
  float filter_store = 0.0f;
  float feedback = 0.896f;  // 0.7 x 0.28 + 0.7
  float damping = 0.25f;
};

struct AllpassFilter {
  std::vector<float> buffer;
  std::size_t index = 0;
  float feedback = 0.5f;
};

struct Reverb {
  std::array<CombFilter, 8> combs_left;
  std::array<CombFilter, 8> combs_right;
  std::array<AllpassFilter, 4> allpasses_left;
  std::array<AllpassFilter, 4> allpasses_right;
  float room = 0.7f;
  float damp = 0.25f;
  float wet = 0.25f;
  float dry = 0.85f;
};

// Line lengths are the classic 44.1 kHz counts scaled by sample_rate / 44100.
Reverb new_reverb(float sample_rate);

// One frame: dry plus wet.
StereoFrame reverb_process(Reverb& reverb, float left, float right);

// `frames` frames from in_left/in_right into out_left/out_right (which may be the same arrays):
// the same samples as as many reverb_process calls, the sixteen combs stepped side by side.
void reverb_process_block(Reverb& reverb, const float* in_left, const float* in_right, float* out_left,
                          float* out_right, std::size_t frames);

// room = value clamped to 0.05..0.98; every comb gets feedback room x 0.28 + 0.7
// and the reverb's damping.
void reverb_set_room(Reverb& reverb, float value);

// Empties every line and filter store (keeps the settings). Never allocates.
void reverb_clear(Reverb& reverb);

}  // namespace lyrabox
