// The device's advertising identifier. Main thread, and so is the callback.
#pragma once

#include <string>

#include "base/event.h"

namespace sdk {

class AdvertisingId {
 public:
  struct Answer {
    std::string id;
    bool trackingEnabled = false;
    std::string error;
  };

  virtual ~AdvertisingId() = default;

  // False, with no callback to come, on a platform that has no such identifier.
  virtual bool Request(base::Delegate<const Answer&> callback) = 0;
};

}  // namespace sdk
