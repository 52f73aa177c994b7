// A WebSocket server on a loopback port, written for tests: it keeps every message that its
// clients send, exactly as it came, and sends what the test gives it to the latest client. Any
// thread may call it; it answers pings by itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace support {

class WebSocketPeer {
 public:
  struct Options {
    // Off, it takes connections in but never answers their opening handshake.
    bool opens = true;
    // Off, it reads nothing once a connection is open, so pings go unanswered.
    bool reads = true;
  };

  struct CloseAnswer {
    int code = 0;
    std::string description;
  };

  WebSocketPeer() : WebSocketPeer(Options{}) {}
  explicit WebSocketPeer(Options options);
  ~WebSocketPeer();

  // "ws://127.0.0.1:port/".
  std::string Url() const;

  std::vector<base::Bytes> Messages() const;
  // Those that it opened.
  int Connections() const;
  // One binary message.
  void Send(base::Bytes message);

  // Closes the latest connection with a close frame, and keeps the client's answer to it.
  void Close();
  // Nothing until the client has answered.
  std::optional<CloseAnswer> ClientsCloseAnswer() const;
  // Ends the latest connection with a reset and no close frame.
  void Reset();

 private:
  struct Server;
  std::unique_ptr<Server> _server;
};

}  // namespace support
