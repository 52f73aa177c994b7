#include "backend/core/transport/web_socket_transport.h"

#include <atomic>

#include <gtest/gtest.h>

#include "backend/core/analytics/analytics.h"
#include "backend/core/config/config.h"
#include "backend/core/context/context.h"
#include "base/compression.h"
#include "base/digest.h"
#include "net/web_socket.h"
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

// A transport that is not connected yet, over either back end, for the ways in which a connection
// begins and ends and for the checks that run once it is logged in.
class WebSocketConnection : public testing::Test {
 protected:
  using Implementation = QuarnConfig::WebSocketImplementations;

  void TearDown() override {
    if (transport) transport->Dispose();
    app.Quit();
  }

  // A new transport, as the client makes for each attempt, that begins to connect. The index of
  // the address carries over, as it does from one start of the app to the next.
  void Connect(const std::vector<std::string>& urls, Implementation implementation) {
    if (transport) transport->Dispose();
    context->Config()->Initialize(QuarnObject{{"client_key", "key"},
                                              {"server_urls", base::List::Of(urls)},
                                              {"compression", QuarnObject{{"enabled", false}}}});
    context->Config()->WebSocketImplementation = implementation;
    transport = std::make_shared<WebSocketTransport>(context->Config(),
                                                     QuarnServices::Analytics()->GetTracker(""));
    events.opened = 0;
    events.closed = 0;
    closedOffTheMainThread = 0;
    transport->SetHandlers({
        .ConnectionOpenedHandler = events.Handlers().ConnectionOpenedHandler,
        .ConnectionClosedHandler =
            [this](Transport& closed) {
              if (!base::IsMainThread()) ++closedOffTheMainThread;
              events.Handlers().ConnectionClosedHandler(closed);
            },
        .MessageReceivedHandler = events.Handlers().MessageReceivedHandler,
    });
    transport->Connect();
  }

  void Open(support::WebSocketPeer& peer, Implementation implementation) {
    const int before = peer.Connections();
    Connect({peer.Url()}, implementation);
    ASSERT_TRUE(RunUntil([&] { return events.opened == 1 && peer.Connections() == before + 1; }));
  }

  bool RunUntil(const std::function<bool()>& done, base::Duration limit = 20s) {
    return app.RunUntilPeer(done, limit, kPeerPatience);
  }

  // Until the log has one more line that holds `text`.
  bool RunUntilLogged(std::string_view text) {
    const int before = app.log.Count(text);
    return RunUntil([&] { return app.log.Count(text) > before; });
  }

  std::string Url() { return context->Config()->GetWebSocketUrl().value_or(""); }

  support::TestEngine app{{.workers = 2}};
  base::Handle<QuarnContext> context = QuarnContext::GetInstance();
  std::shared_ptr<WebSocketTransport> transport;
  support::TransportRecorder events;
  std::atomic<int> closedOffTheMainThread = 0;
};

using enum QuarnConfig::WebSocketImplementations;

class EachBackEnd : public WebSocketConnection,
                    public testing::WithParamInterface<QuarnConfig::WebSocketImplementations> {
 protected:
  // The client back end raises its events there.
  bool OnTheMainThread() const { return GetParam() == ClientWebSocket; }
};

INSTANTIATE_TEST_SUITE_P(WebSocket, EachBackEnd,
                         testing::Values(CallbackWebSocket, ClientWebSocket), [](const auto& info) {
                           return std::string(info.param == ClientWebSocket ? "Client"
                                                                            : "Callback");
                         });

// Nothing listens on port 1 of the loopback address.
constexpr char kRefused[] = "ws://127.0.0.1:1/";

TEST_P(EachBackEnd, MovesToTheNextUrlOnlyWhenAnAttemptFails) {
  support::WebSocketPeer peer;
  Connect({kRefused, peer.Url()}, GetParam());
  ASSERT_TRUE(RunUntil([&] { return events.closed == 1; }));
  EXPECT_EQ(events.opened, 0);
  EXPECT_FALSE(transport->ConnectionEstablished());
  EXPECT_EQ(Url(), peer.Url());

  Connect({kRefused, peer.Url()}, GetParam());
  ASSERT_TRUE(RunUntil([&] { return events.opened == 1 && peer.Connections() == 1; }));
  peer.Reset();
  ASSERT_TRUE(RunUntil([&] { return events.closed == 1; }));
  EXPECT_TRUE(transport->ConnectionEstablished());
  EXPECT_EQ(Url(), peer.Url());
}

