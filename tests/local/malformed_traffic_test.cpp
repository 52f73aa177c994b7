// Peers that send what no client sends: each is closed, and the game beside them goes on.

#include <array>
#include <atomic>

#include "backend/core/message/wire.h"
#include "base/byte_order.h"
#include "local/server.h"
#include "net/kcp.h"
#include "net/udp_socket.h"
#include "net/web_socket.h"
#include "tests/local/client_fixture.h"
#include "tests/support/local/local_hosts.h"

namespace local {
namespace {

using namespace Tavro::Quarn;
using namespace std::chrono_literals;

// Never the first byte of a MessagePack value.
constexpr std::uint8_t kNoMessagePack = 0xc1;

// A KCP peer driven by hand, on real time.
class RawKcpPeer {
 public:
  explicit RawKcpPeer(std::uint16_t port)
      : _socket(net::UdpSocket::ConnectedTo({kLoopback, port})),
        _kcp({}, [this](base::ByteView packet) {
          base::Bytes datagram = {static_cast<std::uint8_t>(KcpChannel::Reliable)};
          base::Append(datagram, packet);
          _socket.Send(datagram);
        }) {}

  void Send(KcpHeader header, base::ByteView content = {}) {
    base::Bytes message = {static_cast<std::uint8_t>(header)};
    base::Append(message, content);
    _kcp.Send(message);
    _kcp.Flush(Now());
  }

  // The header of the next reliable message, or nothing within a few seconds.
  std::optional<KcpHeader> Next() {
    std::array<std::uint8_t, Wire::kMaxDatagramSize> buffer{};
    for (int wait = 0; wait < 50; ++wait) {
      if (base::Bytes message; _kcp.Receive(message)) return KcpHeader{message.at(0)};
      if (!_socket.Poll(100ms)) continue;
      if (const auto size = _socket.Receive(buffer); size && *size > 1) {
        _kcp.Input(base::ByteView(buffer).subspan(1, *size - 1), Now());
        _kcp.Flush(Now());
      }
    }
    return std::nullopt;
  }

 private:
  std::uint32_t Now() const {
    return static_cast<std::uint32_t>(base::ToMilliseconds(base::SystemClock().Now()));
  }

  net::UdpSocket _socket;
  net::Kcp _kcp;
};

class MalformedTraffic : public ClientFixture, public testing::Test {
 protected:
  MalformedTraffic() { hosts.KeepUp(); }
  ~MalformedTraffic() override { game.Quit(); }

  support::LocalHosts hosts{game.clock};
};

TEST_F(MalformedTraffic, ClosesThePeerThatSentItAndNoOther) {
  QuarnContext& context = Launch(hosts.BackendConfig(), hosts.Addresses().certificateFile);
  ASSERT_TRUE(LogIn(context));

  // Over KCP: a greeted peer, then a request that is no message.
  RawKcpPeer peer(hosts.Addresses().udpPort);
  peer.Send(KcpHeader::Handshake);
  EXPECT_EQ(peer.Next(), KcpHeader::Handshake);
  const base::Bytes frame = {
      static_cast<std::uint8_t>(KcpOpCode::QuarnRequest), 5, 0, 0, 0, kNoMessagePack};
  peer.Send(KcpHeader::Data, frame);
  EXPECT_EQ(peer.Next(), KcpHeader::Disconnect);

  // Over wss: a frame that is no message.
  std::atomic<bool> opened = false;
  std::atomic<bool> closed = false;
  net::WebSocket socket(hosts.Addresses().webSocketRoot, {},
                        {.opened = [&] { opened = true; },
                         .message = [](base::Bytes) {},
                         .closed = [&](net::WebSocket::Ending, std::string) { closed = true; }});
  ASSERT_TRUE(game.RunUntilPeer([&] { return opened.load(); }));
  socket.ReceiveNext();
  socket.Send({kNoMessagePack, 1, 2});
  EXPECT_TRUE(game.RunUntilPeer([&] { return closed.load(); }));

  EXPECT_EQ(Ask(context, "attr.set", {{"key", "currentLevel"}, {"val", 2}}).errorCode, "ok");
  EXPECT_TRUE(context.Communicator()->LoggedIn());
}

}  // namespace
}  // namespace local
