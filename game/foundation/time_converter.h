// The difference of two times. Any thread.
#pragma once

#include "base/clock.h"

class TimeConverter {
 public:
  // In seconds, from `min` to `max`.
  static float TimeDifference(base::UtcTime max, base::UtcTime min) {
    return static_cast<float>(base::ToSeconds(max - min));
  }
};
