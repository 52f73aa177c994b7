// The connection of one context: it starts the client, restores a lost connection a few times,
// knows whether a room is joined, and holds the pending requests. Owned by a std::shared_ptr; its
// users hold a base::Handle.
//
// Main thread, and so are its events. A subscriber that throws is logged and the rest still run,
// and any subscriber may dispose the communicator.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/core/client/client.h"
#include "backend/core/services/safe_event_raiser.h"

namespace Tavro::Quarn {

class AbstractCommunicatorRequest;

// A kind of request: all of one type, or only those whose data holds the entries of `Data`.
struct QuarnRequestDescriptor {
  QuarnRequestDescriptor(const char* messageType) : MessageType(messageType) {}
  QuarnRequestDescriptor(std::string messageType, std::optional<QuarnObject> data = {})
      : MessageType(std::move(messageType)), Data(std::move(data)) {}

  std::string MessageType;
  std::optional<QuarnObject> Data;
};

class QuarnCommunicator final : public base::Trackable,
                                public std::enable_shared_from_this<QuarnCommunicator> {
 public:
  using RequestList = std::vector<std::shared_ptr<AbstractCommunicatorRequest>>;
  using MessageReceivedHandler = MessageEvent::Handler;

  static constexpr std::chrono::milliseconds RETRY_INIT_CLIENT_DELAY{500};
  static constexpr std::chrono::milliseconds RETRY_INIT_CLIENT_MIN_DELAY{500};
  static constexpr std::chrono::milliseconds RETRY_INIT_CLIENT_MAX_DELAY{10000};
  static constexpr std::chrono::milliseconds RETRY_INIT_CLIENT_RANDOM_DELAY{500};

  explicit QuarnCommunicator(std::shared_ptr<QuarnConfig> config);

  void Start() { InitClient(); }
  // Ends the connection until the next Start(). An attempt that is under way goes on.
  void Disconnect();
  // Raises no ConnectionFailed.
  void Dispose();
  // These call no request back.
  void DisposeRequests();
  void DisposeRoomRequests();

  int InstanceId() const { return _instanceId; }
  std::optional<std::string> ConnectionId() const;
  base::Duration CurrentRequestElapsed() const;
  bool Connected() const { return _client && _client->Connected(); }
  bool LoggedIn() const { return _client && _client->LoggedIn(); }
  // Nothing while not logged in, and until the server has said.
  std::optional<bool> RoomJoined() const { return LoggedIn() ? _roomJoined : std::nullopt; }
  // A write before the first Start() is lost.
  bool BatchMode() const { return _client && _client->BatchMode(); }
  void SetBatchMode(bool batchMode);
  // In the order in which they were made.
  const RequestList& Requests() const { return _requests; }

  bool AllowRequestsToWaitForLogin = true;
  int RestoreConnectionAttempts = 3;
  // Equal pending requests of these kinds share one answer.
  std::vector<QuarnRequestDescriptor> MergeableRequestTypes;

  base::Event<> ConnectionSucceeded;
  // With true it tries again by itself. With false it gives up, and disposes the pending requests.
  base::Event<bool> ConnectionFailed;
  // Every answer and push, with the room state already up to date.
  MessageEvent MessageReceived;
  // Raised once by Dispose(), when the connection and the requests are gone.
  base::Event<> PreDestroy;

 private:
  friend class AbstractCommunicatorRequest;

  void InitClient();
  void OnClientConnectionOpened();
  void OnClientConnectionClosed();
  void OnConnectionFailed();
  void DelayedInitClient();
  void OnMessageReceived(const std::string& messageType, const std::string& errorCode,
                         const std::optional<QuarnObject>& data, int requestId);
  void UpdateRoomState(const std::string& messageType, const std::string& errorCode);

  void AnalyticsTrackStartConnection();
  void AnalyticsTrackConnectionSucceeded();
  void AnalyticsTrackConnectionFailed();
  void AnalyticsTrackUdpConnectionFailed();

  const int _instanceId;
  const std::shared_ptr<QuarnConfig> _config;
  const std::shared_ptr<QuarnAnalyticsTracker> _analytics;
  const Logger _logger;
  const Utils::SafeEventRaiser _safeEventRaiser;

  std::shared_ptr<QuarnClient> _client;
  RequestList _requests;
  // The id of the answer that is being delivered, or was delivered last.
  int _lastAnsweredId = 0;
  std::optional<bool> _roomJoined;
  int _restoreConnectionAttempt = 0;
  bool _disconnecting = false;
  bool _disposed = false;
  base::Timer _delayedInit;
};

}  // namespace Tavro::Quarn
