#include "framework/notifications/notifications.h"

#include "base/log.h"
#include "base/runtime.h"

namespace Tavro::Framework {
namespace {

using base::Log;
using namespace std::chrono_literals;

constexpr int kLastApiLevelWithoutPermission = 32;

}  // namespace

AbstractNotifications::AbstractNotifications(
    std::unique_ptr<ILocalNotificationsService> localNotificationsService,
    base::Handle<INotificationsAnalyticsTracker> analyticsTracker)
    : _localNotificationsService(std::move(localNotificationsService)),
      _analyticsTracker(std::move(analyticsTracker)) {}

ILocalNotificationsService& AbstractNotifications::LocalNotificationsService() const {
  return base::Require(_localNotificationsService, "The local notifications service");
}

void AbstractNotifications::SetOneSignalService(std::shared_ptr<OneSignalService> service) {
  OneSignalService& push = base::Require(service, "The push service");
  _oneSignalService = std::move(service);
  push.NotificationReceived.AddOnce({this, &AbstractNotifications::OnPushNotificationReceived});
  push.PushTokenReceived.AddOnce({this, &AbstractNotifications::OnPushTokenReceived});
  if (!Initialized()) return;
  push.Init();
  if (!_userId.empty()) push.SetUserId(_userId);
}

void AbstractNotifications::SetUserId(const std::string& uid) {
  _userId = uid;
  if (_oneSignalService) _oneSignalService->SetUserId(uid);
}

void AbstractNotifications::Initialize() {
  if (Initialized() || !CheckNotificationsEnabled()) return;
  Log::Info("[NotificationsManager] InitNotifications");
  ILocalNotificationsService& local = LocalNotificationsService();
  // Every call comes here until the device's set-up has finished.
  local.NotificationReceived.AddOnce({this, &AbstractNotifications::OnLocalNotificationReceived});
  local.SetPrepareTextFunc([this](const std::string& textId) { return PrepareText(textId); });
  local.Init();
  if (_oneSignalService) _oneSignalService->Init();
}

void AbstractNotifications::RefreshNotifications() {
  Initialize();
  if (!Initialized()) return;
  ClearNotifications();
  CreateNotifications();
  ApplyNotifications();
}

void AbstractNotifications::OnApplicationPause(bool pause) {
  if (pause && Initialized() && CheckNotificationsEnabled()) RefreshNotifications();
}

void AbstractNotifications::ClearNotifications() {
  LocalNotificationsService().ClearNotifications();
}

void AbstractNotifications::AddNotification(base::LocalTime time, const std::string& titleId,
                                            const std::string& textId) {
  if (Initialized()) LocalNotificationsService().AddNotification(time, titleId, textId);
}

void AbstractNotifications::AddRandomTextNotification(base::LocalTime time,
                                                      const std::string& titleId,
                                                      std::span<const std::string> textIds) {
  if (!Initialized()) return;
  if (textIds.empty()) base::ThrowAbsent("A text for the notification");
  const std::string& textId = textIds[base::Rng().Range(0, static_cast<int>(textIds.size()))];
  if (!textId.empty()) AddNotification(time, titleId, textId);
}

void AbstractNotifications::AddRandomTextNotifications(std::span<const int> hours,
                                                       const std::string& titleId,
                                                       std::span<const std::string> textIds) {
  const base::LocalTime now = base::LocalNow();
  const base::Duration unit = _devMode ? 1min : 1h;
  for (const int offset : hours) AddRandomTextNotification(now + offset * unit, titleId, textIds);
}

void AbstractNotifications::ApplyNotifications() {
  if (Initialized()) LocalNotificationsService().ApplyNotifications();
}

bool AbstractNotifications::CheckSystemAsksPermissions() {
  if (!_androidSdkVersion) {
    try {
      _androidSdkVersion = base::Provided<sdk::NotificationScheduler>().SystemApiLevel();
    } catch (const std::exception& error) {
      Log::Info("[AbstractNotifications] Failed to get Android SDK version: {0}", error.what());
      _androidSdkVersion = 0;
    }
  }
  return *_androidSdkVersion > kLastApiLevelWithoutPermission;
}

void AbstractNotifications::OnLocalNotificationReceived(const std::string& payload) {
  TrackReceived("local", payload);
  LocalNotificationReceived.Raise(payload);
}

void AbstractNotifications::OnPushNotificationReceived(const std::string& payload) {
  TrackReceived("push", payload);
  PushNotificationReceived.Raise(payload);
}

void AbstractNotifications::OnPushTokenReceived(const std::string& token) {
  if (_analyticsTracker) _analyticsTracker->SetPushToken(token);
  PushTokenReceived.Raise(token);
}

void AbstractNotifications::TrackReceived(std::string type, std::string payload) {
  if (!_analyticsTracker) return;
  _analyticsTracker->TrackNotificationReceived(
      {.NotificationType = std::move(type), .Payload = std::move(payload)});
}

}  // namespace Tavro::Framework