// A server that takes the connection in and never answers its upgrade.
TEST_P(EachBackEnd, AConnectThatIsNeverAnsweredEndsAfterFiveSeconds) {
  support::WebSocketPeer mute({.opens = false});
  support::WebSocketPeer next;
  app.waitsForTransfers = false;
  const base::Duration start = base::Now();
  Connect({mute.Url(), next.Url()}, GetParam());
  ASSERT_TRUE(RunUntil([&] { return events.closed == 1; }));
  EXPECT_GE(base::Now() - start, 5000ms);
  // The check runs on the transport's own thread, which a loaded machine may hold back by a few of
  // the test's frames.
  EXPECT_LE(base::Now() - start, 6000ms);
  EXPECT_EQ(events.opened, 0);
  EXPECT_TRUE(app.log.Has(OnTheMainThread()
                              ? "[WebSocketWrapper] OnWebSocketClosed: The connection timed out"
                              : "OnWebSocketClosed: WebSocketWrapper - Connection timed out"));
  EXPECT_EQ(Url(), next.Url());
  EXPECT_EQ(closedOffTheMainThread, OnTheMainThread() ? 0 : 1);
}

TEST_P(EachBackEnd, AnswersTheServersCloseFrameAndReportsTheCloseOnce) {
  support::WebSocketPeer peer;
  Open(peer, GetParam());
  peer.Close();
  ASSERT_TRUE(RunUntil([&] { return events.closed == 1 && peer.ClientsCloseAnswer(); }));
  app.Advance(1s);
  EXPECT_EQ(events.closed, 1);
  EXPECT_EQ(peer.ClientsCloseAnswer()->code, 1000);
  if (OnTheMainThread()) {
    EXPECT_EQ(peer.ClientsCloseAnswer()->description, "Server disconnected");
    EXPECT_TRUE(app.log.Has("[WebSocketWrapper] OnWebSocketClosed: Server disconnected"));
  }
  EXPECT_EQ(closedOffTheMainThread, OnTheMainThread() ? 0 : 1);
  EXPECT_FALSE(transport->Connected());
}

// A reset, with no close frame, is heard by the owner as an end, on the back end's thread.
TEST_P(EachBackEnd, AConnectionThatBreaksIsReportedOnce) {
  support::WebSocketPeer peer;
  Open(peer, GetParam());
  peer.Reset();
  ASSERT_TRUE(RunUntil([&] { return events.closed == 1; }));
  app.Advance(1s);
  EXPECT_EQ(events.closed, 1);
  EXPECT_EQ(closedOffTheMainThread, OnTheMainThread() ? 0 : 1);
  EXPECT_FALSE(transport->Connected());
  EXPECT_TRUE(transport->ConnectionEstablished());
}

