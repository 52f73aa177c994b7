// One client connection to a ws or wss URL. Certificates and host names are always verified.
//
// Any thread may call it. The sockets of a run share one thread of their own; the handlers are
// called on workers, one at a time and in order. None begins once the connection is destroyed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/clock.h"

namespace net {

class WebSocket {
 public:
  // On the run's clock.
  static constexpr base::Duration kPongWait = std::chrono::seconds(5);
  static constexpr std::size_t kMaxMessageSize = 32 << 20;

  struct Options {
    // Small frames leave at once.
    bool noDelay = false;
    // The most that one read takes, and the first size of the buffer that joins the reads.
    std::size_t receiveBufferSize = 64 << 10;
    std::size_t messageBufferSize = 0;
    // The description with which a close frame of the peer is answered.
    std::string closeAnswer;
  };

  enum class Ending { NeverOpened, ClosedByPeer, Failed };

  struct Handlers {
    std::function<void()> opened;
    // One whole message, binary or text.
    std::function<void(base::Bytes)> message;
    // The last call.
    std::function<void(Ending, std::string reason)> closed;
  };

  // Starts connecting, with no time-out. A malformed URL is reported as NeverOpened.
  WebSocket(std::string_view url, Options options, Handlers handlers);
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;
  // Closes in the background, after what has been sent.
  ~WebSocket();

  bool IsOpen() const;

  // Asks for the next message: once after the opening, and then once after each message, so that
  // the peer cannot send faster than the owner takes. Pongs and closes are noticed only while one
  // is asked for.
  void ReceiveNext();
  // One binary message. Dropped unless the connection is open.
  void Send(base::Bytes message);
  // `done` learns on a worker whether a pong came within kPongWait.
  void Ping(std::function<void(bool pong)> done);

  struct State;

 private:
  std::shared_ptr<State> _state;
};

}  // namespace net
