#include "backend/api/tables/table_sources.h"

#include "backend/api/tables/stoppable_waits.h"
#include "backend/api/tables/tables_loader.h"
#include "backend/core/config/config.h"
#include "base/compression.h"
#include "base/text.h"
#include "base/waits.h"
#include "framework/files/streaming_assets_reader.h"

namespace Tavro::Quarn::Tables {
namespace {

using namespace std::chrono_literals;

constexpr int kDownloadTries = 3;
constexpr base::Duration kRetryDelay = 100ms;
constexpr base::Duration kDownloadTimeout = 3000ms;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

Logger Log() { return QuarnServices::LogService()->GetLogger("QuarnTable"); }

}  // namespace

base::Routine QuarnTableGZipReader::ReadAsync(WrapperType wrapperType, IQuarnTableItems& items,
                                              base::Bytes file) {
  const base::Bytes json =
      co_await base::OnWorker([file = std::move(file)] { return base::Gunzip(file); });
  std::string_view text = base::AsText(json);
  // Files saved by some editors open with a byte-order mark.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  QuarnTableParser::Parse(wrapperType, items, text);
}

base::Task<bool> QuarnTableGZipReader::TryReadAsync(WrapperType wrapperType,
                                                    IQuarnTableItems& items, base::Bytes file) {
  try {
    co_await ReadAsync(wrapperType, items, std::move(file));
    co_return true;
  } catch (const std::exception&) {
    co_return false;
  }
}

void QuarnTableSaver::SaveToCacheAsync(base::Bytes file, const std::string& name,
                                       std::int64_t version) {
  const base::Path path = TablesLoader::GetCachePath(name, version);
  if (base::FileExists(path)) return;
  const Logger logger = Log();
  logger->Trace("Save to cache {0}", path.string());
  base::PostToWorker([file = std::move(file), name, path, logger] {
    try {
      base::WriteFile(path, file);
    } catch (const std::exception& error) {
      logger->Trace("Failed to save to cache - {0} - {1}", name, error.what());
    }
  });
}

base::Task<bool> QuarnTableFileLoader::LoadAsync(WrapperType wrapperType, IQuarnTableItems& items,
                                                 std::string name, std::int64_t version) {
  const base::Path path = GetFilePath(name, version);
  if (!base::FileExists(path)) co_return false;

  auto file = co_await base::OnWorker([path] { return base::ReadBytes(path); });
  if (file && co_await QuarnTableGZipReader::TryReadAsync(wrapperType, items, *std::move(file))) {
    Log()->Trace("Table ready (from cache) - {0}", name);
    co_return true;
  }
  Log()->Trace("Failed to read file - {0}", name);
  base::RemoveFile(path);
  co_return false;
}

base::Path QuarnTableFileLoader::GetFilePath(const std::string& name, std::int64_t version) {
  std::optional<TablesLoader::CacheFile> newest;
  if (version <= 0) {
    for (const TablesLoader::CacheFile& file : TablesLoader::ListCache()) {
      if (file.name == name && file.version && (!newest || file.version > newest->version)) {
        newest = file;
      }
    }
  }
  return newest ? newest->path : TablesLoader::GetCachePath(name, version);
}

QuarnTableStreamingAssetsLoader::QuarnTableStreamingAssetsLoader(
    const BuiltInTablesListService& builtInTablesListService)
    : _builtInTablesListService(builtInTablesListService), _logger(Log()) {}

base::Task<bool> QuarnTableStreamingAssetsLoader::LoadAsync(WrapperType wrapperType,
                                                            IQuarnTableItems& items,
                                                            std::string name, std::int64_t version,
                                                            std::stop_token token) const {
  _logger->Trace("ReadFromStramingAssets - {0}", name);
  const std::string path = GetFilePath(name, version);
  auto file = co_await Tavro::Engine::StreamingAssetsReader::ReadBytesAsync(path, token);
  if (!file || file->empty()) {
    _logger->Trace("Failed to read file {0}", path);
    co_return false;
  }

  try {
    co_await QuarnTableGZipReader::ReadAsync(wrapperType, items, *std::move(file));
  } catch (const std::exception& error) {
    _logger->Trace("Failed to read file - {0} - {1}", name, error.what());
    co_return false;
  }
  _logger->Trace("Table ready (built-in) - {0}", name);
  co_return true;
}

std::string QuarnTableStreamingAssetsLoader::GetFilePath(const std::string& name,
                                                         std::int64_t version) const {
  const std::string lowerName = base::ToLower(name);
  if (version < 1) version = _builtInTablesListService.TryGetTableVersion(lowerName).value_or(0);
  return fmt::format("{0}_{1}.jsongz", version, lowerName);
}

QuarnTableWebLoader::QuarnTableWebLoader() : _logger(Log()) {}

base::Task<bool> QuarnTableWebLoader::LoadAsync(WrapperType wrapperType, IQuarnTableItems& items,
                                                std::string name, std::int64_t version,
                                                std::stop_token token) const {
  const std::string url = GetTableUrl(name, version);
  _logger->Trace("Loading table {0}", url);

  for (int number = 0; number < kDownloadTries; ++number) {
    if (token.stop_requested()) {
      _logger->Trace("Failed to load table - {0}   (task canceled)", name);
      break;
    }
    if (number > 0) {
      if (!co_await Delay(kRetryDelay, token)) break;
      _logger->Trace("Retry #{0} to load table - {1}", number, name);
    }
    std::optional<base::Bytes> file = co_await InternalLoad(name, url, token);
    if (!file) continue;

    try {
      co_await QuarnTableGZipReader::ReadAsync(wrapperType, items, *file);
    } catch (const std::exception& error) {
      _logger->Trace("Failed to parse table - {0} - {1}", name, error.what());
      continue;
    }
    if (version >= 1) _logger->Trace("Table ready - {0}", name);
    QuarnTableSaver::SaveToCacheAsync(*std::move(file), name, version);
    co_return true;
  }
  co_return false;
}

std::string QuarnTableWebLoader::GetTableUrl(const std::string& name, std::int64_t version) {
  return fmt::format("{0}{1}_{2}.json.gz", TablesConfig::GetTablesPath().value_or(""), version,
                     name);
}

base::Task<std::optional<base::Bytes>> QuarnTableWebLoader::InternalLoad(
    std::string name, std::string url, std::stop_token token) const {
  std::optional<net::HttpResponse> response;
  try {
    response = co_await Get(url, kDownloadTimeout, token);
  } catch (const std::exception& error) {
    _logger->Trace("Failed to load table - {0} - {1}", name, error.what());
    co_return std::nullopt;
  }
  if (!response) {
    _logger->Trace("Failed to load table - {0}   (task canceled)", name);
    co_return std::nullopt;
  }

  switch (response->outcome) {
    case net::HttpOutcome::Success:
      co_return std::move(response->body);
    case net::HttpOutcome::TimedOut:
      _logger->Trace("Failed to load table - {0}   (timeout)", name);
      break;
    case net::HttpOutcome::ConnectionError:
      _logger->Trace("Failed to load table - {0}   (loader failed)", name);
      break;
    case net::HttpOutcome::ProtocolError:
      _logger->Trace("Failed to load table - {0}   (loader failed) - {1} {2}", name,
                     response->status, net::StatusName(response->status));
      break;
    case net::HttpOutcome::TooLarge:
      _logger->Trace("Failed to load table - {0} - {1}", name, response->error);
      break;
  }
  co_return std::nullopt;
}

}  // namespace Tavro::Quarn::Tables
