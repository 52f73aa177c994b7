// Tells, from the calendar table and the clock alone, which events and stages are running and how
// long they have left. An unknown event is not running and has no time left. Main thread.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api/managers/time_zone.h"
#include "backend/api/tables/calendar_table.h"
#include "base/clock.h"

namespace Tavro::Quarn::Api {

// A client's record of one event. Its row is set by whoever keeps it.
struct CalendarItem {
  CalendarItem(const QuarnObject& data, const IQuarnTable<QuarnTableCalendarItem>& /*table*/)
      : id(data.SafeGetValue<int>("id")) {}

  std::string name() const { return node ? node->name : ""; }
  std::string stringID() const { return node ? node->stringID : ""; }
  std::span<const QuarnTableCalendarItemStage> stages() const {
    if (!node) return {};
    return node->stages;
  }

  int id = 0;
  std::shared_ptr<const QuarnTableCalendarItem> node;
  int timeleft = -1;
  bool isTimeout = false;
};

class CalendarManager {
 public:
  using Item = std::shared_ptr<const QuarnTableCalendarItem>;
  using Stage = std::shared_ptr<const QuarnTableCalendarItemStage>;

  CalendarManager(std::shared_ptr<const IQuarnTable<QuarnTableCalendarItem>> calendarTable,
                  TimeZone serverTimeZone);

  // Every event is unknown from then on.
  void Dispose() { _calendarTable = nullptr; }

  // Events and stages are named by their `stringID`.
  Item GetItem(std::string_view eventID) const;
  bool IsEventActive(std::string_view eventID) const;
  std::vector<Item> GetActiveEvents() const;

  bool IsEventStageActive(std::string_view eventID, std::string_view stageID) const;
  // Looks at the stage's hours and recurrence only, not at the event's dates.
  bool IsEventStageActive(const QuarnTableCalendarItem* item,
                          const QuarnTableCalendarItemStage* stage) const;
  Stage GetActiveEventStage(std::string_view eventID) const;

  // Zero before the start, negative after the end, and the largest duration when there is no end.
  base::Duration GetEvetTimeLeft(std::string_view eventID) const;
  // For a weekly stage, until the end of the run of consecutive days that today is in; for any
  // other, until the event's end date.
  base::Duration GetEvetStageTimeLeft(std::string_view eventID, std::string_view stageID) const;

  // Hours, weekdays and days of the month are those of this zone.
  TimeZone ServerTimeZone;

 private:
  Item GetActiveItem(std::string_view eventID) const;

  std::shared_ptr<const IQuarnTable<QuarnTableCalendarItem>> _calendarTable;
};

}  // namespace Tavro::Quarn::Api
