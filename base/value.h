// Loose values, with the list and the insertion-ordered map that hold them.
//
// A List or a Map is a reference to shared content: copying one gives a second name for the same
// elements, and Clone() gives new content. The content is not synchronised, so a map handed to
// another thread is left alone afterwards.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/bytes.h"

namespace base {

class Value;

class List {
 public:
  List();
  List(std::initializer_list<Value> elements);
  explicit List(std::vector<Value> elements);

  // A list of the elements of any range of things that are values.
  template <class Range>
  static List Of(const Range& range);

  std::size_t Count() const;
  bool Empty() const { return Count() == 0; }
  // Throws std::out_of_range.
  const Value& operator[](std::size_t index) const;
  void Add(Value value);
  std::vector<Value>& Elements() { return *_elements; }

  List Clone() const;
  bool IsSameAs(const List& other) const { return _elements == other._elements; }
  // Compares the elements, at every depth.
  bool operator==(const List& other) const;

  const Value* begin() const;
  const Value* end() const;

 private:
  std::shared_ptr<std::vector<Value>> _elements;
};

class Map {
 public:
  using Entry = std::pair<std::string, Value>;

  Map();
  Map(std::initializer_list<Entry> entries);

  std::size_t Count() const;
  bool Empty() const { return Count() == 0; }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Null when the key is missing. The pointer is good until the map changes.
  const Value* Find(std::string_view key) const;
  // The null value when the key is missing.
  const Value& operator[](std::string_view key) const;

  // A key that is already there keeps its place.
  void Set(std::string_view key, Value value);
  // Sets every entry of `source`.
  void Merge(const Map& source);
  bool Remove(std::string_view key);
  void Clear();
  void Reserve(std::size_t count);

  // A new map of the same entries; nested lists and maps stay shared.
  Map Clone() const;
  bool IsSameAs(const Map& other) const { return _content == other._content; }
  // Compares the entries, at every depth and in any order.
  bool operator==(const Map& other) const;

  const Entry* begin() const;
  const Entry* end() const;

  // How many taken cells of its index this map has passed over in placing its keys, which lookups
  // pass over too. With keys that spread well it stays near their count; keys that collide make it
  // grow with the square of theirs.
  std::uint64_t IndexProbes() const;

 private:
  struct Content;
  std::shared_ptr<Content> _content;
};

// Base of the records that may stand as a value.
class Object {
 public:
  virtual ~Object() = default;
};

class Value {
 public:
  using Variant =
      std::variant<std::nullptr_t, bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                   std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double,
                   char16_t, std::string, Bytes, List, Map, std::shared_ptr<const Object>>;

  Value() = default;
  Value(std::nullptr_t) {}
  template <class T>
    requires std::is_arithmetic_v<T>
  Value(T number) : _variant(std::in_place_type<T>, number) {}
  Value(const char* text) : _variant(std::in_place_type<std::string>, text) {}
  Value(std::string_view text) : _variant(std::in_place_type<std::string>, text) {}
  Value(std::string text) : _variant(std::move(text)) {}
  Value(Bytes bytes) : _variant(std::move(bytes)) {}
  Value(List list) : _variant(std::move(list)) {}
  Value(Map map) : _variant(std::move(map)) {}
  template <std::derived_from<Object> T>
  Value(std::shared_ptr<T> object) {
    if (object) _variant = std::shared_ptr<const Object>(std::move(object));
  }
  template <class T>
  Value(const std::optional<T>& optional) : Value(optional ? Value(*optional) : Value()) {}

  bool IsNull() const { return Is<std::nullptr_t>(); }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(_variant);
  }
  // Null unless the value is exactly a T; convert.h has the forgiving reads.
  template <class T>
  const T* If() const {
    return std::get_if<T>(&_variant);
  }
  template <class Visitor>
  decltype(auto) Visit(Visitor&& visitor) const {
    return std::visit(std::forward<Visitor>(visitor), _variant);
  }

  // Equal in kind and content: a 32-bit 1 differs from a 64-bit 1.
  bool operator==(const Value& other) const;

 private:
  Variant _variant;
};

inline std::size_t List::Count() const { return _elements->size(); }
inline void List::Add(Value value) { _elements->push_back(std::move(value)); }
inline const Value* List::begin() const { return _elements->data(); }
inline const Value* List::end() const { return begin() + Count(); }

template <class Range>
List List::Of(const Range& range) {
  List list;
  for (const auto& element : range) list.Add(Value(element));
  return list;
}

// Joins lambdas into one visitor.
template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace base
