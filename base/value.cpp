#include "base/value.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/digest.h"
#include "base/random.h"

namespace base {

List::List() : _elements(std::make_shared<std::vector<Value>>()) {}
List::List(std::initializer_list<Value> elements) : List(std::vector<Value>(elements)) {}
List::List(std::vector<Value> elements)
    : _elements(std::make_shared<std::vector<Value>>(std::move(elements))) {}

const Value& List::operator[](std::size_t index) const { return _elements->at(index); }
List List::Clone() const { return List(*_elements); }
bool List::operator==(const List& other) const { return *_elements == *other._elements; }

namespace {

// Keys come from peers, who could choose ones that share a cell of an index whose hash they know
// and make each lookup walk past all the others. So the hash is keyed, once in a run.
std::size_t HashOfKey(std::string_view key) {
  static const std::array<std::uint64_t, 2> kSecret = [] {
    std::array<std::uint64_t, 2> secret{};
    const Bytes bytes = SecureRandomBytes(sizeof secret);
    std::memcpy(secret.data(), bytes.data(), sizeof secret);
    return secret;
  }();
  return static_cast<std::size_t>(SipHash(kSecret, key));
}

}  // namespace

// Small maps, which nearly all are, are searched in place. Larger ones get an open-addressed index.
struct Map::Content {
  static constexpr std::size_t kLargestUnindexed = 16;

  std::vector<Entry> entries;
  // Positions in `entries` plus one; 0 marks a free cell. At most half of the cells are taken.
  std::vector<std::uint32_t> index;
  // Taken cells passed over in placing keys. Lookups pass the same ones, but count nothing, so
  // that a map that is only read may be read by several threads.
  std::uint64_t probes = 0;

  // Where `key` is, or where it would go; `passed` grows by the taken cells on the way.
  std::uint32_t& CellOf(std::string_view key, std::uint64_t& passed) {
    const std::size_t mask = index.size() - 1;
    std::size_t at = HashOfKey(key) & mask;
    while (index[at] != 0 && entries[index[at] - 1].first != key) {
      at = (at + 1) & mask;
      ++passed;
    }
    return index[at];
  }

  Entry* Find(std::string_view key) {
    if (!index.empty()) {
      std::uint64_t passed = 0;
      const std::uint32_t cell = CellOf(key, passed);
      return cell == 0 ? nullptr : &entries[cell - 1];
    }
    for (Entry& entry : entries) {
      if (entry.first == key) return &entry;
    }
    return nullptr;
  }

  void IndexLast() {
    if (entries.size() <= kLargestUnindexed) return;
    if (entries.size() * 2 > index.size()) return Reindex();
    CellOf(entries.back().first, probes) = static_cast<std::uint32_t>(entries.size());
  }

  void Reindex() {
    index.clear();
    if (entries.size() <= kLargestUnindexed) return;
    index.resize(std::bit_ceil(entries.size() * 3));
    std::uint32_t cell = 0;
    for (const Entry& entry : entries) CellOf(entry.first, probes) = ++cell;
  }
};

Map::Map() : _content(std::make_shared<Content>()) {}

Map::Map(std::initializer_list<Entry> entries) : Map() {
  Reserve(entries.size());
  for (const auto& [key, value] : entries) Set(key, value);
}

std::size_t Map::Count() const { return _content->entries.size(); }
std::uint64_t Map::IndexProbes() const { return _content->probes; }

const Value* Map::Find(std::string_view key) const {
  const Entry* entry = _content->Find(key);
  return entry ? &entry->second : nullptr;
}

const Value& Map::operator[](std::string_view key) const {
  static const Value kNull;
  const Value* value = Find(key);
  return value ? *value : kNull;
}

void Map::Set(std::string_view key, Value value) {
  if (Entry* entry = _content->Find(key)) {
    entry->second = std::move(value);
    return;
  }
  _content->entries.emplace_back(key, std::move(value));
  _content->IndexLast();
}

void Map::Merge(const Map& source) {
  for (const auto& [key, value] : source) Set(key, value);
}

bool Map::Remove(std::string_view key) {
  const Entry* entry = _content->Find(key);
  if (!entry) return false;
  _content->entries.erase(_content->entries.begin() + (entry - begin()));
  _content->Reindex();
  return true;
}

void Map::Clear() { *_content = {}; }
void Map::Reserve(std::size_t count) { _content->entries.reserve(count); }

Map Map::Clone() const {
  Map copy;
  *copy._content = *_content;
  return copy;
}

bool Map::operator==(const Map& other) const {
  return Count() == other.Count() && std::all_of(begin(), end(), [&](const Entry& entry) {
           const Value* theirs = other.Find(entry.first);
           return theirs && *theirs == entry.second;
         });
}

const Map::Entry* Map::begin() const { return _content->entries.data(); }
const Map::Entry* Map::end() const { return begin() + Count(); }

bool Value::operator==(const Value& other) const { return _variant == other._variant; }

}  // namespace base
