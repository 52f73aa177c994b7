// A WebSocket server on a loopback port, written for tests: it keeps every message that its
// clients send, exactly as it came, and sends what the test gives it to the latest client. Any
// thread may call it; it answers pings by itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace support {

class WebSocketPeer {
 public:
  WebSocketPeer();
  ~WebSocketPeer();

  // "ws://127.0.0.1:port/".
  std::string Url() const;

  std::vector<base::Bytes> Messages() const;
  int Connections() const;
  // One binary message.
  void Send(base::Bytes message);

 private:
  struct Server;
  std::unique_ptr<Server> _server;
};

}  // namespace support
