// A datagram socket that never blocks. One thread at a time; it needs no runtime. Failures are
// thrown as std::system_error.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "base/bytes.h"
#include "base/clock.h"
#include "net/endpoint.h"

namespace net {

class UdpSocket {
 public:
  // A socket that talks to this peer only.
  static UdpSocket ConnectedTo(const Endpoint& peer);
  // A socket that anyone may send to. Port 0 takes a free one.
  static UdpSocket BoundTo(const Endpoint& local);

  UdpSocket(UdpSocket&& other) noexcept : _descriptor(std::exchange(other._descriptor, -1)) {}
  UdpSocket& operator=(UdpSocket&& other) noexcept;
  ~UdpSocket();

  Endpoint LocalEndpoint() const;
  // For an event loop that waits on the socket.
  int Descriptor() const { return _descriptor; }

  // A datagram that the system has no room for is lost, as it might be on the way.
  void Send(base::ByteView datagram);
  void SendTo(const Endpoint& peer, base::ByteView datagram);

  // Whether Receive() has a datagram or an error to give, waiting at most `limit` of real time.
  bool Poll(base::Duration limit = {}) const;
  // The full size of the next datagram, of which `buffer` gets what fits; nothing when none waits.
  std::optional<std::size_t> Receive(std::span<std::uint8_t> buffer, Endpoint* sender = nullptr);

 private:
  explicit UdpSocket(int family);

  int _descriptor;
};

}  // namespace net
