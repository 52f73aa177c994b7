// A configuration table: read-only rows of game data by id. The loader fills it, and the managers
// read it, on the main thread. `IQuarnTable<>` and `QuarnTable<>` are the forms that do not know
// the row type.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "backend/api/id_map.h"
#include "base/errors.h"

namespace Tavro::Quarn {

struct QuarnTableItem {
  QuarnTableItem() = default;
  QuarnTableItem(const QuarnTableItem&) = default;
  QuarnTableItem& operator=(const QuarnTableItem&) = default;
  virtual ~QuarnTableItem() = default;

  int id = 0;

  static void Fields(auto& self, auto field) { field("id", self.id); }
};

// Where the parser puts a table's rows.
class IQuarnTableItems {
 public:
  virtual ~IQuarnTableItems() = default;

  // Replaces the row with the same id. Throws ConversionError for a row of another table's type.
  virtual void Store(std::shared_ptr<const QuarnTableItem> row) = 0;
};

template <class TItem = void>
class IQuarnTable;

template <>
class IQuarnTable<> {
 public:
  virtual ~IQuarnTable() = default;

  virtual bool Loaded() const = 0;
};

template <class TItem>
class IQuarnTable : public virtual IQuarnTable<> {
 public:
  // Shared, so that a row in use outlives a reload.
  using Row = std::shared_ptr<const TItem>;

  // False, with a null row, for a missing id and for any id until the table is loaded.
  bool TryGetValue(int id, Row& row) const {
    row = (*this)[id];
    return row != nullptr;
  }
  Row operator[](int id) const { return Loaded() ? Items().Find(id) : nullptr; }

  // These see the rows whether or not the table is loaded, in the order of the file.
  bool ContainsKey(int id) const { return Items().Contains(id); }
  std::size_t Count() const { return Items().Count(); }
  auto begin() const { return Items().begin(); }
  auto end() const { return Items().end(); }

  std::vector<int> Keys() const {
    std::vector<int> keys;
    for (const auto& [id, row] : Items()) keys.push_back(id);
    return keys;
  }
  std::vector<Row> Values() const {
    std::vector<Row> rows;
    for (const auto& [id, row] : Items()) rows.push_back(row);
    return rows;
  }

 protected:
  virtual const IdMap<const TItem>& Items() const = 0;
};

template <class TItem = void>
class QuarnTable;

template <>
class QuarnTable<> : public virtual IQuarnTable<> {
 public:
  enum class LoadingLocation { Network, Cache, BuiltIn };

  bool Loaded() const override { return _loaded; }
  bool LoadingFailed() const { return _loadingFailed; }
  LoadingLocation LoadedFrom() const { return _loadedFrom; }

  virtual IQuarnTableItems& GetItems() = 0;

  void MarkLoaded(LoadingLocation location) {
    _loaded = true;
    _loadingFailed = false;
    _loadedFrom = location;
  }

 private:
  bool _loaded = false;
  bool _loadingFailed = false;
  LoadingLocation _loadedFrom = LoadingLocation::Network;
};

template <class TItem>
class QuarnTable : public QuarnTable<>, public IQuarnTable<TItem>, private IQuarnTableItems {
 public:
  IQuarnTableItems& GetItems() override { return *this; }

 private:
  const IdMap<const TItem>& Items() const override { return _items; }

  void Store(std::shared_ptr<const QuarnTableItem> row) override {
    const auto typed = std::dynamic_pointer_cast<const TItem>(row);
    if (!typed) throw base::ConversionError("The row is not a " + base::TypeName(typeid(TItem)));
    _items.Set(typed->id, typed);
  }

  IdMap<const TItem> _items;
};

}  // namespace Tavro::Quarn
