// The notifications that call a player back, by the scheme that remote configuration picks.

#include "game/foundation/notifications_manager.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "sdk/notifications/local_notifications.h"
#include "tests/game/foundation/stand_ins.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/sdk/test_services.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// A phone whose system asks before it shows notifications.
class AskingScheduler final : public sdk::LocalNotificationScheduler {
 public:
  // Android asks the player for leave to show notifications from API level 33 on.
  int SystemApiLevel() const override { return 33; }
};

class Returns : public testing::Test {
 protected:
  // Plans at the given local time of the first day, for a player at `level`.
  void Plan(base::Map values, int level = 3, base::Duration at = 12h) {
    // The clock starts at 12:00, so a plan at 22:45 moves it on by 10 hours and 45 minutes.
    game.Advance(at - 12h, 15min);
    Settings::SetInt(Keys::kCurrentLevel, level);
    // The values must be in place before TestLogic starts, and the manager waits until they have
    // been read, because the scheme comes from them.
    services.remoteConfig.values = std::move(values);
    TestLogic::Instance().Init();
    ASSERT_TRUE(game.RunUntil([] { return TestLogic::Instance().Initialized(); }));
    NotificationsManager::Instance().Init(loader);
    Refresh();
  }

  void Refresh() {
    game.Frame();
    NotificationsManager::Instance().RefreshNotifications();
    game.Frame();
  }

  // Gathers one argument of every Schedule call made so far in the test, in call order. A second
  // refresh adds to the list, so the newest plan is at its end.
  static std::vector<std::string> Field(std::string_view name) {
    std::vector<std::string> values;
    for (const base::Map& call : support::Calls("notifications", "Schedule")) {
      values.push_back(base::ToText(call[name]));
    }
    return values;
  }

  support::TestEngine game;
  support::TestServices services;
  // Declared after the engine because its object is created in a scene, which needs the engine
  // running.
  support::MenuOnly& loader = engine::Scene::Create("LevelLoader").Add<support::MenuOnly>();
};

TEST_F(Returns, EachReturnDayHasItsOwnText) {
  Plan({{"is_live", "true"}, {"abNewPush", "0"}});
  EXPECT_THAT(Field("time"),
              ElementsAre("2025-06-15 12:00:00", "2025-06-17 12:00:00", "2025-06-19 12:00:00",
                          "2025-06-22 12:00:00", "2025-06-25 12:00:00", "2025-06-29 12:00:00",
                          "2025-07-03 12:00:00", "2025-07-08 12:00:00", "2025-07-15 12:00:00",
                          "2025-07-25 12:00:00"));
  const auto bodies = Field("body");
  ASSERT_EQ(bodies.size(), 10U);
  // The player stands at level 3, and the text names the next one.
  EXPECT_EQ(bodies[0], "Level 4 is ready. Can you spot every difference?");
  EXPECT_EQ(Field("title")[0], "Lookalike");
  // The last entry falls on July 25, which is 40 days after June 15.
  EXPECT_EQ(Field("data")[9], "PUSH_NOTIFICATION_RETURN_40");
}

TEST_F(Returns, TheFirstDayWaitsForWakingHours) {
  Plan({{"abNewPush", "0"}}, 3, 22h + 45min);
  // A first notification due at 22:45 is put off by 12 hours, to 10:45 the next morning.
  EXPECT_EQ(Field("time").at(0), "2025-06-16 10:45:00");

  game.Advance(9h + 45min, 15min);  // 08:30
  Refresh();
  // Planned at 08:30 on June 16, the notification of day 40 keeps the hour and falls on July 26.
  // Only the first one is moved, by two hours to 10:30.
  EXPECT_EQ(Field("time").back(), "2025-07-26 08:30:00");
  EXPECT_THAT(Field("time"), testing::Contains("2025-06-16 10:30:00"));
}

TEST_F(Returns, WithoutTheFirstDayTheTextsMoveOn) {
  Plan({{"is_live", "true"}, {"abNewPush", "2"}});
  const auto data = Field("data");
  ASSERT_EQ(data.size(), 12U);
  // Three of the first day, at random texts, then days 2 to 40.
  EXPECT_THAT(std::vector(data.begin() + 3, data.begin() + 6),
              ElementsAre("PUSH_NOTIFICATION_RETURN_1", "PUSH_NOTIFICATION_RETURN_2",
                          "PUSH_NOTIFICATION_RETURN_4"));
  EXPECT_EQ(data.back(), "PUSH_NOTIFICATION_RETURN_40");
}

TEST_F(Returns, AnUnknownSchemePlansNothing) {
  Plan({{"abNewPush", "3"}});
  // The manager does start; it is the scheme that yields nothing.
  EXPECT_THAT(support::CallNames("notifications"), testing::Contains("Initialize"));
  EXPECT_THAT(Field("time"), IsEmpty());
}

TEST_F(Returns, TheTestBuildCountsInMinutes) {
  Plan({{"is_live", "false"}, {"abNewPush", "1"}});
  const auto times = Field("time");
  ASSERT_EQ(times.size(), 31U);
  // Planning happens at 12:00, so the first two come after 2 and 5 minutes and the last after 696.
  EXPECT_EQ(times[0], "2025-06-15 12:02:00");
  EXPECT_EQ(times[1], "2025-06-15 12:05:00");
  EXPECT_EQ(times[30], "2025-06-15 23:36:00");
}

TEST_F(Returns, ASystemThatAsksWaitsForTheFifthLevel) {
  // Replaces the scheduler before Plan starts the manager, which decides by the system level
  // whether it may initialize yet.
  support::Install<sdk::NotificationScheduler, AskingScheduler>();
  Plan({{"abNewPush", "0"}}, 3);
  EXPECT_THAT(support::CallNames("notifications"), testing::Not(testing::Contains("Initialize")));
  EXPECT_THAT(Field("time"), IsEmpty());

  Settings::SetInt(Keys::kCurrentLevel, 5);
  Refresh();
  Refresh();
  // Two refreshes leave ten calls in all, one set of scheme 0 and not twenty.
  EXPECT_EQ(Field("time").size(), 10U);
}

}  // namespace
