// An advertising identifier made from the data folder's device identifier. Main thread, and so is
// the callback.
#pragma once

#include "sdk/ads/advertising_id.h"

namespace sdk {

// The same for a data folder in every run, and of no use for finding the device's own identifier.
class LocalAdvertisingId final : public AdvertisingId {
 public:
  bool Request(base::Delegate<const Answer&> callback) override;
};

}  // namespace sdk
