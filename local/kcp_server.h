// The backend over KCP on UDP (see backend/core/message/wire.h). The hosts' thread.
#pragma once

#include <map>
#include <memory>

#include "base/clock.h"
#include "local/server.h"
#include "net/udp_socket.h"

namespace local {

class Backend;

class KcpServer final : public Server {
 public:
  KcpServer(Loop& loop, std::uint16_t port, Backend& backend, const base::Clock& clock);
  // Tells the peers that it is going.
  ~KcpServer() override;

  std::uint16_t Port() const override { return _socket.LocalEndpoint().port; }

  // Takes the datagrams that wait, answers them, and sends what is due again. The loop calls it.
  void Serve();

 private:
  class Peer;
  struct Waits;

  void Receive(const net::Endpoint& sender, base::ByteView datagram);
  void AwaitDatagram();
  void AwaitTick();

  Backend& _backend;
  const base::Clock& _clock;
  net::UdpSocket _socket;
  std::map<net::Endpoint, std::unique_ptr<Peer>> _peers;
  std::shared_ptr<Waits> _waits;
};

}  // namespace local
