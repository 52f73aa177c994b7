// The names and versions of the table copies that ship inside the app. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api/fields.h"
#include "base/task.h"

namespace Tavro::Quarn::Tables {

struct BuiltInTablesListItem {
  std::string name;
  // Never 0.
  std::int64_t version = 0;

  static void Fields(auto& self, auto field) {
    field("name", self.name);
    field("version", self.version);
  }
};

class BuiltInTablesListService {
 public:
  using List = std::vector<BuiltInTablesListItem>;

  // Empty when the file is missing. Throws base::FormatError when it is not JSON.
  static base::Task<List> ReadBuiltInTablesVersions(std::stop_token token);

  // Every call reads the file again.
  base::Routine InitializeAsync(std::stop_token token);

  // Nothing until the first initialisation has ended.
  const std::optional<List>& Items() const { return _items; }
  // The name is compared as it stands.
  std::optional<std::int64_t> TryGetTableVersion(std::string_view name) const;

 private:
  std::optional<List> _items;
};

}  // namespace Tavro::Quarn::Tables
