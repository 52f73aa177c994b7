#include <gtest/gtest.h>

#include "backend/core/context/context.h"
#include "backend/core/message/message_pack.h"
#include "base/byte_order.h"
#include "engine/storage/settings.h"
#include "tests/support/backend/kcp_peer.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/net/web_socket_peer.h"

namespace Tavro::Quarn {
namespace {

using namespace std::chrono_literals;
using support::KcpPeer;

constexpr std::uint8_t kRequest = 4;
constexpr std::uint8_t kResponse = 5;
constexpr std::uint8_t kBatch = 7;

// Answers every request that the peer has received since the last call, as a server would.
class Answering {
 public:
  explicit Answering(KcpPeer& peer) : _peer(peer) {}

  void Run() {
    _peer.Receive();
    for (; _seen < _peer.messages.size(); ++_seen) {
      const base::ByteView message = _peer.messages[_seen];
      if (message.size() > 6 && message[0] == KcpPeer::kData && message[1] == kRequest) {
        Answer(message.subspan(6));
      } else if (message.size() > 1 && message[0] == kBatch) {
        for (base::ByteView items = message.subspan(1); items.size() > 4;) {
          const std::size_t length = base::ReadLittleEndian(items.first(3));
          Answer(items.subspan(4, length - 1));
          items = items.subspan(3 + length);
        }
      }
    }
  }

  // What has come so far stays unanswered.
  void Skip() {
    _peer.Receive();
    _seen = _peer.messages.size();
  }

  int answered = 0;

 private:
  void Answer(base::ByteView payload) {
    const QuarnObject request(
        *MessagePack::MessagePackDeserializer::Parse(payload).If<base::Map>());
    const std::string type = request.SafeGetString("t");
    QuarnObject answer{{"t", type}, {"errorCode", "ok"}, {"id", request["id"]}};
    if (type == "user.login") {
      answer.Set("data", QuarnObject{{"id", 42}, {"name", "Player42"}, {"connectionID", "7"}});
    }
    base::Bytes frame(5);
    MessagePack::MessagePackSerializerNonAlloc().Serialize(frame, 5, answer);
    frame[0] = kResponse;
    base::WriteLittleEndian(std::span(frame).subspan(1, 4), frame.size() - 5);
    base::Bytes reliable{KcpPeer::kData};
    base::Append(reliable, frame);
    _peer.SendReliable(reliable);
    ++answered;
  }

  KcpPeer& _peer;
  std::size_t _seen = 0;
};

TEST(KcpTraffic, LogsInAnswersAndEndsCleanlyInTheMiddleOfTraffic) {
  support::TestEngine app({.workers = 3});
  engine::Settings::SetString("com.tavro.quarn.AuthUID", "uid");
  engine::Settings::SetString("com.tavro.quarn.AuthKey", "key");

  for (const bool quit : {false, true}) {
    KcpPeer peer;
    Answering server(peer);
    const auto context = QuarnContext::GetInstance();
    context->Config()->Initialize({{"server_udp_urls", base::List{peer.Address()}}});
    int answered = 0;
    for (int i = 0; i < 30; ++i) {
      context->CreateRequest("a")->Request([&](auto&&...) { ++answered; });
    }
    context->Communicator()->Start();
    ASSERT_TRUE(app.RunUntilPeer(
        [&] {
          server.Run();
          return answered == 30;
        },
        30s));
    EXPECT_TRUE(context->Communicator()->LoggedIn());
    // The login, the thirty and what the login brings along, all over KCP.
    EXPECT_GE(server.answered, 31);

    for (int i = 0; i < 30; ++i) {
      context->CreateRequest("a")->Request([&](auto&&...) { ++answered; });
    }
    app.Engine().Frame();
    server.Run();
    const int before = answered;
    quit ? app.Restart() : context->Dispose();
    app.Advance(1s);
    EXPECT_EQ(answered, before);
  }
}

// A server that acknowledges, as its engine does, and answers nothing is left after the handshake's
// five seconds for the next address and the other transport; the next attempt begins at that
// address.
TEST(KcpTraffic, AStuckServerIsLeftForTheNextAddressAndTheOtherTransport) {
  support::TestEngine app({.workers = 2});
  KcpPeer stuck;
  KcpPeer next;
  stuck.answers = false;
  support::WebSocketPeer web;
  const auto context = QuarnContext::GetInstance();
  context->Config()->Initialize({{"server_udp_urls", base::List{stuck.Address(), next.Address()}},
                                 {"server_urls", base::List{web.Url()}}});
  const auto client = std::make_shared<QuarnClient>(context->Config());
  int udpFailures = 0;
  client->UdpConnectionFailed += [&] { ++udpFailures; };
  const auto receive = [&] {
    stuck.Receive();
    next.Receive();
  };

  const base::Duration start = base::Now();
  client->Connect();
  ASSERT_TRUE(app.RunUntilPeer(
      [&] {
        receive();
        return client->WebSocketConnected();
      },
      20s));
  EXPECT_GE(base::Now() - start, 5000ms);
  EXPECT_LT(base::Now() - start, 5500ms);
  EXPECT_EQ(udpFailures, 1);
  EXPECT_EQ(stuck.Messages(KcpPeer::kHandshake).size(), 1u);
  EXPECT_TRUE(next.messages.empty());

  client->Disconnect();
  client->Connect();
  ASSERT_TRUE(app.RunUntilPeer(
      [&] {
        receive();
        return client->UdpClientConnected();
      },
      20s));
  EXPECT_EQ(stuck.Messages(KcpPeer::kHandshake).size(), 1u);
  client->Disconnect();
}

// One that answers the handshake and then only acknowledges, the login too, is left after three
// unanswered pings, and the communicator connects again.
TEST(KcpTraffic, AServerThatFallsQuietAfterTheHandshakeIsLeftAndTheConnectionRestored) {
  support::TestEngine app({.workers = 2});
  engine::Settings::SetString("com.tavro.quarn.AuthUID", "uid");
  engine::Settings::SetString("com.tavro.quarn.AuthKey", "key");
  KcpPeer peer;
  Answering server(peer);
  const auto context = QuarnContext::GetInstance();
  context->Config()->Initialize({{"server_udp_urls", base::List{peer.Address()}}});
  const auto communicator = context->Communicator();
  std::vector<bool> failures;
  communicator->ConnectionFailed += [&](bool restores) { failures.push_back(restores); };

  communicator->Start();
  ASSERT_TRUE(app.RunUntilPeer(
      [&] {
        peer.Receive();
        return communicator->Connected();
      },
      20s));
  peer.answers = false;
  const base::Duration openedAt = base::Now();
  ASSERT_TRUE(app.RunUntilPeer(
      [&] {
        peer.Receive();
        return !failures.empty();
      },
      40s));
  EXPECT_GE(base::Now() - openedAt, 2900ms);
  EXPECT_LT(base::Now() - openedAt, 3500ms);
  EXPECT_FALSE(peer.Messages(KcpPeer::kData).empty());
  EXPECT_EQ(failures, std::vector{true});

  server.Skip();
  peer.answers = true;
  ASSERT_TRUE(app.RunUntilPeer(
      [&] {
        server.Run();
        return communicator->LoggedIn();
      },
      20s));
  EXPECT_EQ(peer.Messages(KcpPeer::kHandshake).size(), 2u);
}

}  // namespace
}  // namespace Tavro::Quarn
