#include "backend/api/tables/logic_table.h"

namespace Tavro::Quarn {

std::unique_ptr<QuarnTableLogicItemsWrapper> QuarnTableLogicItemsWrapper::FromTableData(
    const std::optional<base::Map>& tableData) {
  auto wrapper = Build<QuarnTableLogicItemsWrapper>(tableData);
  if (wrapper && wrapper->list) {
    for (QuarnTableLogicItem& tree : *wrapper->list) std::erase(tree.tags, "");
  }
  return wrapper;
}

}  // namespace Tavro::Quarn
