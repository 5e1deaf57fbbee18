// Float to integer conversions that never overflow: NaN gives 0, values beyond the target's range
// give its nearest limit. Rounding is half away from zero, like std::round.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace lyrabox::dsp {

template <std::integral T>
T saturating_cast(double v) {
  if (std::isnan(v)) return T(0);
  constexpr double lo = double(std::numeric_limits<T>::min());
  constexpr double hi = double(std::numeric_limits<T>::max());
  if (v <= lo) return std::numeric_limits<T>::min();
  if (v >= hi) return std::numeric_limits<T>::max();  // hi may round up to 2^N: still caught here
  return T(v);                                        // truncation toward zero
}

template <std::integral T>
T saturating_round(double v) {
  return saturating_cast<T>(std::round(v));
}

}  // namespace lyrabox::dsp
