#include "framework/notifications/local_notifications_service.h"

#include <algorithm>

#include "base/log.h"
#include "base/runtime.h"

namespace Tavro::Framework {

using base::Log;

void AbstractLocalNotificationsService::AddNotification(base::LocalTime time, std::string titleId,
                                                        std::string textId) {
  if (!IsInitialized() || textId.empty()) return;
  _notifications.push_back({time, std::move(titleId), std::move(textId)});
}

void AbstractLocalNotificationsService::ApplyNotifications() {
  if (!IsInitialized()) return;
  const base::LocalTime now = base::LocalNow();
  std::ranges::sort(_notifications, {}, &NotificationsListItem::time);
  std::string plan = "NOTIFICATIONS:\n";
  for (const NotificationsListItem& item : _notifications) {
    const std::string title = PrepareText(item.titleId);
    const std::string text = PrepareText(item.textId);
    if (_logNotifications) {
      plan += fmt::format("{0} - {1:.1f} - {2} - {3}\n",
                          base::FormatTime(item.time, "%d.%m.%Y %H:%M:%S"),
                          base::ToSeconds(item.time - now) / 3600, title, text);
    }
    ScheduleNotification(item.time, title, text, item.textId);
  }
  Log::Info(std::exchange(_logNotifications, false) ? plan : "NOTIFICATIONS SCHEDULED");
}

std::string AbstractLocalNotificationsService::PrepareText(const std::string& textId) const {
  return _prepareText ? _prepareText(textId).value_or(textId) : textId;
}

EngineMobileNotificationsService::EngineMobileNotificationsService()
    : _notificationsManager(base::Provided<sdk::NotificationScheduler>()) {
  _notificationsManager.SetMode(sdk::NotificationScheduler::Mode::ClearOnForegrounding);
}

void EngineMobileNotificationsService::Init() {
  Log::Info("[EngineMobileNotificationsService] InitNotifications");
  _tasks.Start(_notificationsManager.Initialize(
      {{.id = "Default", .name = "Default Game Channel", .description = "Generic notifications"}}));
  _notificationsManager.Delivered.AddOnce(
      {this, &EngineMobileNotificationsService::OnLocalNotificationOpened});
}

void EngineMobileNotificationsService::ClearNotifications() {
  AbstractLocalNotificationsService::ClearNotifications();
  if (IsInitialized()) _notificationsManager.CancelAll();
}

void EngineMobileNotificationsService::ScheduleNotification(base::LocalTime time,
                                                            const std::string& title,
                                                            const std::string& text,
                                                            const std::string& payload) {
  if (text.empty()) {
    Log::Info("[EngineMobileNotificationsService] ScheduleNotification - text is null");
    return;
  }
  std::optional<sdk::Notification> notification = _notificationsManager.CreateNotification();
  if (!notification) {
    Log::Info(
        "[EngineMobileNotificationsService] ScheduleNotification - failed to create a notification "
        "for current platform");
    return;
  }
  notification->title = title;
  notification->body = text;
  notification->deliveryTime = time;
  notification->data = payload;
  notification->smallIcon = SmallIcon;
  notification->largeIcon = LargeIcon;
  notification->group = "Default";
  _notificationsManager.Schedule(*notification);
}

void EngineMobileNotificationsService::OnLocalNotificationOpened(
    const std::optional<sdk::Notification>& notification) {
  const sdk::Notification opened = notification.value_or(sdk::Notification{});
  Log::Info("[EngineMobileNotificationsService] OnLocalNotificationOpened {0}", opened.title);
  NotificationReceived.Raise(opened.data);
}

}  // namespace Tavro::Framework
