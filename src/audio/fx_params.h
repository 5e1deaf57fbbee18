// An effect setting in the form the audio thread runs it: the kind already chosen
// from the name's keywords and the tempo factor from the beat-division text, so
// the record is a plain fixed-size value that can travel in a command.
#pragma once

#include <cstdint>

namespace lyrabox {

// Effect kinds, in the order the name keywords are tried.
enum class FxKind : std::uint8_t {
  PitchShifter,    // "pitch"
  Filter,          // "filter", "sweep"
  TempoDelay,      // "delay", "echo"
  Reverb,          // "reverb", "space", "shimmer"
  Crusher,         // "crush", "noise"
  ModulatedDelay,  // "flanger", "phaser", "chorus", "trans"
  Brake,           // "vinyl", "brake", "backspin"
  Drive,           // anything else
};

struct FxParams {
  FxKind kind = FxKind::Drive;
  bool ping = false;          // name contains "ping": cross-fed delay lines
  bool flanger = false;       // name contains "flanger": short modulated delay
  bool is_active = false;
  float beat_factor = 1.0f;   // delay length in beats, from the beat-division text
  float depth = 0.0f;
  float param = 0.0f;
  float pitch_semitones = 0.0f;
  float pitch_fine_cents = 0.0f;
  float cutoff_hz = 2500.0f;
  float resonance = 1.0f;
  std::uint8_t filter_type = 0;  // 1 high-pass, 2 band-pass, 3 notch, else low-pass
  float feedback = 0.45f;
  float drive = 0.25f;
  float bit_depth = 16.0f;
  float rate_hz = 1.2f;
  float room_size = 0.7f;
  float brake_speed = 1.0f;

  friend bool operator==(const FxParams&, const FxParams&) = default;
};

}  // namespace lyrabox
