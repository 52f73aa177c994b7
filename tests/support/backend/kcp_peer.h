// The server's end of a KCP connection on a loopback UDP port, written for tests: it shows the
// datagrams and reliable messages that the client sent, exactly as they came, answers the handshake
// and pings, and sends what the test gives it. It is used on the test's thread, inside a run, whose
// clock drives its KCP engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "net/endpoint.h"
#include "net/kcp.h"
#include "net/udp_socket.h"

namespace support {

class KcpPeer {
 public:
  // One reliable message: [header][content].
  static constexpr std::uint8_t kHandshake = 1;
  static constexpr std::uint8_t kPing = 2;
  static constexpr std::uint8_t kData = 3;
  static constexpr std::uint8_t kDisconnect = 4;

  // On a loopback address such as "127.0.0.1" or "::1". Throws std::system_error.
  explicit KcpPeer(const std::string& host = "127.0.0.1");

  std::uint16_t Port() const { return _port; }
  // "127.0.0.1:port" or "[::1]:port", for the backend configuration's "server_udp_urls".
  std::string Address() const;

  // Takes in every datagram that waits, and answers a handshake or a ping with one.
  void Receive();
  // The reliable messages of one header, without it.
  std::vector<base::Bytes> Messages(std::uint8_t header) const;

  // These go to the client that sent last.
  void SendReliable(base::ByteView message);
  void SendDatagram(base::ByteView datagram);
  // Starts a new conversation, as Receive() does for a client that comes from another port.
  void Reset();

  // Records what comes and sends nothing, not even acknowledgements.
  bool silent = false;
  // Off, it acknowledges what comes, as its engine does, and answers nothing: a server that is
  // stuck or overloaded.
  bool answers = true;
  // Its engine's, from the next conversation on. Small windows make a slow link.
  net::Kcp::Settings settings;
  std::vector<base::Bytes> datagrams;
  // With their header byte.
  std::vector<base::Bytes> messages;

 private:
  std::uint32_t Now() const;

  std::string _host;
  net::UdpSocket _socket;
  std::uint16_t _port;
  std::optional<net::Endpoint> _client;
  std::optional<net::Kcp> _kcp;
};

}  // namespace support
