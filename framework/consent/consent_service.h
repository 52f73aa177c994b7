// The gate between the player's privacy consent and the ads. Main thread.
#pragma once

#include <optional>
#include <string_view>

#include "base/event.h"
#include "base/handle.h"
#include "sdk/consent/consent.h"

namespace Tavro::Framework {
namespace Ads {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

std::string_view NameOf(ConsentStatus status);

}  // namespace Ads

class IConsentTracker {
 public:
  virtual ~IConsentTracker() = default;

  virtual void TrackConsentStatus(Ads::ConsentStatus status) = 0;
};

namespace Ads {

class IConsentStatusHolder {
 public:
  virtual ~IConsentStatusHolder() = default;

  virtual bool ConsentGranted() const = 0;
  // The status is known, even if consent was refused.
  virtual bool ConsentResolved() const = 0;
};

class IConsentService : public virtual IConsentStatusHolder {
 public:
  // The callback runs when a status is there, and at once if one has come before.
  virtual void RequestConsentInformation(base::Delegate<> callback) = 0;
};

class AbstractConsentStatusHolder : public virtual IConsentStatusHolder {
 public:
  bool ConsentGranted() const override {
    return _status == Ads::ConsentStatus::NotRequired || _status == Ads::ConsentStatus::Obtained;
  }
  bool ConsentResolved() const override { return _status != Ads::ConsentStatus::Unknown; }
  Ads::ConsentStatus ConsentStatus() const { return _status; }

 protected:
  void SetConsentStatus(Ads::ConsentStatus status) { _status = status; }

 private:
  Ads::ConsentStatus _status = Ads::ConsentStatus::Unknown;
};

// Callbacks that wait for one moment. Once it has come, an added callback runs at once.
class CallbackWrapper {
 public:
  void AddCallback(base::Delegate<> callback);
  void RemoveCallback(const base::Delegate<>& callback) { _callback -= callback; }
  void Invoke();

 private:
  bool _isInvoked = false;
  base::Event<> _callback;
};

class ConsentService final : public AbstractConsentStatusHolder,
                             public IConsentService,
                             public base::Trackable {
 public:
  explicit ConsentService(base::Handle<IConsentTracker> analyticsTracker)
      : _analyticsTracker(std::move(analyticsTracker)) {}

  void RequestConsentInformation(base::Delegate<> callback) override;

 private:
  void OnConsentInfoUpdated(const std::optional<sdk::Consent::FormError>& error);
  void OnFormDismissed(const std::optional<sdk::Consent::FormError>& error);
  void SetStatus(Ads::ConsentStatus status);

  bool _requested = false;
  CallbackWrapper _callback;
  base::Handle<IConsentTracker> _analyticsTracker;
};

}  // namespace Ads
}  // namespace Tavro::Framework
