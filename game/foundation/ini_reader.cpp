/*
 * Parses the whole text once, in the constructor, into sections and entries held in file order;
 * the getters then search those lists one by one and return copies.
 */
#include "game/foundation/ini_reader.h"

#include "base/text.h"

namespace Tavro::Utils {
namespace {

// The return type follows the constness of the list, so the constructor and the const getters
// share one search.
template <class Items>
auto Find(Items& items, std::string_view name) -> decltype(items.data()) {
  for (auto& item : items) {
    if (base::EqualsIgnoringCase(item.name, name)) return &item;
  }
  return nullptr;
}

// The reference holds only until the list grows.
template <class Item>
Item& FindOrAdd(std::vector<Item>& items, std::string_view name) {
  if (Item* found = Find(items, name)) return *found;
  return items.emplace_back(Item{.name = std::string(name)});
}

}  // namespace

IniReader::IniReader(std::string_view text) {
  // Gives keys before the first header a home. Only a header can add to _ini, and it resets this
  // pointer at the same time, so the pointer does not dangle.
  Section* current = &FindOrAdd(_ini, "");
  for (const std::string& piece : base::Split(text, '\n')) {
    const std::string_view line = base::Trim(piece);
    if (piece.empty() || line.starts_with(';') || line.starts_with('#')) continue;

    if (line.starts_with('[') && line.ends_with(']')) {
      current = &FindOrAdd(_ini, line.substr(1, line.size() - 2));
      // A repeated header starts its section afresh, dropping the earlier entries.
      current->entries.clear();
      continue;
    }
    const std::size_t equals = line.find('=');
    // Only the first '=' divides: a=b=c gives key a and value b=c. A line without one becomes a
    // key with an empty value.
    const std::string_view value = equals == line.npos ? "" : line.substr(equals + 1);
    FindOrAdd(current->entries, base::Trim(line.substr(0, equals))).value =
        base::ReplaceAll(base::Trim(value), "\\n", "\n");
  }
}

std::string IniReader::GetValue(std::string_view key, std::string_view section,
                                std::string_view defaultValue) const {
  const Section* found = Find(_ini, section);
  const Entry* entry = found ? Find(found->entries, key) : nullptr;
  // A key that is present but empty returns "", not the default.
  return entry ? entry->value : std::string(defaultValue);
}

std::vector<std::string> IniReader::GetKeys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* found = Find(_ini, section)) {
    for (const Entry& entry : found->entries) keys.push_back(entry.name);
  }
  return keys;
}

std::vector<std::string> IniReader::GetSections() const {
  std::vector<std::string> names;
  for (const Section& section : _ini) {
    if (!section.name.empty()) names.push_back(section.name);
  }
  return names;
}

}  // namespace Tavro::Utils
