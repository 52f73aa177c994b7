// A map from 32-bit ids to shared objects that keeps the order in which the ids first came.
// Not synchronised.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tavro::Quarn {

template <class T>
class IdMap {
 public:
  using Entry = std::pair<int, std::shared_ptr<T>>;

  std::size_t Count() const { return _entries.size(); }
  bool Empty() const { return _entries.empty(); }
  bool Contains(int id) const { return _positions.contains(id); }

  // Null when the id is missing.
  std::shared_ptr<T> Find(int id) const {
    const auto found = _positions.find(id);
    return found == _positions.end() ? nullptr : _entries[found->second].second;
  }

  // The first object that `matches`, or null.
  template <class Predicate>
  std::shared_ptr<T> FindFirst(const Predicate& matches) const {
    for (const auto& [id, object] : _entries) {
      if (object && matches(*object)) return object;
    }
    return nullptr;
  }

  // An id that is already there keeps its place.
  void Set(int id, std::shared_ptr<T> object) {
    const auto [position, added] = _positions.try_emplace(id, _entries.size());
    if (added) _entries.emplace_back(id, nullptr);
    _entries[position->second].second = std::move(object);
  }

  template <class Predicate>
  void RemoveIds(const Predicate& isRemoved) {
    IdMap kept;
    for (const auto& [id, object] : _entries) {
      if (!isRemoved(id)) kept.Set(id, object);
    }
    *this = std::move(kept);
  }

  void Clear() { *this = {}; }

  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  std::vector<Entry> _entries;
  std::unordered_map<int, std::size_t> _positions;
};

}  // namespace Tavro::Quarn
