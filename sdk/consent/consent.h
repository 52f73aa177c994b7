// The service that knows whether the player must be asked for privacy consent, asks, and keeps the
// choice. Main thread, and so are its callbacks.
#pragma once

#include <optional>
#include <string>

#include "base/event.h"

namespace sdk {

class Consent {
 public:
  enum class Status { Unknown, NotRequired, Required, Obtained };

  struct RequestParameters {
    bool underAgeOfConsent = false;
  };

  struct FormError {
    int errorCode = 0;
    std::string message;
  };

  using Callback = base::Delegate<const std::optional<FormError>&>;

  virtual ~Consent() = default;

  virtual void Update(const RequestParameters& parameters, Callback completed) = 0;
  virtual Status CurrentStatus() const = 0;
  virtual bool CanRequestAds() const = 0;
  virtual void ShowFormIfRequired(Callback dismissed) = 0;
};

}  // namespace sdk
