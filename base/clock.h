// The source of all time: the machine's clock in the game, a manual one in tests. Any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

namespace base {

using namespace std::chrono_literals;

using Duration = std::chrono::microseconds;
using UtcTime = std::chrono::sys_time<Duration>;
using LocalTime = std::chrono::local_time<Duration>;

class Clock {
 public:
  virtual ~Clock() = default;

  // Time since the clock was made. It never goes back.
  virtual Duration Now() const = 0;
  virtual UtcTime UtcNow() const = 0;
  // What is added to UTC to get the local time.
  virtual Duration UtcOffset() const = 0;
};

class SystemClock final : public Clock {
 public:
  Duration Now() const override;
  UtcTime UtcNow() const override;
  Duration UtcOffset() const override;

 private:
  std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// Stands still until it is advanced.
class ManualClock final : public Clock {
 public:
  // 15 June 2025, 12:00:00 UTC.
  static constexpr UtcTime kDefaultStart{1'749'988'800s};

  explicit ManualClock(UtcTime start = kDefaultStart, Duration utcOffset = {})
      : _start(start), _utcOffset(utcOffset) {}

  void Advance(Duration step) { _elapsed += step.count(); }

  Duration Now() const override { return Duration(_elapsed.load()); }
  UtcTime UtcNow() const override { return _start + Now(); }
  Duration UtcOffset() const override { return _utcOffset; }

 private:
  UtcTime _start;
  Duration _utcOffset;
  std::atomic<Duration::rep> _elapsed = 0;
};

// Clamped to a century either way, so that any number from outside is safe; NaN gives 0.
Duration Seconds(double seconds);

inline double ToSeconds(Duration duration) { return static_cast<double>(duration.count()) / 1e6; }
inline std::int64_t ToMilliseconds(Duration duration) { return duration.count() / 1000; }

// `pattern` is one of strftime's, such as "%d.%m.%Y %H:%M:%S".
std::string FormatTime(UtcTime time, const char* pattern);
inline std::string FormatTime(LocalTime time, const char* pattern) {
  return FormatTime(UtcTime(time.time_since_epoch()), pattern);
}

}  // namespace base
