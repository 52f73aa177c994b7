// A datagram socket that connects by host name. It is owned by a std::shared_ptr, and any thread
// may call it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/core/services/services.h"
#include "base/event.h"
#include "net/udp_socket.h"

namespace Tavro::Quarn {

class UdpSocketWrapper : public std::enable_shared_from_this<UdpSocketWrapper> {
 public:
  UdpSocketWrapper();

  // Returns at once; one of the two events follows on a worker. An IPv6 address may be given in
  // brackets.
  void Connect(const std::string& host, std::uint16_t port);
  bool Connected() const;
  void Dispose();

  // A failure closes the socket and raises OnDisconnected inside the call.
  void Send(base::ByteView data);
  // Whether something waits to be received.
  bool Poll(base::Duration limit = {}) const;
  // As net::UdpSocket::Receive; nothing without a socket.
  std::optional<std::size_t> Receive(std::span<std::uint8_t> buffer);

  base::Event<> OnConnected;
  base::Event<> OnDisconnected;

 private:
  static std::optional<net::UdpSocket> ConnectSocket(const std::vector<net::Endpoint>& addresses);
  void OnResolved(const std::string& host, const std::vector<net::Endpoint>& addresses);

  const Logger _logger;
  mutable std::mutex _mutex;
  net::NameLookup _lookup;
  std::optional<net::UdpSocket> _socket;
};

}  // namespace Tavro::Quarn
