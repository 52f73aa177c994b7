#include "backend/core/transport/web_socket_transport.h"

#include <atomic>

#include <gtest/gtest.h>

#include "backend/core/analytics/analytics.h"
#include "backend/core/config/config.h"
#include "backend/core/context/context.h"
#include "base/compression.h"
#include "base/digest.h"
#include "tests/support/backend/transport_recorder.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/net/hex.h"
#include "tests/support/net/web_socket_peer.h"

namespace Tavro::Quarn {
namespace {

using namespace std::chrono_literals;
using support::Concat;
using support::FromHex;

// The peer's replies come at the pace of its own thread, which a busy machine slows down.
constexpr base::Duration kPeerPatience = 60s;

std::string Hex(std::string_view text) { return base::ToHex(FromHex(text)); }

base::Bytes Packed(const QuarnObject& message) {
  base::Bytes buffer;
  const auto written = MessagePack::MessagePackSerializerNonAlloc().Serialize(buffer, message);
  return {written.begin(), written.end()};
}

class WebSocketTransportTest : public testing::Test {
 protected:
  WebSocketTransportTest() {
    context->Config()->Initialize(QuarnObject{{"client_key", "key"},
                                              {"server_urls", base::List{peer.Url()}},
                                              {"compression", QuarnObject{{"enabled", false}}}});
    transport = std::make_shared<WebSocketTransport>(context->Config(),
                                                     QuarnServices::Analytics()->GetTracker(""));
    transport->SetHandlers(events.Handlers());
    transport->Connect();
    // The client may hear of the handshake before the peer has taken the connection on.
    EXPECT_TRUE(app.RunUntilPeer([&] { return events.opened == 1 && peer.Connections() == 1; }, 20s,
                                 kPeerPatience));
  }

  void TearDown() override {
    transport->Dispose();
    app.Quit();
  }

  std::vector<base::Bytes> Sent(std::size_t count) {
    EXPECT_TRUE(
        app.RunUntilPeer([&] { return peer.Messages().size() >= count; }, 20s, kPeerPatience));
    return peer.Messages();
  }

  support::TestEngine app{{.workers = 2}};
  support::WebSocketPeer peer;
  base::Handle<QuarnContext> context = QuarnContext::GetInstance();
  std::shared_ptr<WebSocketTransport> transport;
  support::TransportRecorder events;
};

TEST_F(WebSocketTransportTest, SendsMessagesAndBatchesInTheirFrames) {
  transport->SendMessage(QuarnObject{{"abcdefg", 1}});
  ASSERT_EQ(Sent(1).size(), 1u);
  // A message is its MessagePack form and nothing more.
  EXPECT_EQ(base::ToHex(peer.Messages()[0]), Hex("81 A7 61 62 63 64 65 66 67 01"));

  // A batch, of one message too, is 0xAA 0xBC and items behind 3-byte lengths.
  transport->SendBatch(
      {QuarnObject{{"a", 1}}, QuarnObject{{"b", std::string(297, 'x')}}, QuarnObject{{"c", 3}}});
  transport->SendBatch({QuarnObject{{"d", 4}}});
  const auto sent = Sent(3);
  ASSERT_EQ(sent.size(), 3u);
  const base::Bytes expected = Concat({FromHex("AA BC 040000 81A16101 2F0100 81A162 DA0129"),
                                       base::Bytes(297, 'x'), FromHex("040000 81A16303")});
  EXPECT_EQ(base::ToHex(sent[1]), base::ToHex(expected));
  EXPECT_EQ(base::ToHex(sent[2]), Hex("AA BC 040000 81A16404"));
}

TEST_F(WebSocketTransportTest, CompressesFromTheConfiguredSizeOn) {
  context->Config()->SetCompressionEnabled(true);
  context->Config()->SetMinMessageBytesToCompress(300);
  const QuarnObject small{{"a", std::string(299 - 6, 's')}};
  const QuarnObject large{{"a", std::string(300 - 6, 'l')}};
  ASSERT_EQ(Packed(small).size(), 299u);
  transport->SendMessage(small);
  ASSERT_EQ(Sent(1).size(), 1u);
  transport->SendMessage(large);
  const auto sent = Sent(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Packed(small));
  ASSERT_EQ(base::ToHex(base::ByteView(sent[1]).first(2)), "aabb");
  EXPECT_EQ(base::Inflate(base::ByteView(sent[1]).subspan(2)), Packed(large));
}

TEST_F(WebSocketTransportTest, ReadsPlainAndCompressedFramesOnly) {
  const base::Bytes message = Packed(QuarnObject{{"t", "room.dead"}, {"id", 0}});
  peer.Send(FromHex("81"));
  peer.Send(message);
  peer.Send(Concat({FromHex("AA BB"), base::Deflate(message)}));
  // A batch is not read as one, and damaged input gives nothing.
  peer.Send(Concat({FromHex("AA BC 0A0000"), message}));
  peer.Send(FromHex("AA BB 01 02 03"));
  peer.Send(message);
  ASSERT_TRUE(app.RunUntilPeer([&] { return events.ReceivedCount() >= 4; }, 20s, kPeerPatience));
  app.Advance(1s);
  const auto received = events.Received();
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0], QuarnObject({{"t", "room.dead"}, {"id", 0}}));
  EXPECT_EQ(received[1], received[0]);
  EXPECT_FALSE(received[2]);
  EXPECT_EQ(received[3], received[0]);
  EXPECT_EQ(events.closed, 0);
}

TEST_F(WebSocketTransportTest, RefusesABatchItemTooLongForItsLength) {
  transport->SendBatch({QuarnObject{{"a", 1}}, QuarnObject{{"b", std::string(1 << 24, 'x')}},
                        QuarnObject{{"c", 3}}});
  const auto sent = Sent(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(base::ToHex(sent[0]), Hex("AA BC 040000 81A16101 040000 81A16303"));
  EXPECT_TRUE(app.log.Has("is too long for its length field. Not sent.", base::LogKind::Error));
}

TEST_F(WebSocketTransportTest, TheClientBackEndDeliversOnTheMainThreadAndCannotPing) {
  transport->Dispose();
  context->Config()->WebSocketImplementation =
      QuarnConfig::WebSocketImplementations::ClientWebSocket;
  transport = std::make_shared<WebSocketTransport>(context->Config(),
                                                   QuarnServices::Analytics()->GetTracker(""));
  std::atomic<int> onMain = 0;
  transport->SetHandlers({
      .ConnectionOpenedHandler = [&](Transport&) { onMain += base::IsMainThread() ? 1 : 100; },
      .MessageReceivedHandler =
          [&,
           record = events.Handlers().MessageReceivedHandler](std::optional<QuarnObject> message) {
            onMain += base::IsMainThread() ? 1 : 100;
            record(std::move(message));
          },
  });
  transport->Connect();
  ASSERT_TRUE(
      app.RunUntilPeer([&] { return onMain > 0 && peer.Connections() == 2; }, 20s, kPeerPatience));

  // Larger than one read, so it arrives in parts.
  const QuarnObject large{{"t", "big"}, {"v", std::string(10'000, 'v')}};
  peer.Send(Packed(large));
  ASSERT_TRUE(app.RunUntilPeer([&] { return events.ReceivedCount() == 1; }, 20s, kPeerPatience));
  EXPECT_EQ(events.Received()[0], large);
  EXPECT_EQ(onMain, 2);

  transport->SetLoggedIn(true);
  EXPECT_FALSE(transport->HeartbeatEnabled());
}

}  // namespace
}  // namespace Tavro::Quarn
