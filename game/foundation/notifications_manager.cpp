/*
 * Sets up the push and local notification services, then plans the reminders and fills in their
 * texts. The constructor installs the services, and Init() supplies the level loader before
 * starting the base class. CreateNotifications() picks a plan by test group and hands the base
 * class text ids, not finished texts. PrepareText() turns an id into the localized string with the
 * player's level in it.
 */
#include "game/foundation/notifications_manager.h"

#include <array>
#include <vector>

#include "base/text.h"
#include "game/foundation/locale_manager.h"
#include "game/foundation/server.h"
#include "game/foundation/test_logic.h"
#include "sdk/deployment.h"

using namespace Tavro::Framework;
using std::chrono::days;

namespace {

constexpr char kTitle[] = "PUSH_NOTIFICATION_TITLE";
constexpr std::array kReturnDays{1, 2, 4, 7, 10, 14, 18, 23, 30, 40};
// From 5 to 149 the steps are 24 hours, so those keep the same time of day; from 168 on they are
// whole days, 7 to 29.
constexpr std::array USER_BACK_HOURS{2,   5,   29,  53,  77,  101, 125, 149, 168, 192, 216,
                                     240, 264, 288, 312, 336, 360, 384, 408, 432, 456, 480,
                                     504, 528, 552, 576, 600, 624, 648, 672, 696};
// Until then the system's permission prompt would come too early.
constexpr int kLevelsBeforeAsking = 5;

std::string ReturnText(int day) { return fmt::format("PUSH_NOTIFICATION_RETURN_{}", day); }

// `time` itself between 10:00 and 21:00, else the next hour ten with the same minutes.
base::LocalTime InWakingHours(base::LocalTime time) {
  // Whole hours since midnight. Adding a difference of whole hours leaves the minutes alone: 08:25
  // moves by 2 hours to 10:25.
  const auto hour = std::chrono::floor<std::chrono::hours>(time - std::chrono::floor<days>(time));
  if (hour < 10h) return time + (10h - hour);
  // 34 is ten o'clock on the next day, so 21:40 moves by 13 hours to 10:40.
  return hour > 20h ? time + (34h - hour) : time;
}

}  // namespace

NotificationsManager::NotificationsManager() : Notifications(nullptr) {
  SetOneSignalService(std::make_shared<OneSignalService>(ONE_SIGNAL_APP_ID()));
  // Another kind of local service has no such icons and is left as it is.
  if (auto* local = dynamic_cast<EngineMobileNotificationsService*>(&LocalNotificationsService())) {
    local->SmallIcon = "icon_1";
    local->LargeIcon = "icon_common";
  }
  Server::LoggedIn() += {this, &NotificationsManager::SetUserId};
}

NotificationsManager& NotificationsManager::Instance() {
  return base::Slot<NotificationsManager>();
}

const std::string& NotificationsManager::ONE_SIGNAL_APP_ID() {
  return sdk::Deployment::Current().pushAppId;
}

void NotificationsManager::Init(LevelLoaderState& levelLoader) {
  // Set before Initialize(), because the permission check and the texts both read the level from
  // it.
  _levelLoader = levelLoader;
  Initialize();
}

// False until Init() has given a loader. The level counts only where the system asks for
// permission; elsewhere reminders are enabled from the first level.
bool NotificationsManager::CheckNotificationsEnabled() {
  return _levelLoader &&
         (!CheckSystemAsksPermissions() || _levelLoader->VisualLevel() >= kLevelsBeforeAsking);
}

std::optional<std::string> NotificationsManager::PrepareText(const std::string& textId) {
  return base::ReplaceAll(Tavro::Utils::LocaleManager::GetString(textId), "XXX",
                          std::to_string(_levelLoader->VisualLevel() + 1));
}

void NotificationsManager::CreateNotifications() {
  SetDevMode(!TestLogic::IsLive());
  std::vector<std::string> texts;
  for (const int day : kReturnDays) texts.push_back(ReturnText(day));

  switch (TestLogic::AbNewPush()) {
    case 0:
      Log::Info("Ab push = 0");
      return SetNotificationSchedule(false);
    case 1:
      Log::Info("Ab push = 1");
      return AddRandomTextNotifications(USER_BACK_HOURS, kTitle, texts);
    case 2:
      Log::Info("Ab push = 2");
      AddDayOneNotification(texts);
      return SetNotificationSchedule(true);
    // Any other group gets no reminders from here.
    default:
      return;
  }
}

// The first two weeks take their texts in turn, so without day 1 each has that of the one before.
void NotificationsManager::SetNotificationSchedule(bool skipFirstDay) {
  const base::LocalTime start = base::LocalNow();
  std::size_t nextText = 0;
  for (const int day : kReturnDays) {
    if (day == 1 && skipFirstDay) continue;
    // The index advances only for days below 16. With day 1 skipped, day 2 takes the text of day 1
    // and day 14 that of day 10; from day 18 on each has its own.
    AddNotification(day == 1 ? InWakingHours(start) : start + days(day), kTitle,
                    ReturnText(day < 16 ? kReturnDays[nextText++] : day));
  }
}

void NotificationsManager::AddDayOneNotification(std::span<const std::string> texts) {
  const base::LocalTime now = base::LocalNow();
  const base::LocalTime today = std::chrono::floor<days>(now);
  // Counted from midnight today, these are 11:00 and 19:00 tomorrow; the third is this same time
  // tomorrow.
  for (const base::LocalTime time : {today + 35h, today + 43h, now + days(1)}) {
    AddRandomTextNotification(time, kTitle, texts);
  }
}