// After the login a request that gets no frame back within five seconds is followed by a ping.
// The client back end cannot ping, so for it that is the end of the connection at once.
TEST_P(EachBackEnd, ARequestWithoutAnswerIsFollowedByAPing) {
  support::WebSocketPeer peer;
  Open(peer, GetParam());
  // Before the login no request arms the check, and after it a frame within the five seconds
  // disarms it.
  transport->SendMessage(QuarnObject{{"t", "early"}});
  ASSERT_TRUE(RunUntil([&] { return peer.Messages().size() == 1; }));
  app.Advance(6s);
  transport->SetLoggedIn(true);
  transport->SendMessage(QuarnObject{{"t", "answered"}});
  ASSERT_TRUE(RunUntil([&] { return peer.Messages().size() == 2; }));
  app.Advance(4s);
  peer.Send(Packed(QuarnObject{{"t", "answered"}}));
  ASSERT_TRUE(RunUntil([&] { return events.ReceivedCount() == 1; }));
  app.Advance(3s);
  EXPECT_FALSE(app.log.Has("[] CheckConnectionTask - Bad connection detected"));

  const base::Duration sent = base::Now();
  transport->SendMessage(QuarnObject{{"t", "unanswered"}});
  ASSERT_TRUE(RunUntilLogged("[] CheckConnectionTask - Bad connection detected"));
  EXPECT_GE(base::Now() - sent, 5000ms);
  EXPECT_LE(base::Now() - sent, 5000ms + 200ms);
  if (OnTheMainThread()) {
    // The client closes the transport when it hears of it; until then the check goes on.
    ASSERT_TRUE(RunUntil([&] { return events.closed >= 1; }));
    EXPECT_LE(base::Now() - sent, 5000ms + 200ms);
    EXPECT_TRUE(app.log.Has("[] CheckConnectionTask - pong NOT received"));
  } else {
    ASSERT_TRUE(RunUntilLogged("[] CheckConnectionTask - pong received"));
    EXPECT_FALSE(transport->BadConnection());
    app.Advance(1s);
    EXPECT_EQ(events.closed, 0);
  }
}

// A server that reads nothing leaves the ping unanswered, and the connection is reported closed
// when the pong's wait is over.
TEST_F(WebSocketConnection, AnUnansweredPingAfterAnUnansweredRequestEndsTheConnection) {
  support::WebSocketPeer deaf({.reads = false});
  Open(deaf, CallbackWebSocket);
  transport->SetHeartbeatEnabled(false);
  transport->SetLoggedIn(true);
  transport->SendMessage(QuarnObject{{"t", "unanswered"}});
  ASSERT_TRUE(RunUntilLogged("[] CheckConnectionTask - Bad connection detected"));
  const base::Duration pinged = base::Now();
  EXPECT_TRUE(transport->BadConnection());
  ASSERT_TRUE(RunUntil([&] { return events.closed == 1; }));
  EXPECT_GE(base::Now() - pinged, net::WebSocket::kPongWait - app.kFrame);
  EXPECT_TRUE(app.log.Has("[] CheckConnectionTask - pong NOT received"));
  EXPECT_TRUE(app.log.Has("[] CheckConnectionTask - Disconnect detected"));
  EXPECT_TRUE(transport->ConnectionEstablished());
}

// The heartbeat pings at the login, and then once the server has been silent for 30 to 35 s.
TEST_F(WebSocketConnection, TheHeartbeatPingsAtTheLoginAndAfterThirtySecondsOfSilence) {
  support::WebSocketPeer peer;
  Open(peer, CallbackWebSocket);
  const auto pings = [&] { return app.log.Count("[] Heartbeat ping"); };
  transport->SetLoggedIn(true);
  ASSERT_TRUE(RunUntilLogged("[] Heartbeat pong "));
  const base::Duration login = base::Now();
  EXPECT_EQ(pings(), 1);

  // The peer is given time to answer from the ping on.
  const auto pingedBy = [&](base::Duration time, int count) {
    const bool pinged = RunUntil([&] { return pings() == count; }, time - base::Now());
    const bool inTime = base::Now() <= time;
    return pinged && inTime &&
           RunUntil([&] { return app.log.Count("[] Heartbeat pong ") == count; });
  };
  app.Advance(login + 29s - base::Now());
  EXPECT_EQ(pings(), 1);
  EXPECT_TRUE(pingedBy(login + 35s, 2));

  // A frame from the server puts the next ping off.
  app.Advance(12s);
  peer.Send(Packed(QuarnObject{{"t", "news"}}));
  ASSERT_TRUE(RunUntil([&] { return events.ReceivedCount() == 1; }));
  const base::Duration heard = base::Now();
  app.Advance(heard + 29s - base::Now());
  EXPECT_EQ(pings(), 2);
  EXPECT_TRUE(pingedBy(heard + 35s, 3));
  EXPECT_FALSE(app.log.Has("[] Heartbeat pong NOT RECEIVED"));
  EXPECT_EQ(events.closed, 0);
}

}  // namespace
}  // namespace Tavro::Quarn
