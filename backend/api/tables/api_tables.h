// The configuration tables of one context. A table set derives from QuarnApiTables and registers
// its tables in its constructor. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/api/tables/tables_loader.h"
#include "base/task.h"
#include "base/waits.h"

namespace Tavro::Quarn::Api {

class QuarnApiTables {
 public:
  virtual ~QuarnApiTables() = default;

  // The first table with rows of this type, or null.
  template <class TItem>
  std::shared_ptr<const QuarnTable<TItem>> GetTable() const {
    for (const auto& table : _tables) {
      if (auto typed = std::dynamic_pointer_cast<const QuarnTable<TItem>>(table)) return typed;
    }
    return nullptr;
  }

  // True for an empty set.
  bool Loaded() const;

  // Joins the load that is running, or starts one unless all is loaded; `restart` replaces it and
  // loads again whatever the state. Loaded() tells how it went. A load that threw makes every
  // later call throw, until a restart. A load ends with the set.
  base::Routine Load(bool restart = false);

 protected:
  // `name` is the stem of the table's files.
  template <class TItem>
  std::shared_ptr<const QuarnTable<TItem>> RegisterTable(std::string name) {
    const auto table = std::make_shared<QuarnTable<TItem>>();
    _tables.push_back(table);
    _loader.AddLoadingItem(
        {table, std::move(name), Tables::WrapperType::Of<QuarnTableItemsListWrapper<TItem>>()});
    return table;
  }

 private:
  using Loading = std::shared_ptr<base::Completion<>>;

  base::Routine RunLoader(Loading loading);

  std::vector<std::shared_ptr<QuarnTable<>>> _tables;
  TablesLoader _loader;
  Loading _loadingTask;
  base::TaskScope _tasks;
};

// The game's set, which has no tables.
class QuarnTables : public QuarnApiTables {};

}  // namespace Tavro::Quarn::Api
