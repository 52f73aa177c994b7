// Fills the registered tables. A pass finds the versions, then takes each table from the first of
// the cache, the built-in copies and the web that has it; a pass that fails with the web's versions
// is repeated with the built-in ones. Main thread.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api/tables/built_in_tables_list.h"
#include "backend/api/tables/table_parser.h"
#include "backend/api/tables/versions_loader.h"
#include "base/files.h"
#include "base/task.h"
#include "base/waits.h"

namespace Tavro::Quarn {

struct TablesLoaderItem {
  std::shared_ptr<QuarnTable<>> Table;
  // The stem of the table's files, and its key among the versions.
  std::string Name;
  Tables::WrapperType WrapperType;
};

class TablesLoader {
 public:
  struct NameAndVersion {
    std::string name;
    std::string version;
  };

  struct CacheFile {
    base::Path path;
    // Empty when the file's name does not split.
    std::string name;
    // Nothing when it is not a number.
    std::optional<std::int64_t> version;
  };

  static constexpr int kMaxParallelLoads = 4;

  TablesLoader();
  TablesLoader(const TablesLoader&) = delete;
  TablesLoader& operator=(const TablesLoader&) = delete;

  void AddLoadingItem(TablesLoaderItem item) { _loadingItems.push_back(std::move(item)); }

  // Whether every table was filled. Stops the load before it, and must not outlive the loader.
  base::Task<bool> Load(std::stop_token token = {});
  // A load that is stopped soon ends with false, and leaves any later one alone.
  void StopLoading() { _cancellation.request_stop(); }
  void Reset();

  static base::Path GetCacheDirectoryPath();
  static base::Path GetCachePath(const std::string& name, std::int64_t version);
  // Splits a file name such as "7_badges.json.gz" at its first "_".
  static std::optional<NameAndVersion> TryExtractNameAndVersion(const base::Path& path,
                                                                std::string_view extension);
  static std::vector<CacheFile> ListCache();

 private:
  // All that the tables of one pass share.
  struct Pass {
    std::stop_source cancellation;
    Tables::VersionMap versions;
    bool failed = false;
  };

  // The versions that were loaded; nothing when the pass failed.
  base::Task<std::optional<Tables::VersionMap>> LoadAll(bool loadExternal, std::stop_token token);
  base::Routine LoadTable(TablesLoaderItem item, Pass& pass);
  base::Task<bool> LoadTableAsync(TablesLoaderItem item, std::int64_t version,
                                  std::stop_token token);

  void RemoveOutdatedCache() const;
  void RemoveMisversionedCache(const Tables::VersionMap& versions) const;

  // Of the latest load.
  std::stop_source _cancellation;
  base::Semaphore _semaphore{kMaxParallelLoads};
  std::vector<TablesLoaderItem> _loadingItems;
  std::shared_ptr<QuarnAnalyticsTracker> _analyticsTracker;
  Tables::BuiltInTablesListService _builtInTablesListService;
  Tables::TablesVersionsLoader _versionsLoader;
  Logger _logger;
};

}  // namespace Tavro::Quarn
