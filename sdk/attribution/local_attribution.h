// Attribution that goes no further than the journal. Every install is organic, and nothing calls
// back, since there is no server to hear from. Main thread.
#pragma once

#include "sdk/attribution/attribution.h"

namespace sdk {

class LocalAttribution final : public Attribution {
 public:
  void Start(AttributionConfig config) override;
  std::optional<AttributionRecord> CurrentAttribution() const override;
  void TrackEvent(const AttributionEvent& event) override;
  void TrackAdRevenue(const AttributionAdRevenue& revenue) override;

 private:
  bool _started = false;
};

}  // namespace sdk
