/*
 * Reads the system clock and turns Unix milliseconds into a UTC time of day.
 */
#include "project/clock.h"

#include <chrono>
#include <cstdio>

namespace lyrabox {

std::int64_t system_clock_unix_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::uint64_t unix_ms_or_zero(std::int64_t unix_ms) {
  return unix_ms < 0 ? 0 : static_cast<std::uint64_t>(unix_ms);
}

std::string time_of_day_text(std::int64_t unix_ms) {
  // Clamping comes before the division, and whole days drop out below: 90061000 ms is 90061 s, or
  // 25:01:01, shown as "01:01:01".
  const std::uint64_t s = unix_ms_or_zero(unix_ms) / 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", static_cast<unsigned>((s / 3600) % 24),
                static_cast<unsigned>((s / 60) % 60), static_cast<unsigned>(s % 60));
  return buf;
}

}  // namespace lyrabox
