// Finds the version of each table: in the list that is published beside the table files, or else in
// the list of built-in copies. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "backend/api/tables/built_in_tables_list.h"
#include "backend/core/analytics/analytics.h"
#include "base/task.h"

namespace net {
struct HttpResponse;
}

namespace Tavro::Quarn::Tables {

// By table name.
using VersionMap = std::map<std::string, std::int64_t>;

class TablesVersionsLoader {
 public:
  // The list outlives the loader.
  TablesVersionsLoader(const BuiltInTablesListService& builtInTablesListService,
                       std::shared_ptr<QuarnAnalyticsTracker> analyticsTracker);

  // Nothing only when it was stopped.
  base::Task<std::optional<VersionMap>> Load(std::stop_token token, bool loadExternal);
  // Tries up to three times, each time at the next base address.
  base::Task<std::optional<VersionMap>> LoadFromWeb(std::stop_token token);
  // Waits for the list to be read.
  base::Task<VersionMap> LoadBuiltIn();

  // Moves on to the next base address, which the table files then come from too.
  static std::string GetVersionsUrl();
  // Nothing when "tables" is not a list. Throws for any other fault.
  std::optional<VersionMap> ParseVersionsJson(std::string_view json) const;

 private:
  struct Outcome {
    std::optional<VersionMap> versions;
    bool tryAgain = false;
  };

  base::Task<Outcome> Try(int number, std::stop_token token);
  Outcome ReadAnswer(const std::string& url, const net::HttpResponse& response) const;

  const BuiltInTablesListService& _builtInTablesListService;
  std::shared_ptr<QuarnAnalyticsTracker> _analyticsTracker;
  Logger _logger;
};

}  // namespace Tavro::Quarn::Tables
