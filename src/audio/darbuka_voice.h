// One darbuka voice: three decaying sine partials (the first gliding down to its pitch), a noise
// burst and a two-pole shell resonator, through a soft clipper with punch compensation. A hit sets
// it up from the stroke, the shell, the stroke's envelope and the master settings; DarbukaSection
// renders the sixteen voices together, one per vector lane, until each has decayed.
//
// Thread: audio thread only; nothing here allocates.
#pragma once

#include <array>
#include <cstdint>

#include "project/darbuka_settings.h"
#include "project/enums.h"

namespace lyrabox {

// Constants of one drum shell.
struct DarbukaShell {
  float decay_scale;         // lengthens the envelope's decay
  float resonance_theta_sr;  // pole angle of the shell resonator times the sample rate
  float base_hz;             // base pitch (the clay shell adds the heat-lamp tuning)
  float radius;              // pole radius of the shell resonator
};

inline constexpr std::size_t kDarbukaShellCount = 4;
inline constexpr std::size_t kDarbukaStrokeCount = 5;

// By DarbukaType index.
inline constexpr std::array<DarbukaShell, kDarbukaShellCount> kDarbukaShells = {{
    {0.75f, 1005.3097f, 78.0f, 0.965f},  // EgyptianCastAluminum: 160 Hz shell
    {1.35f, 1162.3893f, 86.0f, 0.99f},   // TurkishHammered: 185 Hz
    {0.65f, 879.646f, 70.0f, 0.95f},     // ClayCeramic: 140 Hz, tuned by the heat lamp
    {1.1f, 1068.1415f, 82.0f, 0.98f},    // VintageArabian: 170 Hz
}};

// Base pitch of a shell: only the clay shell follows the heat lamp (degrees Celsius), rising
// 1.8 Hz per degree above 20.
float darbuka_base_hz(DarbukaType shell, float heat_lamp);

struct DarbukaVoice {
  bool active = false;
  std::uint64_t delay = 0;  // silent samples left before the voice starts
  std::uint64_t age = 0;    // samples rendered since the start
  std::uint64_t attack_samples = 0;
  float sample_rate = 44100.0f;
  float gain = 0.0f;                                    // master gain at the hit
  float punch = 0.0f;                                   // punch compensation at the hit
  float freq = 0.0f, target_freq = 0.0f, glide = 0.0f;  // partial 1 (Hz) and its per-sample glide
  float phase1 = 0.0f, step1 = 0.0f, amp1 = 0.0f, decay1 = 0.0f;
  float phase2 = 0.0f, step2 = 0.0f, amp2 = 0.0f, decay2 = 0.0f;
  float phase3 = 0.0f, step3 = 0.0f, amp3 = 0.0f, decay3 = 0.0f;
  float noise_level = 0.0f, noise_decay = 0.0f;
  float res_y1 = 0.0f, res_y2 = 0.0f, res_radius = 0.0f, res_coef = 0.0f, body_mix = 0.0f;
  float sustain_level = 0.0f;  // envelope sustain times the velocity factor
  float release_coef = 0.0f;
  bool sustain_reached = false;
  std::uint8_t stroke = 0, shell = 0;
};

// What one hit asks of a voice, after any humanising.
struct DarbukaStrike {
  DarbukaStroke stroke = DarbukaStroke::Doum;
  DarbukaType shell = DarbukaType::EgyptianCastAluminum;
  float heat_lamp = 20.0f;
  std::uint8_t velocity = 100;
  std::uint64_t delay = 0;  // samples
  float cents = 0.0f;
};

// The envelope a stroke uses.
const StrokeEnvelope& darbuka_envelope(const DarbukaAudioSettings& settings, DarbukaStroke stroke);

// Sets `voice` up for a strike with the current settings. The voice keeps its sample rate.
void start_darbuka_voice(DarbukaVoice& voice, const DarbukaStrike& strike,
                         const DarbukaAudioSettings& settings);

}  // namespace lyrabox
