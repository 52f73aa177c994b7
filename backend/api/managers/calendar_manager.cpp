/*
 * Tells which events and stages are running by reading the clock afresh on each call, with no
 * result kept between calls. An event is found by its stringID and checked against its start and
 * end in Unix seconds; its stage is then checked against hours, weekdays and days of the month in
 * ServerTimeZone. The private lookups give null for what is unknown or not running, and the public
 * methods turn that into false, null or zero.
 */
#include "backend/api/managers/calendar_manager.h"

#include <algorithm>

#include "base/runtime.h"

namespace Tavro::Quarn::Api {
namespace {

using namespace std::chrono;

using EventRow = QuarnTableCalendarItem;
using StageRow = QuarnTableCalendarItemStage;

// A moment as the calendar and the clock on the wall show it in one zone.
struct WallTime {
  // Only baseUtcOffset is added. With an offset of three hours, Sunday 22:30 UTC becomes Monday
  // with 1:30 since midnight.
  WallTime(base::UtcTime time, const TimeZone& zone)
      : date(floor<days>(time + zone.baseUtcOffset)),
        sinceMidnight(time + zone.baseUtcOffset - date) {}

  int Hour() const { return static_cast<int>(floor<hours>(sinceMidnight).count()); }
  // From 1 for Monday to 7 for Sunday.
  int WeekDay() const { return static_cast<int>(weekday(date).iso_encoding()); }
  int MonthDay() const { return static_cast<int>(unsigned{year_month_day(date).day()}); }
  int Month() const { return static_cast<int>(unsigned{year_month_day(date).month()}); }

