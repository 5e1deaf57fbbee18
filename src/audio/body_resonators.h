// The two fixed body resonators of the master chain: two-pole filters
// y = g x + a1 y1 - a2 y2, tuned for 44.1 kHz and retuned for other device rates so
// that their resonance frequency and decay time stay the same.
#pragma once

#include <array>

namespace lyrabox {

struct ResonatorCoefficients {
  float g, a1, a2;
};

// Resonator 1 and 2 at `sample_rate`; at 44100 Hz exactly the tuned constants.
std::array<ResonatorCoefficients, 2> body_resonator_coefficients(float sample_rate);

}  // namespace lyrabox
