// The half of a WebSocket that lives on the sockets' thread. For the sources of net/ only, and
// apart from web_socket.cpp because it is slow to compile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/endpoint.h"
#include "net/web_socket.h"

namespace net {

struct WebSocketUrl {
  bool secure = false;
  // Host and port as the URL spells them.
  std::string authority;
  std::string host;
  std::uint16_t port = 0;
  std::string target;
};

// Any thread may call it: each operation is handed to the sockets' thread.
class WebSocketStream {
 public:
  // Called on the sockets' thread, which it must not block.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnOpened() = 0;
    virtual void OnMessage(base::Bytes message) = 0;
    virtual void OnPong() = 0;
    // May come more than once; the first call tells the cause.
    virtual void OnEnded(WebSocket::Ending ending, std::string reason) = 0;
  };

  WebSocketStream(WebSocketUrl url, WebSocket::Options options, std::weak_ptr<Listener> listener);
  WebSocketStream(const WebSocketStream&) = delete;
  WebSocketStream& operator=(const WebSocketStream&) = delete;
  // Closes in the background.
  ~WebSocketStream();

  // Takes the first endpoint that accepts.
  void Connect(std::vector<Endpoint> endpoints);
  void ReceiveNext();
  void Send(base::Bytes message);
  void Ping();

  struct Loop;
  class Connection;

 private:
  template <class Operation>
  void Post(Operation operation);

  // The connection's sockets belong to the loop, so it goes first.
  std::shared_ptr<Loop> _loop;
  std::shared_ptr<Connection> _connection;
};

}  // namespace net
