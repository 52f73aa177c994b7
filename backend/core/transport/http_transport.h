// The last choice of transport: each message is one POST of JSON, and its answer is the response.
// There is no standing connection, so Connect() and Disconnect() raise their handlers inside the
// call, and nothing can be pushed. Answers to what the main thread sent are raised on it.
#pragma once

#include <map>
#include <string>

#include "backend/core/transport/transport.h"
#include "net/http.h"

namespace Tavro::Quarn {

class HttpTransport final : public Transport {
 public:
  static constexpr std::string_view API_PATH = "api/v1/request/";

  HttpTransport(std::shared_ptr<QuarnConfig> config,
                std::shared_ptr<QuarnAnalyticsTracker> analytics);

  bool Started() const override { return _connected; }
  bool Connected() const override { return _connected; }
  bool ConnectionEstablished() const override { return _connectionEstablished; }

  void Connect() override;
  // Requests that are under way are still answered.
  void Disconnect() override;
  void SendMessage(const QuarnObject& message) override;
  void SendBatch(const std::vector<QuarnObject>& messages) override;

 private:
  std::string GetBaseUrl() const;
  void StartHeartbeat();

  void OnResponse(const std::string& type, const net::HttpResponse& response, bool onMainThread);
  void ProcessMessage(const QuarnObject& message, bool onMainThread);
  void ExtractAuthToken(const QuarnObject& message);

  std::atomic<bool> _connected = false;
  std::atomic<bool> _connectionEstablished = false;

  // Guards the rest.
  std::mutex _lock;
  std::string _baseUrl;
  std::optional<std::string> _authToken;
  base::Timer _heartbeat;
  std::map<std::uint64_t, net::HttpCall> _calls;
  std::uint64_t _lastCall = 0;
};

}  // namespace Tavro::Quarn
