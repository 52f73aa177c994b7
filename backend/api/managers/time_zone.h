// A time zone without daylight saving. Any thread.
#pragma once

#include <string>

#include "base/clock.h"

namespace Tavro::Quarn::Api {

struct TimeZone {
  std::string id;
  std::string displayName;
  std::string standardName;
  base::Duration baseUtcOffset{};
};

}  // namespace Tavro::Quarn::Api
