// Plans the notifications that call a player back after days away, by one of three schemes that
// remote configuration chooses. Main thread.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "framework/notifications/notifications.h"
#include "game/foundation/level_loader_state.h"

class NotificationsManager final : public Tavro::Framework::Notifications {
 public:
  NotificationsManager();

  static NotificationsManager& Instance();
  static const std::string& ONE_SIGNAL_APP_ID();

  void Init(LevelLoaderState& levelLoader);

 protected:
  bool CheckNotificationsEnabled() override;
  std::optional<std::string> PrepareText(const std::string& textId) override;
  void CreateNotifications() override;

 private:
  void SetNotificationSchedule(bool skipFirstDay);
  void AddDayOneNotification(std::span<const std::string> texts);

  Handle<LevelLoaderState> _levelLoader;
};
