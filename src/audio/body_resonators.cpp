/*
 * Supplies the coefficients of both resonators, keeping the 44.1 kHz constants for a zero,
 * negative or NaN rate.
 */
#include "audio/body_resonators.h"

#include <cmath>

namespace lyrabox {

namespace {

constexpr std::array<ResonatorCoefficients, 2> kTuned = {{{0.03f, 1.954466f, 0.97022504f},
                                                          {0.04f, 1.3996197f, 0.9216f}}};

// Same pole angle in hertz and same decay per second at another rate.
ResonatorCoefficients retune(ResonatorCoefficients c, double ratio) {
  // a2 is the squared pole radius and a1 is 2 r cos(angle), so both can be read back; at 88200 Hz
  // the ratio 0.5 halves the angle and square-roots the radius.
  const double radius = std::sqrt(double(c.a2));
  const double angle = std::acos(double(c.a1) / (2.0 * radius));
  const double r = std::pow(radius, ratio);
  const double w = angle * ratio;
  return {c.g, float(2.0 * r * std::cos(w)), float(r * r)};
}

}  // namespace

std::array<ResonatorCoefficients, 2> body_resonator_coefficients(float sample_rate) {
  if (sample_rate == 44100.0f || !(sample_rate > 0.0f)) return kTuned;
  const double ratio = 44100.0 / double(sample_rate);
  return {retune(kTuned[0], ratio), retune(kTuned[1], ratio)};
}

}  // namespace lyrabox
