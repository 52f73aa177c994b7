/*
 * Keeps at most one current net::WebSocket for an owner and passes its reports on as events.
 * Connect() replaces the socket and starts a timeout; the socket's handlers and that timer go
 * through ForCurrentConnection(), which drops those of a connection already given up. The rest
 * reach the virtual hooks of the two derived classes: one sends directly and asks for the next
 * message at once, the other paces both with timers. In both, a close or a timeout ends in
 * OnWebSocketClosed(), which disconnects and then raises the event.
 */
#include "backend/core/transport/web_socket_wrapper.h"

namespace Tavro::Quarn {
namespace {

using Ending = net::WebSocket::Ending;

constexpr std::chrono::milliseconds kLoopPause{50};
constexpr const char* kServerDisconnected = "Server disconnected";

}  // namespace

WebSocketWrapper::WebSocketWrapper(std::string_view category, net::WebSocket::Options options)
    : _logger(QuarnServices::LogService()->GetLogger(category)), _options(std::move(options)) {}

// The number is captured when the delegate is made, so the caller must hold _lock, as Connect()
// does. The first Connect() makes it 1 and a second one 2: a late report that carries 1 no longer
// matches and is dropped.
template <class... Args, class Method>
base::Delegate<Args...> WebSocketWrapper::ForCurrentConnection(Method method) {
  return {this, [this, method, number = _connectionNumber](Args&... args) {
            std::unique_lock lock(_lock);
            if (number != _connectionNumber) return;
            // The method may call Disconnect() or Socket(), which lock the same non-recursive
            // mutex, so it must not run under the lock.
            lock.unlock();
            (this->*method)(args...);
          }};
}

void WebSocketWrapper::Connect(const std::string& url) {
  // Runs before the lock is taken, since it takes _lock itself. It also advances the number that
  // the new handlers capture below.
  Disconnect();
  const std::lock_guard lock(_lock);
  _webSocket = std::make_shared<net::WebSocket>(
      url, _options,
      net::WebSocket::Handlers{
          .opened = ForCurrentConnection(&WebSocketWrapper::OnWebSocketConnected),
          .message = ForCurrentConnection<base::Bytes>(&WebSocketWrapper::OnWebSocketMessage),
          .closed = ForCurrentConnection<Ending, std::string>(&WebSocketWrapper::OnWebSocketEnded),
      });
  _connectionWait = base::Timer::After(CONNECTION_TIMEOUT,
                                       ForCurrentConnection(&WebSocketWrapper::WaitForConnection),
                                       base::Thread::Worker);
}

// An opened connection does not cancel the timer, which still fires after five seconds and so has
// to look before it reports a timeout.
void WebSocketWrapper::WaitForConnection() {
  if (!IsConnected()) OnConnectionTimedOut();
}

void WebSocketWrapper::Disconnect() {
  const std::lock_guard lock(_lock);
  // Makes reports still on their way from the old socket stale, so that they end in
  // ForCurrentConnection().
  ++_connectionNumber;
  _connectionWait.Cancel();
  _webSocket.reset();
}

void WebSocketWrapper::Dispose() {
  OnConnectionOpened.Clear();
  OnConnectionClosed.Clear();
  ProcessMessage.Clear();
  Disconnect();
}

// The caller gets its own reference, so a Disconnect() on another thread cannot destroy the socket
// while it is in use.
std::shared_ptr<net::WebSocket> WebSocketWrapper::Socket() const {
  const std::lock_guard lock(_lock);
  return _webSocket;
}

bool WebSocketWrapper::IsConnected() const {
  const auto socket = Socket();
  return socket && socket->IsOpen();
}

void WebSocketWrapper::ReceiveNext() {
  if (const auto socket = Socket()) socket->ReceiveNext();
}

// CallbackWebSocketWrapper

CallbackWebSocketWrapper::CallbackWebSocketWrapper()
    : WebSocketWrapper("CallbackWebSocketWrapper", {.noDelay = true}) {}

void CallbackWebSocketWrapper::SendRequest(base::ByteView bytes) {
  if (const auto socket = Socket()) socket->Send({bytes.begin(), bytes.end()});
}

void CallbackWebSocketWrapper::Ping(std::function<void(bool)> callback) {
  if (const auto socket = Socket(); socket && socket->IsOpen()) {
    socket->Ping(std::move(callback));
  } else if (callback) {
    callback(false);
  }
}

void CallbackWebSocketWrapper::OnWebSocketConnected() {
  ReceiveNext();
  OnConnectionOpened.Raise();
}

void CallbackWebSocketWrapper::OnWebSocketMessage(const base::Bytes& message) {
  ReceiveNext();
  ProcessMessage.Raise(message);
}

void CallbackWebSocketWrapper::OnWebSocketEnded(Ending ending, const std::string& reason) {
  if (ending != Ending::ClosedByPeer) _logger->Trace("OnWebSocketError: {0}", reason);
  OnWebSocketClosed(reason);
}

void CallbackWebSocketWrapper::OnConnectionTimedOut() {
  _logger->Trace("WaitForConnection - Connection timed out");
  OnWebSocketClosed("WebSocketWrapper - Connection timed out");
}

void CallbackWebSocketWrapper::OnWebSocketClosed(std::string_view reason) {
  _logger->Trace("OnWebSocketClosed: {0}", reason);
  // Comes before the event, as a handler that calls Connect() from it would otherwise have its new
  // connection torn down here.
  Disconnect();
  OnConnectionClosed.Raise();
}

// WebSocketClientWrapper

WebSocketClientWrapper::WebSocketClientWrapper(std::size_t receiveBufferSize,
                                               std::size_t messageBufferSize)
    : WebSocketWrapper("WebSocketClientWrapper", {.receiveBufferSize = receiveBufferSize,
                                                  .messageBufferSize = messageBufferSize,
                                                  .closeAnswer = kServerDisconnected}) {}

void WebSocketClientWrapper::Disconnect() {
  // Clears the socket first, so a SendNext() that starts while the loops are being cancelled finds
  // none and leaves the queue alone.
  WebSocketWrapper::Disconnect();
  const std::lock_guard lock(_loopsLock);
  _sendLoop.Cancel();
  _receivePause.Cancel();
}

void WebSocketClientWrapper::SendRequest(base::ByteView bytes) {
  if (!Connected()) return;
  const std::lock_guard lock(_loopsLock);
  _sendQueue.emplace_back(bytes.begin(), bytes.end());
}

// Sends at most one message per tick, so ten queued messages take ten ticks, about half a second.
void WebSocketClientWrapper::SendNext() {
  const auto socket = Socket();
  const std::lock_guard lock(_loopsLock);
  if (!socket || _sendQueue.empty()) return;
  socket->Send(std::move(_sendQueue.front()));
  _sendQueue.pop_front();
}

void WebSocketClientWrapper::Ping(std::function<void(bool)> callback) {
  if (callback) callback(false);
}

void WebSocketClientWrapper::OnWebSocketConnected() {
  {
    const std::lock_guard lock(_loopsLock);
    _sendLoop =
        base::Timer::Every(kLoopPause, base::Delegate<>(this, &WebSocketClientWrapper::SendNext),
                           base::Thread::Worker);
  }
  ReceiveNext();
  QuarnServices::MainThreadRunner()->RunInMainThread([this] { OnConnectionOpened.Raise(); });
}

void WebSocketClientWrapper::OnWebSocketMessage(const base::Bytes& message) {
  QuarnServices::MainThreadRunner()->RunInMainThread([&] { ProcessMessage.Raise(message); });
  const std::lock_guard lock(_loopsLock);
  // The next message is asked for only when this one-shot timer fires, which is what paces
  // receiving.
  _receivePause = base::Timer::After(kLoopPause, base::Delegate<>(this, [this] { ReceiveNext(); }),
                                     base::Thread::Worker);
}

void WebSocketClientWrapper::OnWebSocketEnded(Ending ending, const std::string& reason) {
  if (ending == Ending::ClosedByPeer) return OnWebSocketClosed(kServerDisconnected);
  if (ending == Ending::NeverOpened) _logger->Trace("Connection failed: {0}", reason);
  // A connection that breaks after it opened, as by a reset, is reported too: the owner would
  // otherwise never learn that it has to connect again.
  OnWebSocketClosed(reason);
}

void WebSocketClientWrapper::OnConnectionTimedOut() {
  // Borrowing the NeverOpened ending gets a timeout traced as a failed connection before it is
  // closed like the others.
  OnWebSocketEnded(Ending::NeverOpened, "The connection timed out");
}

void WebSocketClientWrapper::OnWebSocketClosed(std::string_view reason) {
  _logger->Trace("[WebSocketWrapper] OnWebSocketClosed: {0}", reason);
  Disconnect();
  QuarnServices::MainThreadRunner()->RunInMainThread([this] { OnConnectionClosed.Raise(); });
}

}  // namespace Tavro::Quarn
