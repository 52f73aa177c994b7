// Consent on a machine that sends nothing anywhere: none is required. Main thread.
#pragma once

#include "sdk/consent/consent.h"

namespace sdk {

class LocalConsent final : public Consent {
 public:
  void Update(const RequestParameters& parameters, Callback completed) override;
  Status CurrentStatus() const override { return _status; }
  bool CanRequestAds() const override { return _status == Status::NotRequired; }
  void ShowFormIfRequired(Callback dismissed) override;

 private:
  Status _status = Status::Unknown;
};

}  // namespace sdk