  // Must stay declared before sinceMidnight, whose initialiser subtracts it.
  sys_days date;
  base::Duration sinceMidnight;
};

sys_seconds NowInSeconds() { return floor<seconds>(base::UtcNow()); }
sys_seconds StartOf(const EventRow& event) { return sys_seconds(seconds(event.startDate)); }
sys_seconds EndOf(const EventRow& event) { return sys_seconds(seconds(event.endDate)); }

// The result points into the event's own row, so it is valid only while the caller holds the
// event.
const StageRow* FindStage(const EventRow* event, std::string_view stageID) {
  if (!event) return nullptr;
  const auto stage = std::ranges::find(event->stages, stageID, &StageRow::stringID);
  return stage == event->stages.end() ? nullptr : &*stage;
}

// Whether the stage takes place in the day, week or month with this number, the first being 1.
bool IsTurn(const StageRow& stage, std::int64_t index) {
  // With a repeatNumber of 3 the turns are 1, 4, 7 and so on. The first test also keeps 0 out of
  // the remainder, and 1 needs it because index % 1 is never 1.
  return stage.repeatNumber < 2 || index % stage.repeatNumber == 1;
}

// Days and weeks are counted from the second at which the event starts.
template <class Period>
bool IsTurnOf(const EventRow& event, const StageRow& stage) {
  // Ten and a half days after the start this is day 11 and week 2.
  return IsTurn(stage, duration_cast<Period>(NowInSeconds() - StartOf(event)).count() + 1);
}

}  // namespace

CalendarManager::CalendarManager(
    std::shared_ptr<const IQuarnTable<QuarnTableCalendarItem>> calendarTable,
    TimeZone serverTimeZone)
    : ServerTimeZone(std::move(serverTimeZone)), _calendarTable(std::move(calendarTable)) {}

CalendarManager::Item CalendarManager::GetItem(std::string_view eventID) const {
  if (!_calendarTable) return nullptr;
  for (const auto& [id, event] : *_calendarTable) {
    if (event->stringID == eventID) return event;
  }
  return nullptr;
}

CalendarManager::Item CalendarManager::GetActiveItem(std::string_view eventID) const {
  const Item event = GetItem(eventID);
  const sys_seconds now = NowInSeconds();
  // Both bounds are exclusive, so the event is not yet active in the very second of its start.
  const bool active = event && StartOf(*event) < now && (event->isInfinite || now < EndOf(*event));
  return active ? event : nullptr;
}

bool CalendarManager::IsEventActive(std::string_view eventID) const {
  return GetActiveItem(eventID) != nullptr;
}

std::vector<CalendarManager::Item> CalendarManager::GetActiveEvents() const {
  if (!_calendarTable) return {};
  std::vector<Item> events = _calendarTable->Values();
  std::erase_if(events, [this](const Item& event) { return !IsEventActive(event->stringID); });
  return events;
}

bool CalendarManager::IsEventStageActive(std::string_view eventID, std::string_view stageID) const {
  const Item event = GetActiveItem(eventID);
  return IsEventStageActive(event.get(), FindStage(event.get(), stageID));
}

bool CalendarManager::IsEventStageActive(const EventRow* item, const StageRow* stage) const {
  if (!item || !stage) return false;
  const WallTime now(base::UtcNow(), ServerTimeZone);
  // maxHour is exclusive: 9 to 17 ends at 17:00, and 0 means until midnight. A window across
  // midnight, such as 22 to 6, never matches.
  const int hourLimit = stage->maxHour > 0 ? stage->maxHour : 24;
  if (now.Hour() < stage->minHour || now.Hour() >= hourLimit) return false;

  if (stage->repeatType == "day") return IsTurnOf<days>(*item, *stage);
  if (stage->repeatType == "week") {
    return IsTurnOf<weeks>(*item, *stage) &&
           std::ranges::count(stage->repeatWeekDays, now.WeekDay()) > 0;
  }
  if (stage->repeatType == "month") {
    // The month of the start counts as the thirteenth, not as the first.
    const int passed = now.Month() - WallTime(StartOf(*item), ServerTimeZone).Month();
    // From November to February, passed is -9, which becomes 3 and gives index 4: a turn when
    // repeatNumber is 3. The year plays no part.
    return IsTurn(*stage, (passed > 0 ? passed : passed + 12) + 1) &&
           now.MonthDay() == stage->repeatMonthDay;
  }
  return true;
}

CalendarManager::Stage CalendarManager::GetActiveEventStage(std::string_view eventID) const {
  const Item event = GetActiveItem(eventID);
  if (!event) return nullptr;
  for (const StageRow& stage : event->stages) {
    // The returned pointer shares ownership of the whole event, which keeps the stage inside it
    // alive.
    if (IsEventStageActive(event.get(), &stage)) return {event, &stage};
  }
  return nullptr;
}

base::Duration CalendarManager::GetEvetTimeLeft(std::string_view eventID) const {
  const Item event = GetItem(eventID);
  const sys_seconds now = NowInSeconds();
  if (!event || StartOf(*event) >= now) return {};
  if (event->isInfinite) return base::Duration::max();
  return EndOf(*event) - now;
}

base::Duration CalendarManager::GetEvetStageTimeLeft(std::string_view eventID,
                                                     std::string_view stageID) const {
  const Item event = GetActiveItem(eventID);
  const StageRow* stage = FindStage(event.get(), stageID);
  if (!stage) return {};
  if (stage->repeatType != "week") {
    // An event without end has no end date to count to, as for the event itself.
    if (event->isInfinite) return base::Duration::max();
    return EndOf(*event) - NowInSeconds();
  }
  if (!IsTurnOf<weeks>(*event, *stage)) return {};

  const WallTime now(base::UtcNow(), ServerTimeZone);
  const std::vector<int>& weekDays = stage->repeatWeekDays;
  int run = 0;
  // Needs the weekdays in ascending order. On a Wednesday, day 3, the list 1, 3, 4, 5, 7 gives a
  // run of 3, and a list without today gives 0. A run ends with Sunday even if Monday is listed.
  for (auto day = std::ranges::find(weekDays, now.WeekDay());
       day != weekDays.end() && *day == now.WeekDay() + run; ++day) {
    ++run;
  }
  if (run == 0) return {};
  // The run counts from today's midnight: at 18:00 a run of three days has 54 hours left.
  return days(run) - now.sinceMidnight;
}

}  // namespace Tavro::Quarn::Api
