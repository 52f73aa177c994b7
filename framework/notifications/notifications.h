// The planner of the notifications that call the player back. The game derives from Notifications,
// plans in CreateNotifications(), and has the plan rebuilt with RefreshNotifications(). Main
// thread.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "framework/analytics/analytics_event_properties.h"
#include "framework/events/application_pause_listener.h"
#include "framework/notifications/local_notifications_service.h"
#include "framework/notifications/one_signal_service.h"

namespace Tavro::Framework {

struct NotificationReceivedAnalyticsProperties : Analytics::AnalyticsEventProperties {
  // "local" or "push".
  std::string NotificationType;
  std::string Payload;
};

using INotificationReceivedAnalyticsProperties = const NotificationReceivedAnalyticsProperties;

class INotificationsAnalyticsTracker {
 public:
  virtual ~INotificationsAnalyticsTracker() = default;

  virtual void SetPushToken(const std::string& token) = 0;
  virtual void TrackNotificationReceived(INotificationReceivedAnalyticsProperties& properties) = 0;
};

class AbstractNotifications : public IOnApplicationPauseListener, public base::Trackable {
 public:
  AbstractNotifications(std::unique_ptr<ILocalNotificationsService> localNotificationsService,
                        base::Handle<INotificationsAnalyticsTracker> analyticsTracker);

  // The device's set-up takes a moment after Initialize(). Until then nothing can be planned.
  bool Initialized() const { return LocalNotificationsService().Initialized(); }
  // Counts the offsets of AddRandomTextNotifications() in minutes.
  bool DevMode() const { return _devMode; }
  void SetDevMode(bool devMode) { _devMode = devMode; }

  void SetOneSignalService(std::shared_ptr<OneSignalService> service);
  void SetUserId(const std::string& uid);

  void Initialize();
  void RefreshNotifications();
  void OnApplicationPause(bool pause) override;

  void ClearNotifications();
  void AddNotification(base::LocalTime time, const std::string& titleId, const std::string& textId);
  // These two throw when `textIds` is empty.
  void AddRandomTextNotification(base::LocalTime time, const std::string& titleId,
                                 std::span<const std::string> textIds);
  void AddRandomTextNotifications(std::span<const int> hours, const std::string& titleId,
                                  std::span<const std::string> textIds);
  void ApplyNotifications();

  base::Event<const std::string&> LocalNotificationReceived;
  base::Event<const std::string&> PushNotificationReceived;
  base::Event<const std::string&> PushTokenReceived;

 protected:
  virtual bool CheckNotificationsEnabled() { return true; }
  // With nothing, the id is the text.
  virtual std::optional<std::string> PrepareText(const std::string& textId) { return textId; }
  virtual void CreateNotifications() = 0;

  // Whether showing notifications takes the player's permission.
  bool CheckSystemAsksPermissions();
  ILocalNotificationsService& LocalNotificationsService() const;

 private:
  void OnLocalNotificationReceived(const std::string& payload);
  void OnPushNotificationReceived(const std::string& payload);
  void OnPushTokenReceived(const std::string& token);
  void TrackReceived(std::string type, std::string payload);

  bool _devMode = false;
  std::string _userId;
  std::unique_ptr<ILocalNotificationsService> _localNotificationsService;
  base::Handle<INotificationsAnalyticsTracker> _analyticsTracker;
  std::shared_ptr<OneSignalService> _oneSignalService;
  std::optional<int> _androidSdkVersion;
};

class Notifications : public AbstractNotifications {
 public:
  explicit Notifications(base::Handle<INotificationsAnalyticsTracker> analyticsTracker)
      : AbstractNotifications(std::make_unique<EngineMobileNotificationsService>(),
                              std::move(analyticsTracker)) {}
};

}  // namespace Tavro::Framework
