/*
 * Resolves a host name, connects a UDP socket to the first address that accepts one, and passes
 * datagrams through it. Connect() only starts the lookup; OnResolved() later stores the socket and
 * raises one of the two events. One mutex guards the lookup and the socket, and it is not
 * recursive, so events are raised after it is released.
 */
#include "backend/core/transport/udp_socket_wrapper.h"

#include <system_error>

namespace Tavro::Quarn {
namespace {

// An IPv6 address is written in brackets when a port follows it, as in "[::1]:16666", and the
// configuration keeps them. The lookup takes the address alone.
std::string NameToLookUp(const std::string& host) {
  // "[::1]" gives "::1", while "[]" holds no address and is passed on unchanged.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    return host.substr(1, host.size() - 2);
  }
  return host;
}

}  // namespace

UdpSocketWrapper::UdpSocketWrapper()
    : _logger(QuarnServices::LogService()->GetLogger("UdpSocketWrapper")) {}

void UdpSocketWrapper::Connect(const std::string& host, std::uint16_t port) {
  _logger->Trace("connect to {0}:{1}", host, port);
  const base::Delegate<std::vector<net::Endpoint>> resolved(
      this, [this, host](const auto& addresses) { OnResolved(host, addresses); });
  const std::lock_guard lock(_mutex);
  _lookup = net::NameLookup(NameToLookUp(host), port, resolved);
}

void UdpSocketWrapper::OnResolved(const std::string& host,
                                  const std::vector<net::Endpoint>& addresses) {
  if (addresses.empty()) _logger->Trace("Failed to resolve host: {0}", host);
  std::optional<net::UdpSocket> socket = ConnectSocket(addresses);
  const base::Event<>& outcome = socket ? OnConnected : OnDisconnected;
  {
    const std::lock_guard lock(_mutex);
    _socket = std::move(socket);
  }
  outcome.Raise();
}

std::optional<net::UdpSocket> UdpSocketWrapper::ConnectSocket(
    const std::vector<net::Endpoint>& addresses) {
  // Connecting a UDP socket exchanges no packets, so success here does not show that the peer is
  // listening.
  for (const net::Endpoint& address : addresses) {
    try {
      return net::UdpSocket::ConnectedTo(address);
    } catch (const std::system_error&) {
      continue;
    }
  }
  return std::nullopt;
}

bool UdpSocketWrapper::Connected() const {
  const std::lock_guard lock(_mutex);
  return _socket.has_value();
}

void UdpSocketWrapper::Dispose() {
  const std::lock_guard lock(_mutex);
  _lookup = {};
  _socket.reset();
}

void UdpSocketWrapper::Send(base::ByteView data) {
  try {
    const std::lock_guard lock(_mutex);
    if (_socket) _socket->Send(data);
  } catch (const std::system_error&) {
    // The lock was released when the exception left the try block, so Dispose() can take it again.
    Dispose();
    OnDisconnected.Raise();
  }
}

bool UdpSocketWrapper::Poll(base::Duration limit) const {
  // Held through the wait, so a long limit delays Send() and Dispose() as well.
  const std::lock_guard lock(_mutex);
  return _socket && _socket->Poll(limit);
}

std::optional<std::size_t> UdpSocketWrapper::Receive(std::span<std::uint8_t> buffer) {
  const std::lock_guard lock(_mutex);
  return _socket ? _socket->Receive(buffer) : std::nullopt;
}

}  // namespace Tavro::Quarn
