// One stereo output frame: the unit every section of the engine renders.
#pragma once

namespace lyrabox {

struct StereoFrame {
  float left = 0.0f;
  float right = 0.0f;

  StereoFrame& operator+=(StereoFrame o) {
    left += o.left;
    right += o.right;
    return *this;
  }
  friend StereoFrame operator*(StereoFrame f, float g) { return {f.left * g, f.right * g}; }
  friend bool operator==(StereoFrame, StereoFrame) = default;
};

}  // namespace lyrabox
