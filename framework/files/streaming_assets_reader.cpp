#include "framework/files/streaming_assets_reader.h"

#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "base/waits.h"
#include "engine/scene/application.h"

namespace Tavro::Engine {
namespace {

using base::Log;

constexpr const char* kCatalogFile = "__catalog__.txt";

std::string_view Decode(base::ByteView bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const std::string_view text = base::AsText(bytes);
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

}  // namespace

std::string StreamingAssets::PathUtil::GetFullPath(const std::string& root,
                                                   const std::string& path) {
  return path.starts_with(root) ? path : (base::Path(root) / path).string();
}

base::Routine AndroidStreamingAssetsReader::Initialize(std::string streamingAssetsPath) {
  if (_streamingAssetsPath == streamingAssetsPath) {
    co_await base::NextFrame();
    co_await base::Until([this] { return IsInitialized(); });
  } else {
    _streamingAssetsPath = std::move(streamingAssetsPath);
    co_await LoadCatalog();
  }
}

base::Routine AndroidStreamingAssetsReader::LoadCatalog() {
  const std::string path = GetFullPath(kCatalogFile);
  const base::Bytes bytes = (co_await ReadBytesAsync(path, {})).value_or(base::Bytes());
  if (bytes.empty()) {
    Log::Error("[AndroidStreamingAssetsReader] StreamingAssets catalog is empty: {0}", path);
  }
  _catalog.emplace();
  for (const std::string& line : base::Split(Decode(bytes), '\n')) {
    if (const std::string_view entry = base::Trim(line); !entry.empty()) {
      _catalog->emplace_back(entry);
    }
  }
}

base::Task<std::optional<std::string>> AndroidStreamingAssetsReader::ReadTextAsync(
    std::string fullPath, std::stop_token cancellation) {
  const auto bytes = co_await ReadBytesAsync(std::move(fullPath), std::move(cancellation));
  if (!bytes) co_return std::nullopt;
  co_return std::string(Decode(*bytes));
}

base::Task<std::optional<base::Bytes>> AndroidStreamingAssetsReader::ReadBytesAsync(
    std::string fullPath, std::stop_token cancellation) {
  auto [bytes, cause] = co_await base::OnWorker([fullPath] {
    std::string cause;
    auto bytes = base::ReadBytes(fullPath, base::kMaxFileSize, cause);
    return std::pair(std::move(bytes), std::move(cause));
  });
  if (cancellation.stop_requested()) co_return std::nullopt;
  if (!bytes) {
    Log::Error("[AndroidStreamingAssetsReader] Failed to read file '{0}': {1}", fullPath, cause);
  }
  co_return std::move(bytes);
}

std::string AndroidStreamingAssetsReader::GetFullPath(const std::string& path) const {
  return StreamingAssets::PathUtil::GetFullPath(
      base::Require(_streamingAssetsPath, "The built-in folder"), path);
}

bool StreamingAssetsReader::IsInitialized() { return GetInstance().IsInitialized(); }

IStreamingAssetsReader& StreamingAssetsReader::GetInstance() {
  return base::Slot<AndroidStreamingAssetsReader>();
}

void StreamingAssetsReader::Initialize(base::Delegate<> callback) {
  base::Spawn(InternalInitializeAsync(std::move(callback)));
}

base::Routine StreamingAssetsReader::InternalInitializeAsync(base::Delegate<> callback) {
  co_await GetInstance().Initialize(engine::Application::BuiltInPath());
  callback();
}

std::string StreamingAssetsReader::GetFullPath(const std::string& path) {
  if (!IsInitialized()) Initialize();
  return GetInstance().GetFullPath(path);
}

base::Task<std::optional<std::string>> StreamingAssetsReader::ReadTextAsync(
    const std::string& path, std::stop_token cancellation) {
  return GetInstance().ReadTextAsync(GetFullPath(path), std::move(cancellation));
}

base::Task<std::optional<base::Bytes>> StreamingAssetsReader::ReadBytesAsync(
    const std::string& path, std::stop_token cancellation) {
  return GetInstance().ReadBytesAsync(GetFullPath(path), std::move(cancellation));
}

}  // namespace Tavro::Engine
