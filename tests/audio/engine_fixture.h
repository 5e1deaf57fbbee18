// Offline engine helpers shared by the engine tests.
#pragma once

#include <cstddef>
#include <vector>

#include "audio/render.h"

namespace enginetest {

// Left channel of an interleaved stereo render.
inline std::vector<float> left_of(const std::vector<float>& interleaved) {
  std::vector<float> out(interleaved.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = interleaved[2 * i];
  return out;
}

inline std::vector<float> right_of(const std::vector<float>& interleaved) {
  std::vector<float> out(interleaved.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = interleaved[2 * i + 1];
  return out;
}

}  // namespace enginetest
