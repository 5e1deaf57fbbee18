// One effect setting: a named effect with every parameter the effect processor
// may need, whatever kind of effect it is.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace lyrabox {

struct TrackFxInstance {
  std::string name;           // keywords in its lower-cased form select the effect kind
  std::string category_name;
  std::string beat_division;  // tempo-synced note value such as "1/4"
  float depth = 0.0f;         // wet amount
  float param = 0.0f;         // main intensity
  bool is_active = false;
  float pitch_semitones = 0.0f;
  float pitch_fine_cents = 0.0f;
  float cutoff_hz = 2500.0f;
  float resonance = 1.0f;
  std::uint8_t filter_type = 0;  // 0 lowpass, 1 highpass, 2 bandpass, 3 notch
  float feedback = 0.45f;
  float drive = 0.25f;
  float bit_depth = 16.0f;
  float rate_hz = 1.2f;
  float room_size = 0.7f;
  float brake_speed = 1.0f;

  friend bool operator==(const TrackFxInstance&, const TrackFxInstance&) = default;
};

// Effect patterns keyed by pattern id.
using FxPatternMap = std::unordered_map<std::string, TrackFxInstance>;

}  // namespace lyrabox
