#include "backend/api/tables/built_in_tables_list.h"

#include "backend/core/message/quarn_object.h"
#include "backend/core/services/services.h"
#include "framework/files/streaming_assets_reader.h"

namespace Tavro::Quarn::Tables {
namespace {

Logger Log() { return QuarnServices::LogService()->GetLogger("BuiltInTablesListService"); }

}  // namespace

base::Task<BuiltInTablesListService::List> BuiltInTablesListService::ReadBuiltInTablesVersions(
    std::stop_token token) {
  List items;
  const auto text =
      co_await Tavro::Engine::StreamingAssetsReader::ReadTextAsync("quarn_tables.json", token);
  if (!text || text->empty()) {
    Log()->Error("ReadBuiltInTablesVersions failed to read quarn_tables.json");
    co_return items;
  }

  const QuarnObject file = QuarnObject::FromGeneralJSONString(*text);
  for (const base::Value& element : file.SafeGetValue<base::List>("tables")) {
    // An entry that is not a map, or lacks a field, is passed over.
    auto item = ReadValue<BuiltInTablesListItem>(element);
    if (!item.name.empty() && item.version != 0) items.push_back(std::move(item));
  }
  co_return items;
}

base::Routine BuiltInTablesListService::InitializeAsync(std::stop_token token) {
  List items = co_await ReadBuiltInTablesVersions(token);
  // A read that was stopped gives no entries, and must not empty the list of a newer load.
  if (!token.stop_requested() || !_items) _items = std::move(items);
}

std::optional<std::int64_t> BuiltInTablesListService::TryGetTableVersion(
    std::string_view name) const {
  if (!_items) {
    Log()->Error("Not initialized. Call InitializeAsync first");
    return std::nullopt;
  }
  for (const BuiltInTablesListItem& item : *_items) {
    if (item.name == name) return item.version;
  }
  return std::nullopt;
}

}  // namespace Tavro::Quarn::Tables
