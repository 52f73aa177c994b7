/*
 * Plays the server's end of a KCP link over a real UDP socket. Receive() records each datagram and
 * passes the reliable ones, without their first byte, to the KCP engine, which gives back whole
 * messages; the engine's own packets leave with that byte in front. Receive() also updates the
 * engine, so a test has to keep calling it for the link to progress.
 */
#include "tests/support/backend/kcp_peer.h"

#include <array>
#include <string>

#include "base/runtime.h"

namespace support {
namespace {

constexpr std::uint8_t kReliable = 1;
constexpr std::size_t kDatagramSize = 1200;

}  // namespace

// Port 0 lets the system pick a free one. Reading it back relies on _socket being declared before
// _port.
KcpPeer::KcpPeer(const std::string& host)
    : _host(host),
      _socket(net::UdpSocket::BoundTo({host, 0})),
      _port(_socket.LocalEndpoint().port) {
  Reset();
}

std::string KcpPeer::Address() const {
  const bool bracketed = _host.find(':') != std::string::npos;
  return (bracketed ? "[" + _host + "]" : _host) + ":" + std::to_string(_port);
}

std::uint32_t KcpPeer::Now() const {
  return static_cast<std::uint32_t>(base::ToMilliseconds(base::Now()));
}

void KcpPeer::Reset() {
  _kcp.emplace(settings, [this](base::ByteView packet) {
    base::Bytes datagram{kReliable};
    datagram.insert(datagram.end(), packet.begin(), packet.end());
    SendDatagram(datagram);
  });
}

void KcpPeer::Receive() {
  std::array<std::uint8_t, kDatagramSize> buffer{};
  net::Endpoint sender;
  while (const auto size = _socket.Receive(buffer, &sender)) {
    // A client that connects again comes from another port, with a conversation of its own.
    if (_client && sender != *_client) Reset();
    _client = sender;
    // The size is capped at the buffer, so a reported 1500 gives a view of 1200 bytes.
    const base::ByteView datagram(buffer.data(), std::min(*size, buffer.size()));
    datagrams.emplace_back(datagram.begin(), datagram.end());
    if (!silent && !datagram.empty() && datagram[0] == kReliable) {
      _kcp->Input(datagram.subspan(1), Now());
    }
  }
  base::Bytes message;
  while (_kcp->Receive(message)) {
    messages.push_back(message);
    // Only a bare header byte is echoed; a ping with content is not.
    const bool owed = message == base::Bytes{kHandshake} || message == base::Bytes{kPing};
    if (answers && owed) SendReliable(message);
  }
  if (!silent) _kcp->Update(Now());
}

std::vector<base::Bytes> KcpPeer::Messages(std::uint8_t header) const {
  std::vector<base::Bytes> found;
  for (const base::Bytes& message : messages) {
    if (!message.empty() && message[0] == header)
      found.emplace_back(message.begin() + 1, message.end());
  }
  return found;
}

void KcpPeer::SendReliable(base::ByteView message) {
  _kcp->Send(message);
  _kcp->Flush(Now());
}

void KcpPeer::SendDatagram(base::ByteView datagram) {
  // Until a client has sent something there is no address, and the datagram is dropped.
  if (_client) _socket.SendTo(*_client, datagram);
}

}  // namespace support
