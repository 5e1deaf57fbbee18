// Sound settings of the darbuka voices. A default-constructed DarbukaAudioSettings
// holds the initial settings shared by the demo project, the engine and the editor.
#pragma once

namespace lyrabox {

struct StrokeEnvelope {
  float attack_ms = 0.0f;
  float decay_ms = 0.0f;
  float sustain_level = 0.0f;  // fraction of full level
  float release_ms = 0.0f;

  friend bool operator==(const StrokeEnvelope&, const StrokeEnvelope&) = default;
};

// Humanising of repeated strokes.
struct AntiMachineGunConfig {
  bool enabled = true;
  float velocity_variance_pct = 5.0f;
  float micro_timing_ms = 2.0f;
  float round_robin_pitch_cents = 12.0f;

  friend bool operator==(const AntiMachineGunConfig&, const AntiMachineGunConfig&) = default;
};

struct DarbukaAudioSettings {
  StrokeEnvelope doum_env{0.0f, 320.0f, 0.15f, 220.0f};
  StrokeEnvelope tek_env{0.0f, 75.0f, 0.0f, 45.0f};
  StrokeEnvelope ka_env{0.0f, 70.0f, 0.0f, 40.0f};
  StrokeEnvelope slap_env{0.0f, 55.0f, 0.0f, 35.0f};
  StrokeEnvelope roll_env{0.0f, 80.0f, 0.0f, 50.0f};
  AntiMachineGunConfig anti_machine_gun;
  float master_gain = 1.0f;
  float punch_comp = 0.25f;

  friend bool operator==(const DarbukaAudioSettings&, const DarbukaAudioSettings&) = default;
};

}  // namespace lyrabox
