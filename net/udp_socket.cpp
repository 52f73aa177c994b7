/*
 * Moves datagrams through a non-blocking system socket that each object owns alone. The two
 * factories turn an endpoint into a system address, open a socket of that address's family and
 * then connect or bind it. Sending and receiving sort their results: a passing shortage or an
 * interruption counts as no datagram, and other errors become exceptions.
 */
#include "net/udp_socket.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

#include <poll.h>
#include <unistd.h>

#include "net/socket_address.h"

namespace net {
namespace {

// Room for a large message that arrives between two ticks. The system may grant less.
constexpr int kReceiveBufferSize = 1 << 20;

void Check(ssize_t result, const char* operation) {
  if (result < 0) throw std::system_error(errno, std::generic_category(), operation);
}

// ENOBUFS is a shortage of room for sending and EINTR a signal, so the socket is still good after
// both. To be asked before another call can change errno.
bool WouldBlock(ssize_t result) {
  return result < 0 && (errno == EAGAIN || errno == ENOBUFS || errno == EINTR);
}

SocketAddress AddressOf(const Endpoint& endpoint) {
  if (const auto address = SocketAddress::Of(endpoint)) return *address;
  throw std::system_error(std::make_error_code(std::errc::invalid_argument), endpoint.address);
}

}  // namespace

UdpSocket::UdpSocket(int family)
    : _descriptor(socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
  Check(_descriptor, "socket");
  setsockopt(_descriptor, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferSize, sizeof kReceiveBufferSize);
}

UdpSocket UdpSocket::ConnectedTo(const Endpoint& peer) {
  SocketAddress address = AddressOf(peer);
  UdpSocket socket(address.storage.ss_family);
  // `socket` already owns the descriptor, so a throw from here closes it.
  Check(connect(socket._descriptor, address.Data(), address.size), "connect");
  return socket;
}

UdpSocket UdpSocket::BoundTo(const Endpoint& local) {
  SocketAddress address = AddressOf(local);
  UdpSocket socket(address.storage.ss_family);
  Check(bind(socket._descriptor, address.Data(), address.size), "bind");
  return socket;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  // The old descriptor goes to `other`, whose destructor closes it.
  std::swap(_descriptor, other._descriptor);
  return *this;
}

UdpSocket::~UdpSocket() {
  if (_descriptor >= 0) close(_descriptor);
}

Endpoint UdpSocket::LocalEndpoint() const {
  SocketAddress address;
  Check(getsockname(_descriptor, address.Data(), &address.size), "getsockname");
  return address.ToEndpoint();
}

void UdpSocket::Send(base::ByteView datagram) {
  const ssize_t sent = send(_descriptor, datagram.data(), datagram.size(), 0);
  if (!WouldBlock(sent)) Check(sent, "send");
}

void UdpSocket::SendTo(const Endpoint& peer, base::ByteView datagram) {
  SocketAddress address = AddressOf(peer);
  const ssize_t sent =
      sendto(_descriptor, datagram.data(), datagram.size(), 0, address.Data(), address.size);
  if (!WouldBlock(sent)) Check(sent, "sendto");
}

bool UdpSocket::Poll(base::Duration limit) const {
  pollfd watched{.fd = _descriptor, .events = POLLIN};
  // A negative limit becomes 0, which only looks, because poll() would take a negative number as
  // no limit. An interrupted or failed wait gives false.
  const auto milliseconds = std::clamp<std::int64_t>(base::ToMilliseconds(limit), 0, INT_MAX);
  return poll(&watched, 1, static_cast<int>(milliseconds)) > 0;
}

std::optional<std::size_t> UdpSocket::Receive(std::span<std::uint8_t> buffer, Endpoint* sender) {
  SocketAddress address;
  // MSG_TRUNC makes the system return the real size: a datagram of 1500 bytes read into a buffer
  // of 1000 gives 1500, with 1000 stored.
  const ssize_t size =
      recvfrom(_descriptor, buffer.data(), buffer.size(), MSG_TRUNC, address.Data(), &address.size);
  if (WouldBlock(size)) return std::nullopt;
  Check(size, "recvfrom");
  if (sender) *sender = address.ToEndpoint();
  return size;
}

}  // namespace net
