// The two back ends of the WebSocket transport, both over a net::WebSocket. A back end is owned by
// a std::shared_ptr, and any thread may call it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "backend/core/services/services.h"
#include "base/event.h"
#include "base/runtime.h"
#include "net/web_socket.h"

namespace Tavro::Quarn {

class WebSocketWrapper : public std::enable_shared_from_this<WebSocketWrapper> {
 public:
  static constexpr std::chrono::milliseconds CONNECTION_TIMEOUT{5000};

  virtual ~WebSocketWrapper() = default;

  // Disconnects first, and returns at once.
  void Connect(const std::string& url);
  // Raises nothing.
  virtual void Disconnect();
  // Dropped while not connected.
  virtual void SendRequest(base::ByteView bytes) = 0;
  virtual void Ping(std::function<void(bool pong)> callback) = 0;
  bool IsConnected() const;
  bool Connected() const { return IsConnected(); }
  // Drops the handlers, then disconnects.
  void Dispose();

  base::Event<> OnConnectionOpened;
  // Also for a connection that failed to open or timed out.
  base::Event<> OnConnectionClosed;
  base::Event<const base::Bytes&> ProcessMessage;

 protected:
  WebSocketWrapper(std::string_view category, net::WebSocket::Options options);

  // Null while disconnected.
  std::shared_ptr<net::WebSocket> Socket() const;
  void ReceiveNext();

  // These run on a worker, for the current connection only.
  virtual void OnWebSocketConnected() = 0;
  virtual void OnWebSocketMessage(const base::Bytes& message) = 0;
  virtual void OnWebSocketEnded(net::WebSocket::Ending ending, const std::string& reason) = 0;
  virtual void OnConnectionTimedOut() = 0;

  const Logger _logger;

 private:
  template <class... Args, class Method>
  base::Delegate<Args...> ForCurrentConnection(Method method);
  void WaitForConnection();

  const net::WebSocket::Options _options;
  // Guards the rest.
  mutable std::mutex _lock;
  std::shared_ptr<net::WebSocket> _webSocket;
  base::Timer _connectionWait;
  // Tells the reports of the current connection from those of an earlier one.
  int _connectionNumber = 0;
};

// The default: sends at once, pings for real, and raises its events on workers.
class CallbackWebSocketWrapper final : public WebSocketWrapper {
 public:
  CallbackWebSocketWrapper();

  void SendRequest(base::ByteView bytes) override;
  void Ping(std::function<void(bool)> callback) override;

 private:
  void OnWebSocketConnected() override;
  void OnWebSocketMessage(const base::Bytes& message) override;
  void OnWebSocketEnded(net::WebSocket::Ending ending, const std::string& reason) override;
  void OnConnectionTimedOut() override;
  void OnWebSocketClosed(std::string_view reason);
};

// Sends and receives one message every 50 ms, and raises its events on the main thread. A ping
// fails at once.
class WebSocketClientWrapper final : public WebSocketWrapper {
 public:
  WebSocketClientWrapper(std::size_t receiveBufferSize, std::size_t messageBufferSize);

  void Disconnect() override;
  void SendRequest(base::ByteView bytes) override;
  void Ping(std::function<void(bool)> callback) override;

 private:
  void OnWebSocketConnected() override;
  void OnWebSocketMessage(const base::Bytes& message) override;
  void OnWebSocketEnded(net::WebSocket::Ending ending, const std::string& reason) override;
  void OnConnectionTimedOut() override;
  void OnWebSocketClosed(std::string_view reason);
  void SendNext();

  // Guards the rest.
  std::mutex _loopsLock;
  std::deque<base::Bytes> _sendQueue;
  base::Timer _sendLoop;
  base::Timer _receivePause;
};

}  // namespace Tavro::Quarn
