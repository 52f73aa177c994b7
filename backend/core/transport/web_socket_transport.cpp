/*
 * Queues outgoing messages and lets a timed loop hand them to a WebSocket back end, one batch and
 * one single message per pass. Incoming frames become processing jobs that decode them and raise
 * the message handler. Two watches run beside this: a heartbeat that pings after silence, and a
 * check that starts with a request and is stopped by the next frame to arrive. The recursive lock
 * lets methods that hold it call others that take it.
 */
#include "backend/core/transport/web_socket_transport.h"

#include "backend/core/analytics/analytics.h"
#include "backend/core/config/config.h"
#include "backend/core/message/wire.h"
#include "backend/core/transport/web_socket_wrapper.h"
#include "base/byte_order.h"

namespace Tavro::Quarn {
namespace {

constexpr std::chrono::milliseconds kSendTick{100};
constexpr std::chrono::milliseconds kCheckPause{100};
constexpr std::size_t kReceiveBufferSize = 4096;
constexpr std::size_t kMessageBufferSize = 10240;

bool UsesClientWebSocket(const QuarnConfig& config) {
  return config.WebSocketImplementation == QuarnConfig::WebSocketImplementations::ClientWebSocket;
}

template <class T>
T TakeFirst(std::deque<T>& queue) {
  T first = std::move(queue.front());
  queue.pop_front();
  return first;
}

}  // namespace

WebSocketTransport::WebSocketTransport(std::shared_ptr<QuarnConfig> config,
                                       std::shared_ptr<QuarnAnalyticsTracker> analytics)
    : Transport(std::move(config), std::move(analytics), "WebSocketTransport") {}

std::shared_ptr<WebSocketWrapper> WebSocketTransport::BackEnd() const {
  const std::lock_guard lock(_lock);
  return _webSocket;
}

bool WebSocketTransport::Connected() const {
  const auto backEnd = BackEnd();
  return backEnd && backEnd->Connected();
}

base::Timer WebSocketTransport::StartLoop(base::Duration period,
                                          void (WebSocketTransport::*pass)()) {
  const base::Delegate<> job(this, pass);
  // The timer covers only the repeats. Cancelling it does not take back this first pass, so
  // SendTask() and HeartbeatTask() look at the connection themselves.
  base::PostToWorker(job);
  return base::Timer::Every(period, job, base::Thread::Worker);
}

// Opening and closing

void WebSocketTransport::Connect() {
  const std::string url = _config->GetWebSocketUrl().value_or("");
  _logger->Trace("WebSocket Connect to {0}", url);

  const std::lock_guard lock(_lock);
  if (UsesClientWebSocket(*_config)) {
    _webSocket = std::make_shared<WebSocketClientWrapper>(kReceiveBufferSize, kMessageBufferSize);
  } else {
    _webSocket = std::make_shared<CallbackWebSocketWrapper>();
  }
  // Subscribed before the back end is told to connect, so that no event is missed.
  _webSocket->OnConnectionOpened += {this, &WebSocketTransport::OnWebSocketConnected};
  _webSocket->OnConnectionClosed += {this, &WebSocketTransport::OnWebSocketClosed};
  _webSocket->ProcessMessage += {this, &WebSocketTransport::ProcessWebSocketMessage};

  base::PostToWorker(base::Delegate<>(this, [this, url] {
    _analytics->SetConnectionUrl(url);
    const std::lock_guard lock(_lock);
    if (_webSocket) _webSocket->Connect(url);
  }));
}

void WebSocketTransport::Disconnect() {
  _connected = false;
  _loggedIn = false;
  const std::lock_guard lock(_lock);
  StopSendTask();
  _heartbeatTask.Cancel();
  if (const auto backEnd = std::exchange(_webSocket, nullptr)) backEnd->Dispose();
}

void WebSocketTransport::OnWebSocketConnected() {
  _connected = true;
  _logger->Trace("OnWebSocketConnected");
  RaiseConnectionOpened();
}

void WebSocketTransport::OnWebSocketClosed() {
  _logger->Trace("OnWebSocketClosed");
  _loggedIn = false;
  // An attempt that did not open moves on to the next address, while a lost connection keeps its
  // own. The flag is left as it is, so the owner can still tell the two apart in the closed
  // handler.
  if (!_connected) _config->NextWebSocketUrl();
  RaiseConnectionClosed();
}

void WebSocketTransport::SetLoggedIn(bool value) {
  // Only the change from false to true starts the heartbeat, so a repeated login report does not
  // restart its loop.
  if (_loggedIn.exchange(value) != value && value && _heartbeatEnabled) StartHeartbeat();
}

// Sending

void WebSocketTransport::SendMessage(const QuarnObject& message) {
  const std::lock_guard lock(_lock);
  _sendMessages.push_back(message.DeepClone());
  StartSendTask();
}

void WebSocketTransport::SendBatch(const std::vector<QuarnObject>& messages) {
  const std::lock_guard lock(_lock);
  _batchMessages.push_back(DeepClone(messages));
  StartSendTask();
}

void WebSocketTransport::StartSendTask() {
  if (!_sendTask.IsPending()) _sendTask = StartLoop(kSendTick, &WebSocketTransport::SendTask);
}

void WebSocketTransport::StopSendTask() {
  const std::lock_guard lock(_lock);
  StopCheckConnection();
  _sendTask.Cancel();
  _sendMessages.clear();
}

void WebSocketTransport::SendTask() {
  try {
    const std::lock_guard lock(_lock);
    // Until the connection opens, messages stay queued and the loop keeps trying. Connected()
    // takes the lock a second time, which the recursive mutex allows.
    if (!Connected()) return;
    if (!_batchMessages.empty()) {
      PostSending([this, batch = TakeFirst(_batchMessages)] { DoSendBatch(batch); });
    }
    if (!_sendMessages.empty()) {
      PostSending([this, message = TakeFirst(_sendMessages)] { DoSendRequest(message); });
    }
  } catch (const std::exception& error) {
    _logger->Trace("[] SendTask Exception: {0}", error.what());
    _analytics->TrackError("WebSocket SendTask error", std::current_exception());
    StopSendTask();
  }
}

void WebSocketTransport::DoSendRequest(const QuarnObject& message) {
  const base::Bytes frame = SerializeMessage(message);
  // Under one lock, so that a quick answer cannot stop the check before it has started.
  const std::lock_guard lock(_lock);
  if (!_webSocket) return;
  _webSocket->SendRequest(frame);
  // While more messages wait, the check is put off, so its five seconds count from the last one
  // sent.
  if (_sendMessages.empty()) StartCheckConnection();
}

void WebSocketTransport::DoSendBatch(const std::vector<QuarnObject>& messages) {
  base::Bytes frame(Wire::kBatchHeader.begin(), Wire::kBatchHeader.end());
  for (const QuarnObject& message : messages) {
    const base::Bytes item = SerializeMessage(message);
    if (item.size() > Wire::kMaxBatchItemSize) {
      _logger->Error("A batch item of {0} bytes is too long for its length field. Not sent.",
                     item.size());
      continue;
    }
    base::AppendLittleEndian(frame, item.size(), Wire::kBatchItemLengthSize);
    base::Append(frame, item);
  }
  const auto backEnd = BackEnd();
  // An empty batch, or one whose items were all too long, leaves the bare header, and nothing is
  // sent.
  if (backEnd && frame.size() > Wire::kBatchHeader.size()) backEnd->SendRequest(frame);
}

base::Bytes WebSocketTransport::SerializeMessage(const QuarnObject& message) {
  // Asks for no header room, as the marker goes in front only when the payload was compressed. The
  // copy into the frame is needed because the next Serialize() reuses the buffer behind the
  // payload.
  const auto [payload, compressed] = Serialize(message, 0);
  base::Bytes frame;
  if (compressed) base::Append(frame, Wire::kCompressedHeader);
  base::Append(frame, payload);
  return frame;
}

// Receiving

void WebSocketTransport::ProcessWebSocketMessage(const base::Bytes& rawData) {
  if (rawData.size() < Wire::kCompressedHeader.size()) return;
  // Done on arrival and not in the job below, so that a slow queue is not taken for a silent
  // server.
  StopCheckConnection();
  _logger->Trace("ProcessWebSocketMessage");
  // The job outlives the reference, so it keeps a copy of the bytes. The thread is noted here
  // because the job itself runs on a worker.
  PostProcessing(rawData.size(), [this, rawData, onMainThread = base::IsMainThread()] {
    RaiseMessageReceived(ReadMessage(rawData), onMainThread);
    // A malformed message ends the job before this line and so does not put off the next ping.
    if (_heartbeatEnabled) ResetHeartbeatTimer();
  });
}

std::optional<QuarnObject> WebSocketTransport::ReadMessage(base::ByteView rawData) {
  const bool compressed = base::StartsWith(rawData, Wire::kCompressedHeader);
  return Deserialize(rawData.subspan(compressed ? Wire::kCompressedHeader.size() : 0), compressed);
}

// Heartbeat

void WebSocketTransport::SetHeartbeatEnabled(bool value) {
  const std::lock_guard lock(_lock);
  if (_heartbeatEnabled.exchange(value) == value) return;
  if (!value) return _heartbeatTask.Cancel();
  if (_loggedIn) StartHeartbeat();
}

void WebSocketTransport::StartHeartbeat() {
  const std::lock_guard lock(_lock);
  _heartbeatTask.Cancel();
  // Without a back end to ask, the configured kind decides. A negative answer clears the enabled
  // flag, so later logins do not try again until SetHeartbeatEnabled(true).
  const bool canPing = _webSocket ? !!dynamic_cast<CallbackWebSocketWrapper*>(_webSocket.get())
                                  : !UsesClientWebSocket(*_config);
  if (!canPing) {
    _heartbeatEnabled = false;
    return;
  }
  _pingIsOwed = true;
  _heartbeatTask = StartLoop(HEARTBEAT_TASK_DELAY, &WebSocketTransport::HeartbeatTask);
}

void WebSocketTransport::ResetHeartbeatTimer() {
  _heartbeatTrigger = base::Now() + HEARTBEAT_INTERVAL;
}

void WebSocketTransport::HeartbeatTask() {
  const auto backEnd = BackEnd();
  if (!backEnd || !backEnd->Connected()) return;
  const base::Duration now = base::Now();
  // The exchange comes first so that an owed ping is used up by the pass that sends it. Otherwise
  // the trigger decides: if the last message came 12 s after the loop began, the trigger stands at
  // 42 s, the pass at 40 s returns and the one at 45 s pings.
  if (!_pingIsOwed.exchange(false) && now < _heartbeatTrigger.load()) return;
  backEnd->Ping(base::Delegate<bool>(this, [this, now](bool pong) { OnHeartbeatPong(pong, now); }));
  ResetHeartbeatTimer();
  _logger->Trace("[] Heartbeat ping");
}

void WebSocketTransport::OnHeartbeatPong(bool pong, base::Duration sentAt) {
  const base::Duration pingTime = pong ? base::Now() - sentAt : base::Duration{};
  _analytics->SetPingTime(pingTime);
  if (pong) {
    _logger->Trace("[] Heartbeat pong {0} ms", static_cast<double>(pingTime.count()) / 1000);
  } else {
    _logger->Trace("[] Heartbeat pong NOT RECEIVED");
  }
}

// The bad-connection check

void WebSocketTransport::StartCheckConnection() {
  if (!_loggedIn) return;
  StopCheckConnection();
  // The number is captured after StopCheckConnection() has raised it. If it went from 4 to 5, this
  // timer carries 5; an answer makes it 6, and a timer that had already fired then finds 5
  // outdated and does nothing.
  const base::Delegate<> expired(this,
                                 [this, check = _checkNumber] { OnRequestUnanswered(check); });
  _checkConnectionTask =
      base::Timer::After(CHECK_CONNECTION_TIMEOUT, expired, base::Thread::Worker);
}

void WebSocketTransport::StopCheckConnection() {
  const std::lock_guard lock(_lock);
  ++_checkNumber;
  _checkConnectionTask.Cancel();
  _badConnection = false;
}

void WebSocketTransport::OnRequestUnanswered(int check) {
  {
    const std::lock_guard lock(_lock);
    if (check != _checkNumber) return;
    _badConnection = true;
  }
  _logger->Trace("[] CheckConnectionTask - Bad connection detected");
  // Called after the lock is released, since the pong callback may raise the closed handler.
  PingBadConnection();
}

void WebSocketTransport::PingBadConnection() {
  const auto backEnd = BackEnd();
  if (!backEnd || !backEnd->Connected() || !_badConnection) return;
  backEnd->Ping(base::Delegate<bool>(this, &WebSocketTransport::OnCheckPong));
}

void WebSocketTransport::OnCheckPong(bool pong) {
  if (pong) {
    _badConnection = false;
    _logger->Trace("[] CheckConnectionTask - pong received");
    return;
  }
  _logger->Trace("[] CheckConnectionTask - pong NOT received");
  if (!Connected()) return;
  _logger->Trace("[] CheckConnectionTask - Disconnect detected");
  OnWebSocketClosed();

  // The owner ends the check by disconnecting.
  const std::lock_guard lock(_lock);
  // If the closed handler called Disconnect(), StopSendTask() has cleared the flag by now and no
  // further ping is scheduled. Otherwise the ping is repeated after the pause, and another missing
  // pong reports the closing again.
  if (!_badConnection) return;
  _checkConnectionTask = base::Timer::After(
      kCheckPause, base::Delegate<>(this, &WebSocketTransport::PingBadConnection),
      base::Thread::Worker);
}

}  // namespace Tavro::Quarn
