// The shape of a table file: {"list": [row, ...]}. Any thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "backend/api/fields.h"
#include "backend/api/tables/quarn_table.h"

namespace Tavro::Quarn {

class IQuarnTableItemsListWrapper {
 public:
  using Rows = std::vector<std::shared_ptr<const QuarnTableItem>>;

  virtual ~IQuarnTableItemsListWrapper() = default;

  // Nothing when the file has no list.
  virtual std::optional<Rows> GetList() const = 0;
};

template <class TItem>
class QuarnTableItemsListWrapper : public IQuarnTableItemsListWrapper {
 public:
  std::optional<Rows> GetList() const override {
    if (!list) return std::nullopt;
    Rows rows;
    for (const TItem& row : *list) rows.push_back(std::make_shared<TItem>(row));
    return rows;
  }

  std::optional<std::vector<TItem>> list;

  static void Fields(auto& self, auto field) { field("list", self.list); }

 protected:
  // What the builders of particular tables share. Null unless "list" holds a list.
  template <class Wrapper>
  static std::unique_ptr<Wrapper> Build(const std::optional<base::Map>& tableData) {
    if (!tableData || !(*tableData)["list"].Is<base::List>()) return nullptr;
    auto wrapper = std::make_unique<Wrapper>();
    ReadFields<Reading::TableBuilder>(*wrapper, *tableData);
    return wrapper;
  }
};

}  // namespace Tavro::Quarn
