// The rows of the calendar table: events, and the stages that recur within them. Any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/api/tables/list_wrapper.h"
#include "backend/core/message/quarn_object.h"

namespace Tavro::Quarn {

struct QuarnTableCalendarItemStage {
  int id = 0;
  std::string name;
  std::string stringID;
  int minHour = 0;
  // The hour at which the stage stops for the day; 0 or less means 24.
  int maxHour = 0;
  // "day", "week" or "month"; anything else means no rule.
  std::string repeatType;
  // Every n-th day, week or month.
  int repeatNumber = 0;
  // 1 is Monday, 7 is Sunday.
  std::vector<int> repeatWeekDays;
  int repeatMonthDay = 0;
  std::optional<QuarnObject> data;

  static void Fields(auto& self, auto field) {
    field("id", self.id);
    field("name", self.name);
    field("stringID", self.stringID);
    field("minHour", self.minHour);
    field("maxHour", self.maxHour);
    field("repeatType", self.repeatType);
    field("repeatNumber", self.repeatNumber);
    field("repeatWeekDays", self.repeatWeekDays);
    field("repeatMonthDay", self.repeatMonthDay);
    field("data", self.data);
  }
};

struct QuarnTableCalendarItem : QuarnTableItem {
  std::string name;
  std::string stringID;
  // Both dates are Unix seconds.
  int startDate = 0;
  int endDate = 0;
  bool isInfinite = false;
  std::optional<QuarnObject> data;
  std::vector<QuarnTableCalendarItemStage> stages;

  static void Fields(auto& self, auto field) {
    QuarnTableItem::Fields(self, field);
    field("name", self.name);
    field("stringID", self.stringID);
    field("startDate", self.startDate);
    field("endDate", self.endDate);
    field("isInfinite", self.isInfinite);
    field("data", self.data);
    field("stages", self.stages);
  }
};

class QuarnTableCalendarItemsWrapper : public QuarnTableItemsListWrapper<QuarnTableCalendarItem> {
 public:
  // Null unless "list" holds a list. Throws ConversionError.
  static std::unique_ptr<QuarnTableCalendarItemsWrapper> FromTableData(
      const std::optional<base::Map>& tableData) {
    return Build<QuarnTableCalendarItemsWrapper>(tableData);
  }
};

}  // namespace Tavro::Quarn
