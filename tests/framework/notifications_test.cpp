/*
 * Runs the notification planner on the test engine's clock, with a device whose API level is set
 * by hand and a tracker that writes down what it hears. A test swaps the plan, refreshes, and
 * reads the schedule back as lines of text. The fixture installs the device before it builds the
 * planner, and the planner is handed the tracker, so the members have to stay in this order.
 */
#include "framework/notifications/notifications.h"

#include <set>

#include "sdk/notifications/local_notifications.h"
#include "tests/framework/framework_test.h"

namespace {

using namespace std::chrono_literals;
using namespace Tavro::Framework;
using testing::ElementsAre;
using testing::IsEmpty;

struct Device final : sdk::LocalNotificationScheduler {
  int SystemApiLevel() const override { return base::Require(apiLevel, "The level"); }

  std::optional<int> apiLevel;
};

struct Tracker final : INotificationsAnalyticsTracker, base::Trackable {
  void SetPushToken(const std::string& token) override { notes.push_back("token " + token); }
  void TrackNotificationReceived(INotificationReceivedAnalyticsProperties& record) override {
    notes.push_back(record.NotificationType + " " + record.Payload);
  }

  std::vector<std::string> notes;
};

struct Planner final : Notifications {
  using Notifications::CheckSystemAsksPermissions;
  using Notifications::Notifications;

  bool CheckNotificationsEnabled() override { return enabled; }
  // TITLE has no text, and the schedule then shows the id itself. BLANK has an empty one, and its
  // entry is dropped.
  std::optional<std::string> PrepareText(const std::string& id) override {
    if (id == "TITLE") return std::nullopt;
    return id == "BLANK" ? "" : "text " + id;
  }
  void CreateNotifications() override { plan(); }

  bool enabled = true;
  std::function<void()> plan = [] {};
};

struct NotificationsTest : support::FrameworkTest {
  void Initialize() {
    planner.Initialize();
    // A failed ASSERT returns from this helper only; the test that called it goes on.
    ASSERT_TRUE(RunUntil([this] { return planner.Initialized(); }));
  }

  // Minutes count from the clock at the time of this call, so advancing between a refresh and the
  // reading makes them smaller.
  std::vector<std::string> Scheduled() const {
    std::vector<std::string> lines;
    for (const sdk::Notification& item : device.Scheduled()) {
      lines.push_back(fmt::format("{} min, {}, {}, {}",
                                  (*item.deliveryTime - base::LocalNow()) / 1min, item.title,
                                  item.body, item.data));
    }
    return lines;
  }

  Device& device = support::Install<sdk::NotificationScheduler, Device>();
  Tracker tracker;
  Planner planner{tracker};
};

TEST_F(NotificationsTest, ThePlanIsRebuiltWholeInOrderOfTime) {
  planner.plan = [this] {
    const base::LocalTime now = base::LocalNow();
    // Added first but due last: 23 h 54 min is 1434 minutes, or the 23.9 hours of the log line.
    planner.AddNotification(now + 23h + 54min, "TITLE", "LATE");
    planner.AddNotification(now + 1h, "HELLO", "SOON");
    planner.AddNotification(now + 2h, "TITLE", "BLANK");
    // PrepareText would turn an empty id into "text ", so it is the empty id that drops this
    // entry.
    planner.AddNotification(now + 3h, "TITLE", "");
  };
  planner.enabled = false;
  planner.RefreshNotifications();
  Advance(1s);
  EXPECT_FALSE(planner.Initialized());
  planner.enabled = true;
  planner.RefreshNotifications();
  Advance(1s);
  // Neither the refresh above nor this return to the foreground leaves anything scheduled.
  planner.OnApplicationPause(false);
  EXPECT_THAT(Scheduled(), IsEmpty());

  planner.RefreshNotifications();
  planner.OnApplicationPause(true);
  EXPECT_THAT(Scheduled(), ElementsAre("60 min, text HELLO, text SOON, SOON",
                                       "1434 min, TITLE, text LATE, LATE"));
  // After two advances of a second the clock stands at 12:00:02, and 23 h 54 min later it is
  // 11:54:02 on the next day.
  EXPECT_EQ(log.Count("\n16.06.2025 11:54:02 - 23.9 - TITLE - text LATE\n"), 1);
  EXPECT_EQ(log.Count("NOTIFICATIONS SCHEDULED"), 1);
}

TEST_F(NotificationsTest, OffsetsAreMinutesInDevModeAndEachPicksItsText) {
  Initialize();
  std::vector<int> offsets{12};
  std::vector<std::string> texts{"A"};
  // Both lists are captured by reference, so later changes reach the next refresh.
  planner.plan = [&] { planner.AddRandomTextNotifications(offsets, "TITLE", texts); };
  planner.RefreshNotifications();
  EXPECT_THAT(Scheduled(), ElementsAre("720 min, TITLE, text A, A"));

  planner.SetDevMode(true);
  // With even, independent draws, the chance that 40 of them miss one of the two texts is 2 in
  // 2^40.
  offsets.assign(40, 12);
  texts.emplace_back("B");
  planner.RefreshNotifications();
  const std::vector<std::string> lines = Scheduled();
  EXPECT_THAT(std::set(lines.begin(), lines.end()),
              ElementsAre("12 min, TITLE, text A, A", "12 min, TITLE, text B, B"));

  texts.clear();
  EXPECT_THROW(planner.RefreshNotifications(), base::AbsentError);
}

TEST_F(NotificationsTest, WhatArrivesIsHeardOnceAlsoAfterARepeatedSetUp) {
  planner.SetOneSignalService(std::make_shared<OneSignalService>("app"));
  planner.SetUserId("42");
  planner.LocalNotificationReceived +=
      [this](const std::string& id) { tracker.notes.push_back(id); };
  EXPECT_THAT(support::CallNames("push"), IsEmpty());
  // The fixture's call repeats the set-up before the test runs a frame. A second subscription
  // would double the notes below.
  planner.Initialize();
  Initialize();
  EXPECT_THAT(support::CallNames("push"),
              ElementsAre("SetConsentRequired", "Initialize", "SetConsentGiven", "Login"));

  device.Delivered.Raise(sdk::Notification{.data = "SOON"});
  base::Provided<sdk::Push>().Clicked.Raise("{}");
  base::Provided<sdk::Push>().SubscriptionChanged.Raise("t1");
  EXPECT_THAT(tracker.notes, ElementsAre("local SOON", "SOON", "push {}", "token t1"));
}

TEST_F(NotificationsTest, APushServiceAttachedLateCatchesUp) {
  planner.SetUserId("42");
  Initialize();
  planner.SetOneSignalService(std::make_shared<OneSignalService>("app"));
  const auto& push = dynamic_cast<sdk::LocalPush&>(base::Provided<sdk::Push>());
  EXPECT_TRUE(push.IsActive());
  EXPECT_EQ(push.ExternalId(), "42");
}

TEST_F(NotificationsTest, OnlyNewSystemsAskForPermission) {
  // 32 and 33 are the two sides of the limit. With the level unset, Device has no number to
  // return, and the answer must be no.
  const std::pair<std::optional<int>, bool> cases[] = {{32, false}, {33, true}, {{}, false}};
  for (const auto& [level, asks] : cases) {
    device.apiLevel = level;
    EXPECT_EQ(Planner(nullptr).CheckSystemAsksPermissions(), asks);
  }
}

}  // namespace
