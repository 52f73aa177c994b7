// The core under a communicator: it tries the configured transports in order, numbers the requests
// and wraps them in their envelope, and recognises the login. Owned by a std::shared_ptr.
//
// Main thread, and so are its events. A transport's thread waits while the main thread deals with
// its report, which keeps the messages in order and a flood of them from piling up.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/core/client/response_monitor.h"
#include "backend/core/client/transport_factory.h"
#include "backend/core/config/config.h"
#include "base/event.h"

namespace Tavro::Quarn {

// Message type, error code, data, and request id, which is 0 for a push.
using MessageEvent =
    base::Event<const std::string&, const std::string&, const std::optional<QuarnObject>&, int>;

class QuarnClient final : public std::enable_shared_from_this<QuarnClient> {
 public:
  static constexpr int QUARN_VERSION = 6;
  static constexpr std::size_t MAX_BATCH_SIZE = 5;

  explicit QuarnClient(std::shared_ptr<QuarnConfig> config);
  ~QuarnClient();

  // Does nothing when no transport is configured.
  void Connect();
  // Raises ConnectionClosed, with or without a connection.
  void Disconnect();

  // The request's id, or 0 when there is no connection. The client key and the debug id are
  // written into the caller's own data.
  int SendRequest(const std::string& messageType, const std::optional<QuarnObject>& data);
  int SendRequest(QuarnObject message);

  bool Connected() const;
  bool LoggedIn() const { return _loggedIn && Connected(); }
  bool UdpClientConnected() const { return ConnectedBy(TransportKind::Kcp); }
  bool WebSocketConnected() const { return ConnectedBy(TransportKind::WebSocket); }
  bool HttpClientConnected() const { return ConnectedBy(TransportKind::Http); }
  // Nothing before the first transport starts, and empty while not logged in.
  const std::optional<std::string>& ConnectionId() const { return _connectionId; }
  // From the last single message sent to the next one received, or to now.
  base::Duration CurrentRequestElapsed() const;

  // While it is on, requests leave MAX_BATCH_SIZE at a time; switching it off sends the rest.
  bool BatchMode() const { return _batchMode; }
  void SetBatchMode(bool batchMode);

  MessageEvent MessageReceived;
  base::Event<> ConnectionOpened;
  base::Event<> ConnectionClosed;
  base::Event<> LoginSucceeded;
  base::Event<const std::string&> LoginFailed;
  base::Event<> UdpConnectionFailed;

 private:
  bool ConnectedBy(TransportKind kind) const { return Connected() && _transportKind == kind; }
  bool StartNextTransport();
  void StartTransport(TransportKind kind);
  void Listen(const std::shared_ptr<Transport>& transport);
  void DropTransport();
  void OnTransportConnectionOpened(base::Duration time);
  void OnTransportConnectionClosed();

  void DoSendRequest(const QuarnObject& message);
  void FlushBatchedRequests();

  void ProcessMessage(const QuarnObject& message, base::Duration time);
  void ProcessLoginResponse(const std::string& errorCode, const std::optional<QuarnObject>& data);
  void InvokeMessageReceived(const std::string& messageType, const std::string& errorCode,
                             const std::optional<QuarnObject>& data, int requestId);
  // Logs and tracks the exception that is being handled.
  void ReportSubscriberFailure(std::string_view logPrefix, std::string_view eventName,
                               std::optional<base::Map> properties = {});
  std::string MessageLogPrefix() const;

  const std::shared_ptr<QuarnConfig> _config;
  const std::shared_ptr<QuarnAnalyticsTracker> _analytics;
  const std::shared_ptr<IMainThreadRunner> _mainThreadRunner;
  const Logger _logger;

  std::deque<TransportKind> _transportsToTry;
  std::shared_ptr<Transport> _transport;
  TransportKind _transportKind = TransportKind::Kcp;
  base::Duration _transportStartTime{};
  bool _loggedIn = false;
  std::optional<std::string> _connectionId;

  int _requestId = 0;
  std::optional<base::Duration> _lastSendTime;
  std::optional<base::Duration> _serverReaction;
  bool _batchMode = false;
  std::vector<QuarnObject> _batchedRequests;
  ResponseMonitor _responseMonitor;
};

}  // namespace Tavro::Quarn
