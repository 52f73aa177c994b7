#include "backend/api/tables/table_parser.h"

#include "backend/api/tables/calendar_table.h"
#include "backend/api/tables/logic_table.h"
#include "base/json.h"

namespace Tavro::Quarn::Tables {
namespace {

std::unique_ptr<IQuarnTableItemsListWrapper> BuildWrapper(WrapperType type, const base::Map& file) {
  if (type.id == typeid(QuarnTableItemsListWrapper<QuarnTableLogicItem>)) {
    return QuarnTableLogicItemsWrapper::FromTableData(file);
  }
  if (type.id == typeid(QuarnTableItemsListWrapper<QuarnTableCalendarItem>)) {
    return QuarnTableCalendarItemsWrapper::FromTableData(file);
  }
  return type.parse(file);
}

}  // namespace

void QuarnTableParser::Parse(WrapperType wrapperType, IQuarnTableItems& items,
                             std::string_view json) {
  const auto wrapper = BuildWrapper(wrapperType, AsMap(base::ParseJson(json)));
  if (const auto rows = wrapper ? wrapper->GetList() : std::nullopt) {
    for (const auto& row : *rows) items.Store(row);
  }
}

}  // namespace Tavro::Quarn::Tables
