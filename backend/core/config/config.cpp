#include "backend/core/config/config.h"

#include <algorithm>

#include "backend/core/analytics/analytics.h"
#include "backend/core/config/vocabulary.h"
#include "base/digest.h"
#include "base/runtime.h"
#include "base/text.h"

namespace Tavro::Quarn {
namespace {

using UdpAddress = QuarnConfig::UdpAddress;

constexpr std::size_t kDebugIdLength = 16;

struct Tables {
  TablesConfig::VersionsResolution versioning = TablesConfig::VersionsResolution::Default;
  std::vector<std::string> urls;
  int index = 0;
};

std::string TrimmedText(const QuarnObject& map, std::string_view key) {
  return std::string(base::Trim(map.SafeGetString(key)));
}

std::string TrimmedItem(const base::Value& item, std::string_view key) {
  const auto* text = item.If<std::string>();
  if (!text) throw base::ConversionError(fmt::format("An item of \"{0}\" is not a text", key));
  return std::string(base::Trim(*text));
}

// Null counts as blank.
std::vector<std::string> ItemsNotBlank(const QuarnObject& map, std::string_view key) {
  std::vector<std::string> texts;
  for (const base::Value& item : map.GetList(key).value_or(base::List())) {
    if (item.IsNull()) continue;
    if (std::string text = TrimmedItem(item, key); !text.empty()) texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<std::string> ReadWebSocketUrls(const QuarnObject& map) {
  std::vector<std::string> urls = ItemsNotBlank(map, "server_urls");
  if (!urls.empty()) return urls;
  if (std::string url = TrimmedText(map, "service_websocket"); !url.empty()) {
    urls.push_back(std::move(url));
  }
  return urls;
}

// [scheme://]host:port[?query]
std::optional<UdpAddress> ParseUdpAddress(std::string_view text) {
  constexpr std::string_view kAfterScheme = "://";
  if (const auto scheme = text.find(kAfterScheme); scheme != std::string_view::npos) {
    text.remove_prefix(scheme + kAfterScheme.size());
  }
  text = text.substr(0, text.find('?'));
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto port = base::ParseInteger<std::uint16_t>(text.substr(colon + 1));
  if (!port || *port == 0) return std::nullopt;
  return UdpAddress{std::string(text.substr(0, colon)), *port};
}

bool IsComplete(const UdpAddress& address) { return !address.Host.empty() && address.Port != 0; }

std::vector<UdpAddress> ReadUdpAddresses(const QuarnObject& map) {
  std::vector<UdpAddress> addresses;
  for (const std::string& text : ItemsNotBlank(map, "server_udp_urls")) {
    if (auto address = ParseUdpAddress(text)) addresses.push_back(*std::move(address));
  }
  if (!addresses.empty()) return addresses;
  UdpAddress single{TrimmedText(map, "server_udp_address"),
                    map.SafeGetValue<std::uint16_t>("server_udp_port")};
  if (IsComplete(single)) addresses.push_back(std::move(single));
  return addresses;
}

template <class Item>
std::optional<Item> Choose(const std::vector<Item>& list, int& index, bool next) {
  index = QuarnConfig::GetValidIndex(list, index, next);
  return index < 0 ? std::nullopt : std::optional(list[index]);
}

}  // namespace

QuarnConfig::QuarnConfig(std::string contextId)
    : _contextId(std::move(contextId)),
      _mainThreadRunner(QuarnServices::MainThreadRunner()),
      _applicationInfo(QuarnServices::ApplicationInfo()) {}

void QuarnConfig::Initialize(const QuarnObject& map) {
  SetClientKey(TrimmedText(map, "client_key"));
  SetServerWebSocketUrls(ReadWebSocketUrls(map));
  SetServerUdpUrls(ReadUdpAddresses(map));
  InitHttp(map);
  if (const auto reporter = map.GetObject("log_reporter")) {
    SetLogReporterUrl(TrimmedText(*reporter, "url"));
  }
  if (const auto compression = map.GetObject("compression")) {
    SetCompressionEnabled(compression->SafeGetValue<bool>("enabled"));
    SetMinMessageBytesToCompress(compression->SafeGetValue<int>("min_size"));
  }

  const auto prefs = QuarnServices::SharedPrefs();
  Write(_webSocketUrlIndex, prefs->GetInt(QuarnPrefs::GetWebSocketUrlIndex(_contextId), 0));
  Write(_udpUrlIndex, prefs->GetInt(QuarnPrefs::GetUdpUrlIndex(_contextId), 0));

  TablesConfig::Init(map);
  InitAppInfo();
}

void QuarnConfig::InitializeFromJSON(std::string_view json) {
  const auto map = QuarnObject::FromJSONString(json);
  Initialize(base::Require(map, "The backend configuration"));
}

void QuarnConfig::InitHttp(const QuarnObject& map) {
  if (!map.Contains("server_http_address")) return;
  if (std::string url = map.SafeGetString("server_http_address"); url.starts_with("http")) {
    SetServerHttpUrl(std::move(url));
  }
  if (int seconds = 0; map.TryGetValue("server_http_heartbeat_seconds", seconds)) {
    SetHttpHeartbeatInterval(std::chrono::seconds(seconds));
  }
}

void QuarnConfig::InitAppInfo() {
  const QuarnObject info{{"identifier", _applicationInfo->ApplicationIdentifier()},
                         {"version", _applicationInfo->ApplicationVersion()},
                         {"platform", _applicationInfo->ApplicationPlatform()},
                         {"packageVersion", PackageInfo::VERSION_CODE},
                         {"packageVersionName", PackageInfo::VERSION_NAME}};
  SetAppInfo(info.ToJSONString());
  SetDebugId(GenerateDebugId());
  QuarnServices::Analytics()->GetTracker(_contextId)->SetDebugId(DebugId());
}

std::string QuarnConfig::GenerateDebugId() const {
  const std::string source =
      _applicationInfo->DeviceIdentifier() + _applicationInfo->ApplicationIdentifier();
  std::string id = base::ToBase64(base::Md5(base::AsBytes(source))).substr(0, kDebugIdLength);
  std::replace_if(id.begin(), id.end(), [](char c) { return c == '+' || c == '/'; }, '0');
  return id;
}

std::optional<std::string> QuarnConfig::GetWebSocketUrl() {
  const std::lock_guard lock(_mutex);
  return Choose(_serverWebSocketUrls, _webSocketUrlIndex, /*next=*/false);
}

std::optional<UdpAddress> QuarnConfig::GetUdpAddress() {
  const std::lock_guard lock(_mutex);
  return Choose(_serverUdpUrls, _udpUrlIndex, /*next=*/false);
}

void QuarnConfig::NextWebSocketUrl() {
  std::unique_lock lock(_mutex);
  const int index = GetValidIndex(_serverWebSocketUrls, _webSocketUrlIndex, /*next=*/true);
  _webSocketUrlIndex = index;
  lock.unlock();
  SaveIndex(QuarnPrefs::GetWebSocketUrlIndex(_contextId), index);
}

bool QuarnConfig::NextUdpUrl() {
  std::unique_lock lock(_mutex);
  const int index = GetValidIndex(_serverUdpUrls, _udpUrlIndex, /*next=*/true);
  const int previous = std::exchange(_udpUrlIndex, index);
  lock.unlock();
  SaveIndex(QuarnPrefs::GetUdpUrlIndex(_contextId), index);
  return previous < index;
}

void QuarnConfig::SaveIndex(const std::string& key, int index) const {
  _mainThreadRunner->RunInMainThread([&] { QuarnServices::SharedPrefs()->SetInt(key, index); });
}

bool QuarnConfig::CheckWebSocketAvailable() const { return !ServerWebSocketUrls().empty(); }

bool QuarnConfig::CheckUdpAvailable() const {
  const std::lock_guard lock(_mutex);
  return !_serverUdpUrls.empty() && IsComplete(_serverUdpUrls.front());
}

bool QuarnConfig::CheckHttpAvailable() const { return !ServerHttpUrl().empty(); }

TablesConfig::VersionsResolution TablesConfig::Versioning() {
  return base::Slot<Tables>().versioning;
}

void TablesConfig::SetVersioning(VersionsResolution versioning) {
  base::Slot<Tables>().versioning = versioning;
}

std::vector<std::string>& TablesConfig::TablesUrls() { return base::Slot<Tables>().urls; }

void TablesConfig::Init(const QuarnObject& map) {
  constexpr std::string_view kKey = "tables_path";
  Tables& tables = base::Slot<Tables>();
  tables.urls.clear();
  for (const base::Value& item : map.GetList(kKey).value_or(base::List())) {
    std::string url = TrimmedItem(item, kKey);
    if (!url.ends_with('/')) url += '/';
    tables.urls.push_back(std::move(url));
  }
  tables.index = -1;
}

std::optional<std::string> TablesConfig::GetTablesPath(bool next) {
  Tables& tables = base::Slot<Tables>();
  return Choose(tables.urls, tables.index, next);
}

}  // namespace Tavro::Quarn
