// Notifications that are kept and written to the journal, and never shown. Main thread.
#pragma once

#include "sdk/notifications/notifications.h"

namespace sdk {

class LocalNotificationScheduler : public NotificationScheduler {
 public:
  // No permission is asked for here.
  int SystemApiLevel() const override { return 0; }

  void SetMode(Mode mode) override;
  // Takes a frame.
  base::Routine Initialize(std::vector<Channel> channels) override;
  bool IsInitialized() const override { return _initialized; }

  std::optional<Notification> CreateNotification() override { return Notification{}; }
  void Schedule(const Notification& notification) override;
  void CancelAll() override;

  const std::vector<Notification>& Scheduled() const { return _scheduled; }

 private:
  bool _initialized = false;
  std::vector<Notification> _scheduled;
};

class LocalPush final : public Push {
 public:
  void SetConsentRequired(bool required) override;
  void SetConsentGiven(bool given) override;
  void Initialize(std::string_view appId) override;
  void Login(std::string_view externalId) override;

  // Started, and with consent if that is required.
  bool IsActive() const { return _initialized && (_consentGiven || !_consentRequired); }
  const std::string& ExternalId() const { return _externalId; }

 private:
  bool _consentRequired = false;
  bool _consentGiven = false;
  bool _initialized = false;
  std::string _externalId;
};

}  // namespace sdk
