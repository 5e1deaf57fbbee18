// Wall clock used for chat and message ids and their time-of-day texts.
// Injectable so that tests and callers can fix the time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lyrabox {

// UTC milliseconds since 1970-01-01 00:00:00; negative before 1970.
using WallClock = std::function<std::int64_t()>;

std::int64_t system_clock_unix_ms();

// Whole milliseconds since 1970, 0 for a time before 1970.
std::uint64_t unix_ms_or_zero(std::int64_t unix_ms);

// "hh:mm:ss" UTC time of day of the given time; "00:00:00" before 1970.
std::string time_of_day_text(std::int64_t unix_ms);

}  // namespace lyrabox
