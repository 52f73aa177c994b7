// The settings of one context, filled from the backend configuration map. Any thread: the game may
// fill it again while a transport reads it. A text that is not set is empty.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/core/message/quarn_object.h"
#include "backend/core/services/services.h"
#include "base/clock.h"

namespace Tavro::Quarn {

class QuarnConfig {
 public:
  enum class WebSocketImplementations { CallbackWebSocket, ClientWebSocket };

  struct UdpAddress {
    std::string Host;
    std::uint16_t Port = 0;

    bool operator==(const UdpAddress&) const = default;
  };

  explicit QuarnConfig(std::string contextId = {});

  // Main thread. Throws base::ConversionError for a list item that is not a text.
  void Initialize(const QuarnObject& map);
  // Also throws base::FormatError.
  void InitializeFromJSON(std::string_view json);
  void InitAppInfo();
  std::string GenerateDebugId() const;

  const std::string& ContextId() const { return _contextId; }

  std::string ClientKey() const { return Read(_clientKey); }
  void SetClientKey(std::string value) { Write(_clientKey, std::move(value)); }
  std::string AppInfo() const { return Read(_appInfo); }
  void SetAppInfo(std::string value) { Write(_appInfo, std::move(value)); }
  std::string DebugId() const { return Read(_debugId); }
  void SetDebugId(std::string value) { Write(_debugId, std::move(value)); }
  std::vector<std::string> ServerWebSocketUrls() const { return Read(_serverWebSocketUrls); }
  void SetServerWebSocketUrls(std::vector<std::string> value) {
    Write(_serverWebSocketUrls, std::move(value));
  }
  std::vector<UdpAddress> ServerUdpUrls() const { return Read(_serverUdpUrls); }
  void SetServerUdpUrls(std::vector<UdpAddress> value) { Write(_serverUdpUrls, std::move(value)); }
  std::string ServerHttpUrl() const { return Read(_serverHttpUrl); }
  void SetServerHttpUrl(std::string value) { Write(_serverHttpUrl, std::move(value)); }
  base::Duration HttpHeartbeatInterval() const { return Read(_httpHeartbeatInterval); }
  void SetHttpHeartbeatInterval(base::Duration value) { Write(_httpHeartbeatInterval, value); }
  bool CompressionEnabled() const { return Read(_compressionEnabled); }
  void SetCompressionEnabled(bool value) { Write(_compressionEnabled, value); }
  int MinMessageBytesToCompress() const { return Read(_minMessageBytesToCompress); }
  void SetMinMessageBytesToCompress(int value) { Write(_minMessageBytesToCompress, value); }
  std::string LogReporterUrl() const { return Read(_logReporterUrl); }
  void SetLogReporterUrl(std::string value) { Write(_logReporterUrl, std::move(value)); }
  // Sent along with every login and registration.
  std::optional<QuarnObject> LoginParameters() const { return Read(_loginParameters); }
  void SetLoginParameters(std::optional<QuarnObject> value) {
    Write(_loginParameters, std::move(value));
  }

  std::optional<std::string> GetWebSocketUrl();
  std::optional<UdpAddress> GetUdpAddress();
  std::string GetHttpAddress() const { return ServerHttpUrl(); }

  // These move on to the next address, and wait for the main thread to store the choice for the
  // next start. NextUdpUrl() tells whether it moved forward without wrapping.
  void NextWebSocketUrl();
  bool NextUdpUrl();

  bool CheckWebSocketAvailable() const;
  bool CheckUdpAvailable() const;
  bool CheckHttpAvailable() const;

  // `index`, or the one after it, when the list has it; else 0, or -1 for an empty list.
  template <class Item>
  static int GetValidIndex(const std::vector<Item>& list, int index, bool next) {
    if (list.empty()) return -1;
    const std::int64_t wanted = std::int64_t{index} + (next ? 1 : 0);
    return wanted >= 0 && wanted < std::ssize(list) ? static_cast<int>(wanted) : 0;
  }

  std::atomic<WebSocketImplementations> WebSocketImplementation =
      WebSocketImplementations::CallbackWebSocket;

 private:
  template <class T>
  T Read(const T& member) const {
    const std::lock_guard lock(_mutex);
    return member;
  }
  template <class T>
  void Write(T& member, T value) {
    const std::lock_guard lock(_mutex);
    member = std::move(value);
  }

  void InitHttp(const QuarnObject& map);
  void SaveIndex(const std::string& key, int index) const;

  const std::string _contextId;
  const std::shared_ptr<IMainThreadRunner> _mainThreadRunner;
  const std::shared_ptr<IApplicationInfo> _applicationInfo;

  // Guards the rest.
  mutable std::mutex _mutex;
  std::string _clientKey;
  std::string _appInfo;
  std::string _debugId;
  std::vector<std::string> _serverWebSocketUrls;
  std::vector<UdpAddress> _serverUdpUrls;
  std::string _serverHttpUrl;
  base::Duration _httpHeartbeatInterval{};
  bool _compressionEnabled = true;
  int _minMessageBytesToCompress = 13312;
  std::string _logReporterUrl;
  std::optional<QuarnObject> _loginParameters;
  int _webSocketUrlIndex = 0;
  int _udpUrlIndex = 0;
};

// Where the backend's data tables lie, as the context that was configured last says. Main thread.
class TablesConfig {
 public:
  enum class VersionsResolution { Default, ForceBuiltIn, ForceExternal };

  static VersionsResolution Versioning();
  static void SetVersioning(VersionsResolution versioning);
  // Init() ends each with "/".
  static std::vector<std::string>& TablesUrls();

  // Throws base::ConversionError for an address that is not a text.
  static void Init(const QuarnObject& map);
  // The address in use, or with `next` the one after it. The first call gives the first either way.
  static std::optional<std::string> GetTablesPath(bool next = false);
};

}  // namespace Tavro::Quarn
