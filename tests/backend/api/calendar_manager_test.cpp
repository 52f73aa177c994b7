#include "backend/api/managers/calendar_manager.h"

#include <gtest/gtest.h>

#include "base/json.h"
#include "tests/support/test_run.h"

namespace Tavro::Quarn::Api {
namespace {

using namespace std::chrono;

// The manual clock starts on Sunday, 15 June 2025, at 15:00 server time.
constexpr int kStart = 1'749'988'800;

class Calendar : public testing::Test {
 protected:
  // Events start when the clock does.
  void AddEvent(const char* name, seconds length, const char* stages = "[]") {
    auto event = std::make_shared<QuarnTableCalendarItem>();
    event->id = static_cast<int>(table->Count()) + 1;
    event->stringID = name;
    event->startDate = kStart;
    event->endDate = kStart + static_cast<int>(length.count());
    event->isInfinite = length == 0s;
    event->stages = ReadValue<decltype(event->stages)>(base::ParseJson(stages));
    table->GetItems().Store(event);
  }

  // One character for each of `count` moments, `step` apart from now on.
  std::string Timeline(const char* stage, base::Duration step, int count) {
    std::string line;
    for (int i = 0; i < count; ++i, run.clock.Advance(step)) {
      line += calendar.IsEventStageActive("event", stage) ? '#' : '.';
    }
    return line;
  }

  support::TestRun run;
  std::shared_ptr<QuarnTable<QuarnTableCalendarItem>> table =
      std::make_shared<QuarnTable<QuarnTableCalendarItem>>();
  CalendarManager calendar{table, {.baseUtcOffset = 3h}};
};

TEST_F(Calendar, AnEventRunsStrictlyBetweenItsDates) {
  AddEvent("short", 10s, R"([{"stringID": "all"}])");
  AddEvent("endless", 0s, R"([{"stringID": "all"}])");
  run.clock.Advance(999ms);
  EXPECT_TRUE(calendar.GetActiveEvents().empty());
  EXPECT_EQ(calendar.GetEvetTimeLeft("short"), 0s);

  run.clock.Advance(1ms);
  EXPECT_EQ(calendar.GetActiveEvents(), table->Values());
  EXPECT_EQ(calendar.GetEvetTimeLeft("short"), 9s);
  EXPECT_EQ(calendar.GetEvetStageTimeLeft("short", "all"), 9s);
  EXPECT_EQ(calendar.GetEvetStageTimeLeft("short", "unknown"), 0s);
  EXPECT_EQ(calendar.GetEvetTimeLeft("endless"), base::Duration::max());
  EXPECT_EQ(calendar.GetEvetStageTimeLeft("endless", "all"), base::Duration::max());

  run.clock.Advance(9s);
  EXPECT_FALSE(calendar.IsEventActive("short"));
  EXPECT_FALSE(calendar.IsEventStageActive("short", "all"));
  run.clock.Advance(5s);
  EXPECT_EQ(calendar.GetEvetTimeLeft("short"), -5s);
  EXPECT_TRUE(calendar.IsEventActive("endless"));
  EXPECT_FALSE(calendar.IsEventActive("unknown"));

  calendar.Dispose();
  EXPECT_FALSE(calendar.IsEventActive("endless"));
  EXPECT_TRUE(calendar.GetActiveEvents().empty());
}

TEST_F(Calendar, HoursAndWeekdaysAreThoseOfTheServer) {
  AddEvent("event", 0s, R"([
      {"stringID": "evening", "minHour": 17, "maxHour": 19},
      {"stringID": "monday", "repeatType": "week", "repeatWeekDays": [1]},
      {"stringID": "late", "minHour": 22}])");
  run.clock.Advance(30min);
  EXPECT_EQ(calendar.GetActiveEventStage("event"), nullptr);
  EXPECT_EQ(Timeline("evening", 1h, 6), "..##..");
  EXPECT_EQ(Timeline("late", 1h, 4), ".##.");
  // 22:30 UTC on Sunday.
  EXPECT_EQ(calendar.GetActiveEventStage("event")->stringID, "monday");
}

TEST_F(Calendar, DaysAndWeeksRecurFromTheStart) {
  AddEvent("event", 0s, R"([
      {"stringID": "third day", "repeatType": "day", "repeatNumber": 3},
      {"stringID": "weekend", "repeatType": "week", "repeatNumber": 2, "repeatWeekDays": [6, 7]},
      {"stringID": "never", "repeatType": "week"}])");
  run.clock.Advance(1s);
  EXPECT_EQ(Timeline("third day", days(1), 14), "#..#..#..#..#.");
  EXPECT_EQ(Timeline("weekend", days(1), 15), "#.....#.......#");
  EXPECT_EQ(Timeline("never", days(1), 7), ".......");
}

TEST_F(Calendar, MonthsCountTheStartAsTheThirteenth) {
  AddEvent("event", 0s, R"([
      {"stringID": "2", "repeatType": "month", "repeatNumber": 2, "repeatMonthDay": 15},
      {"stringID": "5", "repeatType": "month", "repeatNumber": 5, "repeatMonthDay": 15}])");
  run.clock.Advance(1s);
  EXPECT_FALSE(calendar.IsEventStageActive("event", "5"));
  EXPECT_EQ(Timeline("2", days(1), 2), "#.");
  run.clock.Advance(sys_days(July / 15 / 2025) - sys_days(June / 17 / 2025));
  EXPECT_FALSE(calendar.IsEventStageActive("event", "2"));
  run.clock.Advance(sys_days(November / 15 / 2025) - sys_days(July / 15 / 2025));
  EXPECT_TRUE(calendar.IsEventStageActive("event", "5"));
}

TEST_F(Calendar, AWeeklyStageLastsToTheEndOfItsRunOfDays) {
  AddEvent("event", 0s, R"([
      {"stringID": "123", "repeatType": "week", "repeatWeekDays": [1, 2, 3]},
      {"stringID": "24", "repeatType": "week", "repeatWeekDays": [2, 4]},
      {"stringID": "13", "repeatType": "week", "repeatWeekDays": [1, 3]},
      {"stringID": "odd weeks", "repeatType": "week", "repeatNumber": 2, "repeatWeekDays": [2]}])");
  // Tuesday of the second week, 15:00.
  run.clock.Advance(days(9));
  EXPECT_EQ(calendar.GetEvetStageTimeLeft("event", "123"), 33h);
  EXPECT_EQ(calendar.GetEvetStageTimeLeft("event", "24"), 9h);
  EXPECT_EQ(calendar.GetEvetStageTimeLeft("event", "13"), 0h);
  EXPECT_EQ(calendar.GetEvetStageTimeLeft("event", "odd weeks"), 0h);
}

}  // namespace
}  // namespace Tavro::Quarn::Api
