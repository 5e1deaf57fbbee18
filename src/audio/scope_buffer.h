// The oscilloscope ring: 1024 mono samples written by the audio thread (only when
// it gets the lock at once) and read by the scope view under the lock.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace lyrabox {

struct ScopeBuffer {
  static constexpr std::size_t kSize = 1024;

  std::mutex mutex;
  std::array<float, kSize> samples{};
  std::size_t write_index = 0;  // next position to write, kept below kSize

  // Audio thread: stores one sample unless the lock is busy. Never waits.
  bool try_write(float sample) {
    if (!mutex.try_lock()) return false;
    samples[write_index] = sample;
    write_index = (write_index + 1) % kSize;
    mutex.unlock();
    return true;
  }

  // Audio thread: stores n samples in order unless the lock is busy. Never waits.
  bool try_write_block(const float* block, std::size_t n) {
    if (!mutex.try_lock()) return false;
    for (std::size_t i = 0; i < n; ++i) {
      samples[write_index] = block[i];
      write_index = (write_index + 1) % kSize;
    }
    mutex.unlock();
    return true;
  }

  // GUI thread: a copy of the ring, oldest sample first.
  std::array<float, kSize> snapshot() {
    std::lock_guard lock(mutex);
    std::array<float, kSize> out;
    for (std::size_t i = 0; i < kSize; ++i) out[i] = samples[(write_index + i) % kSize];
    return out;
  }
};

}  // namespace lyrabox
