// The modal piano: 48 voices, each up to twelve stretched (inharmonic) sine partials with a two-stage
// decay, plus a hammer noise, a mechanical knock and an electronic tone layer. A table of ten piano
// models sets the tone constants; a sustain pedal holds released keys.
//
// Thread: everything here runs on the audio thread (built beforehand on the GUI thread). No call
// allocates, locks or does I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "audio/dsp/float4.h"

namespace lyrabox {

// One row of the built-in table of piano models.
struct PianoModel {
  const char* name;
  const char* category;
  const char* title;
  const char* description;
  float inharmonicity;          // B in f_n = n f0 sqrt(1 + B n^2)
  float decay_scale;            // lengthens every partial decay
  float body_resonance;         // body resonator amount of the master chain, taken when selected
  float brightness;             // raises the partial cutoff with velocity
  float velocity_exponent;      // exponent of the power velocity curve
  float knock;                  // mechanical knock level
  float layer;                  // electronic tone layer level
  float hammer_noise;           // hammer noise level
  float reverb_room;            // room size given to the master reverb when selected
  float stereo_width;           // spread of the keyboard across the stereo field
  std::uint8_t technology;      // 0 traditional, 1 silent or transducer, 2 player, 3 digital or hybrid
  std::uint8_t form;            // 0 grand, 1 upright, 2 stage slab
  std::uint8_t velocity_curve;  // 0 and 1 power curve, 2 stepped curve
};

inline constexpr std::size_t kPianoModelCount = 10;
extern const std::array<PianoModel, kPianoModelCount> kPianoModels;

inline constexpr std::size_t kPianoVoiceCount = 48;
inline constexpr std::size_t kPianoPartialCount = 12;
inline constexpr std::size_t kPianoPartialLanes = 16;  // storage: two 8-lane vectors

// One partial as a record (the voice stores its partials field by field, see PianoVoice).
struct PianoPartial {
  float phase = 0.0f;  // radians, 0..2 pi
  float step = 0.0f;   // radians per sample: 2 pi f_n / sample_rate
  float fast_amp = 0.0f;
  float fast_decay = 0.0f;  // per-sample factor of the prompt component
  float slow_amp = 0.0f;
  float slow_decay = 0.0f;  // per-sample factor of the aftersound component
};

struct PianoVoice {
  // The twelve partials, one array per field so that eight partials render at once. Each partial's
  // sine runs as a unit phasor (cos, sin of its phase) turned by (cos, sin of its step) every
  // sample: the same sine as sin(phase += step), with no polynomial or table per sample.
  // Partials past partial_count (and the four padding lanes) have zero amplitude.
  struct Partials {
    std::array<dsp::Float8, kPianoPartialLanes / 8> cos_phase{}, sin_phase{}, cos_step{}, sin_step{},
        fast_amp{}, fast_decay{}, slow_amp{}, slow_decay{};
  } partials;
  float phase1 = 0.0f;  // phase of partial 1 in radians (0..2 pi), read by the hammer and the knock
  float step1 = 0.0f;
  unsigned renormalize_in = 0;  // samples until the phasors are pulled back to unit length
  unsigned partial_count = 1;   // 1..12
  float amp = 0.0f;             // velocity amplitude after the curve; the stealing measure
  float hammer_level = 0.0f, hammer_decay = 0.0f;
  float knock_level = 0.0f, knock_decay = 0.0f;
  float release_env = 1.0f;  // damper envelope, 1 until released
  float gain_left = 0.0f, gain_right = 0.0f;
  std::array<float, 2> layer_phase{}, layer_step{};
  float layer_level = 0.0f, layer_decay = 0.0f;
  std::uint8_t note = 0;
  bool active = false;
  bool held = false;
  bool sustained = false;
  bool released = false;

  PianoPartial partial(std::size_t n) const;  // n in 0..11, phase and step recovered from the phasors
};

// The piano section of the engine. The engine keeps the sympathetic tone (fed by note_on's return
// value), the body resonators and the reverb that a model selection also sets.
class StringModel {
 public:
  explicit StringModel(float sample_rate);

  // Starts (or restarts) a voice; velocity 0 acts as note_off. Returns the amount to add to the
  // engine's sympathetic level: nonzero only while the pedal is down.
  float note_on(std::uint8_t note, std::uint8_t velocity);
  void note_off(std::uint8_t note);
  void set_sustain(bool on);
  // Copies row `model` into piano_model; an index past the table is ignored. Sounding voices keep
  // the constants they started with.
  void set_model(std::size_t model);
  void set_string_resonance(float value) { string_resonance = value; }
  // Lets go of every key; voices held by the pedal keep ringing until it is lifted.
  void all_notes_off();

  // Adds one frame of the 48 voices to (left, right).
  void render_frame(float& left, float& right);
  // Adds `frames` frames to left[0..frames) and right[0..frames): the same result as as many
  // render_frame calls, faster. The piano depends on nothing else in the frame, so the engine may
  // render it ahead for the period once the commands are applied.
  void render_block(float* left, float* right, std::size_t frames);

  std::size_t active_voice_count() const;

  std::array<PianoVoice, kPianoVoiceCount> piano_voices{};
  PianoModel piano_model;
  bool sustain_pedal = false;
  float string_resonance = 0.5f;
  float sample_rate;

 private:
  std::size_t allocate_voice(std::uint8_t note) const;
  void start_voice(PianoVoice& v, std::uint8_t note, std::uint8_t velocity);

  float release_factor_;  // exp(-25 / sample_rate)
};

// The playable note nearest to `note` an octave apart: MIDI notes 0..127 as they are.
std::uint8_t piano_playable_note(std::uint8_t note);

}  // namespace lyrabox
