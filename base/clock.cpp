/*
 * Reads the machine's clocks for SystemClock, and turns seconds into a Duration and times into
 * text.
 */
#include "base/clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace base {

using std::chrono::floor;

Duration SystemClock::Now() const {
  return floor<Duration>(std::chrono::steady_clock::now() - _start);
}

UtcTime SystemClock::UtcNow() const { return floor<Duration>(std::chrono::system_clock::now()); }

Duration SystemClock::UtcOffset() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::seconds(local.tm_gmtoff);
}

Duration Seconds(double seconds) {
  constexpr double kCentury = 100 * 365.25 * 24 * 3600;
  // std::clamp would let NaN through, and llround has no defined result for it.
  if (std::isnan(seconds)) return {};
  return Duration(std::llround(std::clamp(seconds, -kCentury, kCentury) * 1e6));
}

std::string FormatTime(UtcTime time, const char* pattern) {
  // Rounds down before 1970 too, where half a second before the epoch belongs to second -1.
  const std::time_t seconds = floor<std::chrono::seconds>(time).time_since_epoch().count();
  std::tm fields{};
  gmtime_r(&seconds, &fields);
  char text[128];
  // strftime returns 0 when the text does not fit, which gives an empty string.
  return {text, std::strftime(text, sizeof text, pattern, &fields)};
}

}  // namespace base
