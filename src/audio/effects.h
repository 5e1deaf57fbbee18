// Effect slots: one effect setting applied to the whole stereo mix, with the
// delay lines, filters and reverb it keeps between frames. Every state is built
// off the audio thread; processing never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "audio/command_channel.h"
#include "audio/fx_params.h"
#include "audio/reverb.h"
#include "audio/stereo_frame.h"
#include "project/fx.h"

namespace lyrabox {

struct EffectState {
  std::vector<float> delay_left;   // floor(2.5 s) each, shared by both delay kinds
  std::vector<float> delay_right;
  std::size_t delay_pos = 0;
  std::vector<float> pitch_left;   // 4096 each
  std::vector<float> pitch_right;
  std::size_t pitch_pos = 0;
  std::array<float, 2> pitch_phase = {0.0f, 0.5f};
  StereoFrame echo_tone;
  std::array<float, 8> filter_history{};  // x1, x2, y1, y2 left, then right
  float lfo_phase = 0.0f;
  std::uint32_t hold_count = 0;
  StereoFrame held;
  float brake_level = 1.0f;
  Reverb reverb;
  float sample_rate = 44100.0f;

  // Values derived from the parameters, kept until the parameters change. NaN never
  // compares equal, so an unset (or NaN) key always recomputes.
  static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
  struct FilterCache {
    float cutoff_hz = kUnset, resonance = kUnset;
    int filter_type = -1;
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, a0 = 1;
  } filter_cache;
  float pitch_cache_semitones = kUnset, pitch_cache_cents = kUnset, pitch_cache_ratio = 1.0f;
  float reverb_room_param = kUnset;  // room_size last handed to reverb_set_room
};

EffectState new_effect_state(float sample_rate);

// Back to the start values in place (lines zeroed, same lengths). Never allocates.
void reset_effect_state(EffectState& state);

// Chooses the kind from the name's keywords and reads the rest of the record.
FxParams prepare_fx(const TrackFxInstance& fx);

// One frame through one effect. The delay, modulated-delay and reverb kinds keep
// half the dry signal on top of their own dry path, as designed.
StereoFrame process_effect_slot(EffectState& state, float left, float right, const FxParams& params,
                                float bpm);

// What an active slot hands on to the next: its output unchanged up to kSlotKnee, above that
// bending toward kSlotCeiling, so slots chained on the whole mix can never run away.
inline constexpr float kSlotKnee = 1.0f;
inline constexpr float kSlotCeiling = 2.0f;

// x itself while |x| <= knee; above, bent smoothly toward the ceiling, which it never passes (a
// lane-wise tanh, the same for a lone sample as within a block). NaN passes through.
float soft_limit_sample(float x, float knee, float ceiling);
// soft_limit_sample over x[0..n), in place.
void soft_limit_block(float* x, std::size_t n, float knee, float ceiling);

// process_effect_slot guarded against non-finite values: when the result is not
// finite the state is reset and the frame passes dry (or as silence when the input
// itself is not finite), so one bad value never silences the mix for good. The result
// is held to kSlotCeiling (an inactive slot passes its input as it is).
StereoFrame run_effect_slot(EffectState& state, float left, float right, const FxParams& params,
                            float bpm);

// run_effect_slot over `frames` frames of left and right, in place: the same samples as as many
// calls (the reverb kind steps its combs side by side over the block).
void run_effect_slot_block(EffectState& state, float* left, float* right, std::size_t frames, const FxParams& params,
                           float bpm);

// One track's effect slot, built on the GUI side and linked into the engine's list.
struct TrackFxNode final : Disposable {
  TrackFxNode(std::uint64_t id, const FxParams& p, float sample_rate)
      : track_id(id), params(p), state(new_effect_state(sample_rate)) {}
  std::uint64_t track_id;
  FxParams params;
  EffectState state;
  TrackFxNode* next = nullptr;
};

// The track slots keyed by track id, as an intrusive list so that inserting and
// removing on the audio thread never allocates. Owns its nodes.
class TrackFxList {
 public:
  TrackFxList() = default;
  TrackFxList(const TrackFxList&) = delete;
  TrackFxList& operator=(const TrackFxList&) = delete;
  ~TrackFxList();

  TrackFxNode* find(std::uint64_t track_id) const;
  // Takes `node` as the slot of its track, which has none yet.
  void link(TrackFxNode* node);
  // Unlinks the track's slot and returns it (null when there is none).
  TrackFxNode* remove(std::uint64_t track_id);

  TrackFxNode* head() const { return head_; }
  std::size_t size() const;

 private:
  TrackFxNode* head_ = nullptr;
};

// The master slot: its state exists from the start; commands only swap the params.
struct EffectSlot {
  std::optional<FxParams> params;
  EffectState state;
};

}  // namespace lyrabox
