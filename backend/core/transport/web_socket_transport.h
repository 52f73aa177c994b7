// The second choice of transport: one WebSocket message for each frame (see message/wire.h). At
// most one batch and one single message leave every 100 ms. After the login it pings when the
// server has been silent, and reports a connection as closed whose request and ping both go
// unanswered.
#pragma once

#include <deque>

#include "backend/core/transport/transport.h"

namespace Tavro::Quarn {

class WebSocketWrapper;

class WebSocketTransport final : public Transport {
 public:
  static constexpr std::chrono::seconds HEARTBEAT_INTERVAL{30};
  static constexpr std::chrono::milliseconds HEARTBEAT_TASK_DELAY{5000};
  static constexpr std::chrono::milliseconds CHECK_CONNECTION_TIMEOUT{5000};

  WebSocketTransport(std::shared_ptr<QuarnConfig> config,
                     std::shared_ptr<QuarnAnalyticsTracker> analytics);

  bool Started() const override { return BackEnd() != nullptr; }
  bool Connected() const override;
  bool ConnectionEstablished() const override { return _connected; }

  void Connect() override;
  // Raises no handler.
  void Disconnect() override;
  void SendMessage(const QuarnObject& message) override;
  void SendBatch(const std::vector<QuarnObject>& messages) override;

  void SetLoggedIn(bool value);

  // Turns false at the login when the back end cannot ping.
  bool HeartbeatEnabled() const { return _heartbeatEnabled; }
  void SetHeartbeatEnabled(bool value);

  // A request has gone unanswered for five seconds, and no pong has come yet.
  bool BadConnection() const { return _badConnection; }
  void SetBadConnection(bool value) { _badConnection = value; }

 private:
  std::shared_ptr<WebSocketWrapper> BackEnd() const;
  // Runs `pass` on a worker now, and then after every `period`.
  base::Timer StartLoop(base::Duration period, void (WebSocketTransport::*pass)());

  void OnWebSocketConnected();
  void OnWebSocketClosed();

  void StartSendTask();
  void StopSendTask();
  void SendTask();
  void DoSendRequest(const QuarnObject& message);
  void DoSendBatch(const std::vector<QuarnObject>& messages);
  base::Bytes SerializeMessage(const QuarnObject& message);

  void ProcessWebSocketMessage(const base::Bytes& rawData);
  std::optional<QuarnObject> ReadMessage(base::ByteView rawData);

  void StartHeartbeat();
  void ResetHeartbeatTimer();
  void HeartbeatTask();
  void OnHeartbeatPong(bool pong, base::Duration sentAt);

  void StartCheckConnection();
  void StopCheckConnection();
  void OnRequestUnanswered(int check);
  void PingBadConnection();
  void OnCheckPong(bool pong);

  std::atomic<bool> _connected = false;
  std::atomic<bool> _loggedIn = false;
  std::atomic<bool> _heartbeatEnabled = true;
  std::atomic<bool> _badConnection = false;
  std::atomic<base::Duration> _heartbeatTrigger{};
  // The first ping leaves whatever has been received since the login.
  std::atomic<bool> _pingIsOwed = false;

  // Guards the rest. Never held while a handler or a ping's callback runs.
  mutable std::recursive_mutex _lock;
  std::shared_ptr<WebSocketWrapper> _webSocket;
  std::deque<QuarnObject> _sendMessages;
  std::deque<std::vector<QuarnObject>> _batchMessages;
  base::Timer _sendTask;
  base::Timer _heartbeatTask;
  base::Timer _checkConnectionTask;
  // Tells the running check from one that was stopped after its timer had fired.
  int _checkNumber = 0;
};

}  // namespace Tavro::Quarn
