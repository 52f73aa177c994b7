// The three places that a table file comes from: the device's cache, the copies inside the app and
// the web. A file is JSON in gzip. A source gives whether it has filled `items`, which outlives the
// load; a version below 1 means that the version is unknown. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "backend/api/tables/built_in_tables_list.h"
#include "backend/api/tables/table_parser.h"
#include "backend/core/services/services.h"
#include "base/bytes.h"
#include "base/files.h"
#include "base/task.h"

namespace Tavro::Quarn::Tables {

class QuarnTableGZipReader {
 public:
  // Throws, and adds no row, for a file that is damaged, too large unpacked or of the wrong shape.
  static base::Routine ReadAsync(WrapperType wrapperType, IQuarnTableItems& items,
                                 base::Bytes file);
  static base::Task<bool> TryReadAsync(WrapperType wrapperType, IQuarnTableItems& items,
                                       base::Bytes file);
};

class QuarnTableSaver {
 public:
  // These return at once and write on a worker. A file that is already there stays as it is.
  static void SaveToCacheAsync(base::Bytes file, const std::string& name, std::int64_t version);
  static void SaveToCache(base::Bytes file, const std::string& name, std::int64_t version) {
    SaveToCacheAsync(std::move(file), name, version);
  }
};

class QuarnTableFileLoader {
 public:
  // Deletes a file that cannot be read as the table, so that a download can take its place.
  static base::Task<bool> LoadAsync(WrapperType wrapperType, IQuarnTableItems& items,
                                    std::string name, std::int64_t version);
  // For an unknown version, the table's newest file when it has any.
  static base::Path GetFilePath(const std::string& name, std::int64_t version);
};

class QuarnTableStreamingAssetsLoader {
 public:
  explicit QuarnTableStreamingAssetsLoader(
      const BuiltInTablesListService& builtInTablesListService);

  base::Task<bool> LoadAsync(WrapperType wrapperType, IQuarnTableItems& items, std::string name,
                             std::int64_t version, std::stop_token token) const;
  // For an unknown version, the copy that the built-in list names.
  std::string GetFilePath(const std::string& name, std::int64_t version) const;

 private:
  const BuiltInTablesListService& _builtInTablesListService;
  Logger _logger;
};

class QuarnTableWebLoader {
 public:
  QuarnTableWebLoader();

  // Tries up to three times, and keeps the file in the cache.
  base::Task<bool> LoadAsync(WrapperType wrapperType, IQuarnTableItems& items, std::string name,
                             std::int64_t version, std::stop_token token) const;
  static std::string GetTableUrl(const std::string& name, std::int64_t version);

 private:
  base::Task<std::optional<base::Bytes>> InternalLoad(std::string name, std::string url,
                                                      std::stop_token token) const;

  Logger _logger;
};

}  // namespace Tavro::Quarn::Tables
