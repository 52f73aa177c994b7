// Keeps the list of planned notifications, and hands it to the device in order of time with the
// texts prepared. Until it is initialized it drops what it is given. Main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/event.h"
#include "base/task.h"
#include "sdk/notifications/notifications.h"

namespace Tavro::Framework {

class ILocalNotificationsService {
 public:
  // From a text id to its text. With nothing, the id is the text.
  using TextFunc = std::function<std::optional<std::string>(const std::string& textId)>;

  virtual ~ILocalNotificationsService() = default;

  virtual bool Initialized() const = 0;
  virtual void SetPrepareTextFunc(TextFunc prepareText) = 0;
  virtual void Init() = 0;
  virtual void ClearNotifications() = 0;
  virtual void AddNotification(base::LocalTime time, std::string titleId, std::string textId) = 0;
  // Schedules the list and keeps it.
  virtual void ApplyNotifications() = 0;

  // With the payload, which is the text id.
  base::Event<const std::string&> NotificationReceived;
};

class AbstractLocalNotificationsService : public ILocalNotificationsService {
 public:
  bool Initialized() const override { return IsInitialized(); }
  const TextFunc& PrepareTextFunc() const { return _prepareText; }
  void SetPrepareTextFunc(TextFunc prepareText) override { _prepareText = std::move(prepareText); }
  void ClearNotifications() override { _notifications.clear(); }
  void AddNotification(base::LocalTime time, std::string titleId, std::string textId) override;
  void ApplyNotifications() override;

  std::string SmallIcon = "icon_1";
  std::string LargeIcon = "icon_common";

 protected:
  virtual bool IsInitialized() const = 0;
  virtual void ScheduleNotification(base::LocalTime time, const std::string& title,
                                    const std::string& text, const std::string& payload) = 0;

 private:
  struct NotificationsListItem {
    base::LocalTime time;
    std::string titleId;
    std::string textId;
  };

  std::string PrepareText(const std::string& textId) const;

  std::vector<NotificationsListItem> _notifications;
  // Only the first plan of a run is logged in full.
  bool _logNotifications = true;
  TextFunc _prepareText;
};

class EngineMobileNotificationsService final : public AbstractLocalNotificationsService,
                                               public base::Trackable {
 public:
  EngineMobileNotificationsService();

  void Init() override;
  void ClearNotifications() override;

 private:
  bool IsInitialized() const override { return _notificationsManager.IsInitialized(); }
  void ScheduleNotification(base::LocalTime time, const std::string& title, const std::string& text,
                            const std::string& payload) override;
  void OnLocalNotificationOpened(const std::optional<sdk::Notification>& notification);

  sdk::NotificationScheduler& _notificationsManager;
  base::TaskScope _tasks;
};

}  // namespace Tavro::Framework
