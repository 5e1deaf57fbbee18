// Entries of the audio pool: metadata only, no audio data is ever read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/arrangement.h"

namespace lyrabox {

struct AudioSampleItem {
  std::string id;
  std::string name;
  std::string file_path;  // text only; never opened
  std::uint32_t sample_rate = 44100;
  std::uint16_t channels = 2;
  std::uint16_t bit_depth = 16;
  float duration_secs = 0.0f;
  std::uint64_t file_size_bytes = 0;
  ColorRgb color_rgb;
  std::uint64_t order_idx = 0;
  std::vector<float> waveform_peaks;  // thumbnail curve, 32 values 0..1 when made here

  friend bool operator==(const AudioSampleItem&, const AudioSampleItem&) = default;
};

}  // namespace lyrabox
