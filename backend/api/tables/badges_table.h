// The rows of the badges table: each badge with its levels and their targets. Any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/api/tables/list_wrapper.h"

namespace Tavro::Quarn {

struct QuarnTableBadgeLevel {
  // The table's builder passes over a level that is not a map.
  static constexpr bool kBuilderSkipsStrays = true;

  int id = 0;
  std::string name;
  int target = 0;

  static void Fields(auto& self, auto field) {
    field("id", self.id);
    field("name", self.name);
    field("target", self.target);
  }
};

struct QuarnTableBadgesItem : QuarnTableItem {
  std::string stringID;
  std::string name;
  bool isDown = false;
  int start = 0;
  std::vector<QuarnTableBadgeLevel> levels;

  static void Fields(auto& self, auto field) {
    QuarnTableItem::Fields(self, field);
    field("stringID", self.stringID);
    field("name", self.name);
    field("isDown", self.isDown);
    field("start", self.start);
    field("levels", self.levels);
  }
};

class QuarnTableBadgesItemsWrapper : public QuarnTableItemsListWrapper<QuarnTableBadgesItem> {
 public:
  // Null unless "list" holds a list. Throws ConversionError.
  static std::unique_ptr<QuarnTableBadgesItemsWrapper> FromTableData(
      const std::optional<base::Map>& tableData) {
    return Build<QuarnTableBadgesItemsWrapper>(tableData);
  }
};

}  // namespace Tavro::Quarn
