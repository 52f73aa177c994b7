/*
 * Stands in for the scheduler and the push service by changing a few members and writing each call
 * to the journal, without asking the system for anything. Scheduled notifications gather in a list
 * that only CancelAll empties, so one whose time has passed is still there. The push half keeps
 * its consent and start flags apart, and their setters may come in any order, because IsActive
 * combines them when it is asked.
 */
#include "sdk/notifications/local_notifications.h"

#include "base/text.h"
#include "base/waits.h"
#include "sdk/journal.h"

namespace sdk {
namespace {

constexpr Journal kNotifications("notifications");
constexpr Journal kPush("push");

}  // namespace

void LocalNotificationScheduler::SetMode(Mode mode) {
  // Written as a number, so ClearOnForegrounding appears as 2 and reordering the enum changes what
  // the journal says.
  kNotifications.Record("SetMode", {{"mode", static_cast<int>(mode)}});
}

base::Routine LocalNotificationScheduler::Initialize(std::vector<Channel> channels) {
  base::List list;
  for (const auto& [id, name, description] : channels) {
    list.Add(base::Map{{"id", id}, {"name", name}, {"description", description}});
  }
  kNotifications.Record("Initialize", {{"channels", list}});
  co_await base::NextFrame();
  // Set only after the frame, so IsInitialized is still false when the call has just been made.
  _initialized = true;
}

void LocalNotificationScheduler::Schedule(const Notification& notification) {
  _scheduled.push_back(notification);
  // Only the journal line gets the present time; the copy in the list keeps its empty delivery
  // time.
  const base::LocalTime time = notification.deliveryTime.value_or(base::LocalNow());
  kNotifications.Record("Schedule", {{"time", base::FormatTime(time, "%Y-%m-%d %H:%M:%S")},
                                     {"title", notification.title},
                                     {"body", notification.body},
                                     {"data", notification.data},
                                     {"smallIcon", notification.smallIcon},
                                     {"largeIcon", notification.largeIcon},
                                     {"group", notification.group}});
}

void LocalNotificationScheduler::CancelAll() {
  _scheduled.clear();
  kNotifications.Record("CancelAll");
}

void LocalPush::SetConsentRequired(bool required) {
  _consentRequired = required;
  kPush.Record("SetConsentRequired", {{"required", required}});
}

void LocalPush::SetConsentGiven(bool given) {
  _consentGiven = given;
  kPush.Record("SetConsentGiven", {{"given", given}});
}

void LocalPush::Initialize(std::string_view /*appId*/) {
  _initialized = true;
  kPush.Record("Initialize", {{"appId", base::kMask}});
}

void LocalPush::Login(std::string_view externalId) {
  _externalId = externalId;
  kPush.Record("Login", {{"externalId", externalId}});
}

}  // namespace sdk
