#include "backend/core/transport/kcp_transport.h"

#include <set>

#include <gtest/gtest.h>

#include "backend/core/analytics/analytics.h"
#include "backend/core/config/config.h"
#include "backend/core/context/context.h"
#include "backend/core/transport/kcp_connection.h"
#include "base/byte_order.h"
#include "base/compression.h"
#include "base/digest.h"
#include "tests/support/backend/kcp_peer.h"
#include "tests/support/backend/transport_recorder.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/net/hex.h"

namespace Tavro::Quarn {
namespace {

using namespace std::chrono_literals;
using support::Concat;
using support::FromHex;
using support::KcpPeer;

constexpr std::uint8_t kChunk = 5;
constexpr std::uint8_t kCompressedChunk = 6;
constexpr std::uint8_t kBatch = 7;

std::string Hex(std::string_view text) { return base::ToHex(FromHex(text)); }

std::vector<std::string> AsHex(const std::vector<base::Bytes>& all) {
  std::vector<std::string> hex;
  for (const base::Bytes& bytes : all) hex.push_back(base::ToHex(bytes));
  return hex;
}

// A map whose MessagePack form is 81 A1 <key> <header> <text of `size` bytes>: its header is 3
// bytes long from 256 bytes on, 5 from 65536 on.
QuarnObject Padded(char key, std::size_t size) {
  return QuarnObject{{std::string(1, key), std::string(size, 'p')}};
}

class KcpTransportTest : public testing::Test {
 protected:
  KcpTransportTest() { UseAddresses({peer.Address()}); }

  // A new transport, as the client makes for each attempt, with these addresses.
  void UseAddresses(const base::List& addresses) {
    if (transport) transport->Dispose();
    context->Config()->Initialize(QuarnObject{{"client_key", "key"},
                                              {"server_udp_urls", addresses},
                                              {"compression", QuarnObject{{"enabled", false}}}});
    transport = std::make_shared<KcpTransport>(context->Config(), tracker);
    events.opened = 0;
    events.closed = 0;
    transport->SetHandlers(events.Handlers());
  }

  void TearDown() override {
    transport->Dispose();
    app.Quit();
  }

  bool RunUntil(const std::function<bool()>& done, base::Duration limit = 10s) {
    return app.RunUntilPeer(
        [&] {
          peer.Receive();
          return done();
        },
        limit);
  }

  void Open() {
    transport->Connect();
    ASSERT_TRUE(RunUntil([&] { return events.opened == 1; }));
    peer.messages.clear();
    peer.datagrams.clear();
  }

  // Runs until the peer has `count` messages, and then a little longer to see that no more come.
  std::vector<base::Bytes> Sent(std::size_t count) {
    EXPECT_TRUE(RunUntil([&] { return peer.messages.size() >= count; }));
    app.Advance(300ms);
    peer.Receive();
    return peer.messages;
  }

  support::TestEngine app;
  KcpPeer peer;
  base::Handle<QuarnContext> context = QuarnContext::GetInstance();
  const std::shared_ptr<QuarnAnalyticsTracker> tracker = QuarnServices::Analytics()->GetTracker("");
  std::shared_ptr<KcpTransport> transport;
  support::TransportRecorder events;
};

TEST_F(KcpTransportTest, OpensWithAHandshakeAndSendsAFramedRequest) {
  transport->Connect();
  ASSERT_TRUE(RunUntil([&] { return events.opened == 1; }));
  // The first datagram: reliable channel, KCP data segment 0 at time 0, the handshake header.
  EXPECT_EQ(base::ToHex(peer.datagrams.at(0)),
            Hex("01 00000000 51 00 0010 00000000 00000000 00000000 01000000 01"));
  EXPECT_TRUE(transport->Connected());
  EXPECT_TRUE(transport->ConnectionEstablished());
  peer.messages.clear();

  // Ten bytes of MessagePack, after the opcode and a length that counts itself.
  transport->SendMessage(QuarnObject{{"abcdefg", 1}});
  const auto sent = Sent(1);
  EXPECT_EQ(AsHex(peer.Messages(KcpPeer::kData)),
            std::vector{Hex("04 0E000000 81 A7 61 62 63 64 65 66 67 01")});
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(KcpTransportTest, CompressesFromTheConfiguredSizeOnAndReadsCompressedAnswers) {
  context->Config()->SetCompressionEnabled(true);
  context->Config()->SetMinMessageBytesToCompress(300);
  Open();
  // The size counts the header: 5 bytes for a frame, 1 for a batch item.
  const QuarnObject plain = Padded('a', 300 - 5 - 6 - 1);
  const QuarnObject compressed = Padded('b', 300 - 5 - 6);
  const QuarnObject plainItem = Padded('c', 300 - 1 - 6 - 1);
  const QuarnObject compressedItem = Padded('d', 300 - 1 - 6);
  transport->SendMessage(plain);
  transport->SendMessage(compressed);
  transport->SendBatch({plainItem, compressedItem});
  Sent(3);
  const auto packed = [](const QuarnObject& message) {
    base::Bytes buffer;
    const auto written = MessagePack::MessagePackSerializerNonAlloc().Serialize(buffer, message);
    return base::Bytes(written.begin(), written.end());
  };
  const std::vector<base::Bytes> frames = peer.Messages(KcpPeer::kData);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(base::ToHex(frames[0]), base::ToHex(Concat({FromHex("04 2A010000"), packed(plain)})));
  // The length counts itself and the compressed payload.
  ASSERT_EQ(frames[1].at(0), 6);
  EXPECT_EQ(base::ReadLittleEndian(base::ByteView(frames[1]).subspan(1, 4)), frames[1].size() - 1);
  EXPECT_EQ(base::Inflate(base::ByteView(frames[1]).subspan(5)), packed(compressed));

  const std::vector<base::Bytes> batches = peer.Messages(kBatch);
  ASSERT_EQ(batches.size(), 1u);
  const base::ByteView batch = batches[0];
  EXPECT_EQ(base::ToHex(batch.first(3 + 299)),
            base::ToHex(Concat({FromHex("2B0100 04"), packed(plainItem)})));
  const base::ByteView second = batch.subspan(3 + 299);
  ASSERT_EQ(base::ReadLittleEndian(second.first(3)), second.size() - 3);
  ASSERT_EQ(second[3], 6);
  EXPECT_EQ(base::Inflate(second.subspan(4)), packed(compressedItem));

  // An answer with the compressed opcode is inflated, whatever its size.
  const QuarnObject answer{{"t", "news"}, {"v", std::string(50, 'n')}};
  const base::Bytes deflated = base::Deflate(packed(answer));
  base::Bytes frame = {KcpPeer::kData, 7};
  base::AppendLittleEndian(frame, deflated.size(), 4);
  peer.SendReliable(Concat({frame, deflated}));
  ASSERT_TRUE(RunUntil([&] { return events.ReceivedCount() == 1; }));
  EXPECT_EQ(events.Received()[0], answer);
}

TEST_F(KcpTransportTest, ReadsFramesWholeOrInChunksInAnyOrder) {
  Open();
  const base::Bytes payload = FromHex("81 A7 61 62 63 64 65 66 67 01");
  const auto data = [&](std::string_view header, const base::Bytes& tail = {}) {
    return Concat({FromHex("03"), FromHex(header), payload, tail});
  };
  peer.SendReliable(data("05 0A000000"));
  // Bytes after the length are not read.
  peer.SendReliable(data("05 0A000000", FromHex("FF FF")));
  // A length beyond the frame, and opcodes that the client does not take.
  peer.SendReliable(data("05 0B000000"));
  peer.SendReliable(data("04 0A000000"));
  peer.SendReliable(data("C8 0A000000"));

  // A chunked message carries only its payload: 2343 bytes in three chunks, sent 2, 0, 1.
  const QuarnObject large = Padded('z', 2343 - 6);
  base::Bytes packed;
  const auto whole = MessagePack::MessagePackSerializerNonAlloc().Serialize(packed, large);
  ASSERT_EQ(whole.size(), 2343u);
  const auto chunk = [&](std::uint8_t header, std::uint8_t id, std::uint8_t index,
                         std::uint8_t count, base::ByteView bytes) {
    const base::ByteView part =
        bytes.subspan(index * 1171, std::min<std::size_t>(1171, bytes.size() - index * 1171));
    return Concat({base::Bytes{header, id, index, count}, part});
  };
  for (const std::uint8_t index : {2, 0, 1}) peer.SendReliable(chunk(kChunk, 9, index, 3, whole));
  // A compressed payload in chunks of its own id.
  const base::Bytes deflated = base::Deflate(whole);
  peer.SendReliable(chunk(kCompressedChunk, 10, 0, 1, deflated));

  ASSERT_TRUE(RunUntil([&] { return events.ReceivedCount() >= 4; }));
  app.Advance(300ms);
  const auto received = events.Received();
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0], QuarnObject({{"abcdefg", 1}}));
  EXPECT_EQ(received[1], received[0]);
  EXPECT_EQ(received[2], large);
  EXPECT_EQ(received[3], large);
  EXPECT_TRUE(app.log.Has(
      "ProcessMessage - Message length ($11 bytes) is greater than the buffer size ($15 bytes)"));
  EXPECT_EQ(events.closed, 0);
}

TEST_F(KcpTransportTest, CutsLongFramesIntoChunksAndRefusesThoseBeyond255) {
  Open();
  // 1171 + 5 bytes of frame: two chunks, the second of 5 bytes.
  const QuarnObject message = Padded('a', 1176 - 5 - 6);
  transport->SendMessage(message);
  Sent(2);
  const std::vector<base::Bytes> chunks = peer.Messages(kChunk);
  ASSERT_EQ(chunks.size(), 2u);
  base::Bytes packed(5);
  const auto frame = MessagePack::MessagePackSerializerNonAlloc().Serialize(packed, 5, message);
  frame[0] = 4;
  frame[1] = 0x97;  // 1171 + 4, little-endian
  frame[2] = 0x04;
  EXPECT_EQ(base::ToHex(chunks[0]),
            base::ToHex(Concat({FromHex("01 00 02"), base::ByteView(frame).first(1171)})));
  EXPECT_EQ(base::ToHex(chunks[1]),
            base::ToHex(Concat({FromHex("01 01 02"), base::ByteView(frame).subspan(1171)})));

  // 255 chunks still go; one byte more cannot be counted in the chunk header.
  peer.messages.clear();
  transport->SendMessage(Padded('b', 255 * 1171 - 5 - 8));
  EXPECT_EQ(Sent(255).size(), 255u);
  EXPECT_EQ(peer.Messages(kChunk).back()[0], 2);
  peer.messages.clear();
  transport->SendMessage(Padded('c', 255 * 1171 - 5 - 8 + 1));
  app.Advance(1s);
  peer.Receive();
  EXPECT_TRUE(peer.Messages(kChunk).empty());
  EXPECT_TRUE(app.log.Has("needs more than 255 chunks. Not sent.", base::LogKind::Error));
  EXPECT_EQ(events.closed, 0);
}

TEST_F(KcpTransportTest, BatchesItemsWithoutTheirLengthFields) {
  Open();
  // An empty batch is refused by the connection, which says so.
  transport->SendBatch({});
  transport->SendBatch({QuarnObject{{"a", 1}}, QuarnObject{{"b", 2}}, QuarnObject{{"c", 3}}});
  Sent(1);
  EXPECT_EQ(AsHex(peer.Messages(kBatch)),
            std::vector{Hex("050000 04 81A16101  050000 04 81A16202  050000 04 81A16303")});
  EXPECT_EQ(app.log.Count("KcpConnection: tried sending empty batch", base::LogKind::Warning), 1);

  // 1 + 3 + 1172 fills a batch exactly. One byte more cannot go in a batch, and goes as a whole
  // frame with its length, which takes two chunks.
  peer.messages.clear();
  const QuarnObject alone = Padded('b', 1173 - 1 - 6);
  transport->SendBatch({Padded('a', 1172 - 1 - 6), alone, QuarnObject{{"c", 3}}});
  Sent(4);
  ASSERT_EQ(peer.messages.size(), 4u);
  EXPECT_EQ(peer.messages[0].size(), 1176u);
  EXPECT_EQ(base::ToHex(base::ByteView(peer.messages[0]).first(5)), Hex("07 940400 04"));
  base::Bytes buffer(5);
  const auto frame = MessagePack::MessagePackSerializerNonAlloc().Serialize(buffer, 5, alone);
  frame[0] = 4;
  base::WriteLittleEndian(frame.subspan(1, 4), frame.size() - 1);
  EXPECT_EQ(base::ToHex(peer.messages[1]),
            base::ToHex(Concat({FromHex("05 01 00 02"), base::ByteView(frame).first(1171)})));
  EXPECT_EQ(base::ToHex(peer.messages[2]),
            base::ToHex(Concat({FromHex("05 01 01 02"), base::ByteView(frame).subspan(1171)})));
  EXPECT_EQ(base::ToHex(peer.messages[3]), Hex("07 050000 04 81A16303"));
}

TEST_F(KcpTransportTest, TicksEvery100MsWhateverTheFrameRate) {
  Open();
  // A tick runs on the first frame after its time. With 30 ms frames, a period counted from the end
  // of the tick before would last 120 ms.
  for (int frame = 0; frame < 100; ++frame) {
    transport->SendMessage(QuarnObject{{"n", frame}});
    app.Frame(30ms);
    peer.Receive();
  }
  // Every tick flushes data, and a data segment carries the time of its flush. It may follow the
  // acknowledgements of the peer's answers to pings.
  std::set<std::uint32_t> flushes;
  for (const base::Bytes& datagram : peer.datagrams) {
    for (base::ByteView segments = base::ByteView(datagram).subspan(1); segments.size() >= 24;) {
      if (segments[4] == 0x51) flushes.insert(base::ReadLittleEndian(segments.subspan(8, 4)));
      segments = segments.subspan(std::min<std::size_t>(
          segments.size(), 24 + base::ReadLittleEndian(segments.subspan(20, 4))));
    }
  }
  ASSERT_GE(flushes.size(), 26u);
  const std::vector<std::uint32_t> times(flushes.begin(), flushes.end());
  EXPECT_NEAR(times[25] - times[0], 2500, 30);
}

TEST_F(KcpTransportTest, BadTrafficIsLoggedOrClosesTheConnection) {
  Open();
  peer.SendDatagram(FromHex("09 01 02"));
  peer.SendDatagram(FromHex("01 01000000"));
  peer.SendReliable(FromHex("07 010000 05"));
  app.Advance(500ms);
  peer.Receive();
  EXPECT_TRUE(app.log.Has("Invalid KCP channel header: 9"));
  EXPECT_TRUE(app.log.Has("KCP Input failed with error=-2 for buffer with length=4"));
  EXPECT_EQ(events.closed, 0);

  // A chunk of a message of no chunks falls outside it.
  peer.SendReliable(FromHex("05 01 00 00 AA"));
  ASSERT_TRUE(RunUntil([&] { return events.closed == 1; }));
  EXPECT_TRUE(app.log.Has("falls outside its message", base::LogKind::Error));
  EXPECT_FALSE(transport->Started());
  EXPECT_EQ(events.ReceivedCount(), 0u);
}

// A server that is stuck or overloaded: its engine acknowledges what comes, as every engine does,
// and nothing more. Or one that sends nothing at all.
class KcpQuietPeer : public KcpTransportTest, public testing::WithParamInterface<bool> {
 protected:
  bool Acknowledges() const { return GetParam(); }

  void Quieten(KcpPeer& quiet) const {
    quiet.answers = false;
    quiet.silent = !Acknowledges();
  }
};

INSTANTIATE_TEST_SUITE_P(Peers, KcpQuietPeer, testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "Acknowledging" : "Silent");
});

// It is given up five seconds after the start, whatever comes meanwhile, and the next attempt goes
// to the next address.
TEST_P(KcpQuietPeer, AHandshakeThatIsNeverAnsweredTimesOutAfterFiveSeconds) {
  KcpPeer next;
  Quieten(peer);
  UseAddresses({peer.Address(), next.Address()});
  const base::Duration start = base::Now();
  transport->Connect();
  ASSERT_TRUE(RunUntil(
      [&] {
        if (Acknowledges()) peer.SendDatagram(FromHex("09"));
        return events.closed == 1;
      },
      20s));
  EXPECT_GE(base::Now() - start, 5000ms);
  EXPECT_LE(base::Now() - start, 5000ms + 100ms + app.kFrame);
  EXPECT_EQ(events.opened, 0);
  EXPECT_EQ(peer.Messages(KcpPeer::kHandshake).size(), Acknowledges() ? 1u : 0u);
  EXPECT_TRUE(app.log.Has(
      "KCP: Connection timed out after not receiving any message for 5000ms. Disconnecting."));
  EXPECT_TRUE(app.log.Has("Next udp url"));

  transport = std::make_shared<KcpTransport>(context->Config(), tracker);
  transport->SetHandlers(events.Handlers());
  transport->Connect();
  EXPECT_TRUE(RunUntil([&] {
    next.Receive();
    return events.opened == 1;
  }));
  EXPECT_EQ(tracker->ConnectionUrl(), next.Address());
}

// Answered pings keep a quiet connection open. Unanswered, they end it after three seconds, also
// when their acknowledgements come, and those of a request that gets no answer.
TEST_P(KcpQuietPeer, AnOpenConnectionWhosePingsGoUnansweredEndsAfterThreeSeconds) {
  Open();
  EXPECT_FALSE(RunUntil([&] { return events.closed == 1; }, 10s));
  const std::size_t pings = peer.Messages(KcpPeer::kPing).size();
  EXPECT_GE(pings, 9u);

  // Right after the peer has answered a ping.
  ASSERT_TRUE(RunUntil([&] { return peer.Messages(KcpPeer::kPing).size() > pings; }));
  Quieten(peer);
  const base::Duration silentFrom = base::Now();
  transport->SendMessage(QuarnObject{{"t", "user.login"}});
  ASSERT_TRUE(RunUntil([&] { return events.closed == 1; }, 20s));
  EXPECT_GE(base::Now() - silentFrom, 2900ms);
  EXPECT_LE(base::Now() - silentFrom, 3300ms);
  EXPECT_EQ(peer.Messages(KcpPeer::kData).size(), Acknowledges() ? 1u : 0u);
  EXPECT_FALSE(app.log.Has("KCP: HandleTimeout - Waiting for ping 3"));
  EXPECT_TRUE(app.log.Has(
      "KCP: Connection timed out after not receiving any message for 3000ms. Disconnecting."));
  // It had been open, so the address stays.
  EXPECT_FALSE(app.log.Has("Next udp url"));
}

// The name is looked up before the socket connects, and a lookup may take long or never answer:
// the five seconds count from the start all the same. Lookups answer on the run's workers, which
// here run only when the test settles the run.
TEST_F(KcpTransportTest, TheHandshakesFiveSecondsIncludeTheNameLookup) {
  peer.answers = false;
  for (const bool looksUpInTime : {false, true}) {
    SCOPED_TRACE(looksUpInTime ? "looked up after 4 s" : "not looked up");
    app.log.Clear();
    peer.datagrams.clear();
    peer.messages.clear();
    const auto connection = std::make_shared<KcpConnection>();
    int ended = 0;
    connection->OnDisconnected = [&] { ++ended; };
    const base::Duration start = base::Now();
    connection->Connect("127.0.0.1", peer.Port(), 3000ms, 5000ms);
    const auto tickAt = [&](base::Duration time) {
      app.clock.Advance(start + time - base::Now());
      connection->Tick();
      peer.Receive();
    };
    tickAt(4000ms);
    if (looksUpInTime) app.Settle();
    tickAt(4900ms);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(peer.Messages(KcpPeer::kHandshake).size(), looksUpInTime ? 1u : 0u);
    tickAt(5000ms);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(app.log.Has(
        "KCP: Connection timed out after not receiving any message for 5000ms. Disconnecting."));

    // An answer that comes after that starts nothing.
    app.Settle();
    tickAt(6000ms);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(connection->Connected());
    if (!looksUpInTime) EXPECT_TRUE(peer.datagrams.empty());
  }
}

// Over a slow link a long message takes a while to reach the peer, and the pings that follow it
// can be answered only once it is through: the peer's acknowledgements of it show that the peer
// is there. Nor does a long answer, which comes in many fragments, end the connection while it
// comes; the answers to the pings follow it.
TEST_F(KcpTransportTest, ALongMessageOverASlowLinkKeepsTheConnectionOpenBothWays) {
  // The peer takes one segment at a time, about one every tick.
  peer.settings.receiveWindow = 1;
  peer.Reset();
  Open();
  base::Duration start = base::Now();
  transport->SendMessage(Padded('u', 50 * 1171 - 5 - 8));
  ASSERT_TRUE(RunUntil([&] { return peer.Messages(kChunk).size() == 50; }, 20s));
  EXPECT_GE(base::Now() - start, 4500ms);
  EXPECT_FALSE(RunUntil([&] { return events.closed > 0; }, 5s));

  // Now the peer sends one segment of 20 bytes at a time.
  peer.settings = {.mtu = net::Kcp::kHeaderSize + 20, .sendWindow = 1};
  peer.Reset();
  UseAddresses({peer.Address()});
  Open();
  const QuarnObject answer = Padded('d', 1170 - 5 - 6);
  base::Bytes packed;
  const auto written = MessagePack::MessagePackSerializerNonAlloc().Serialize(packed, answer);
  base::Bytes frame = {KcpPeer::kData, 5};
  base::AppendLittleEndian(frame, written.size(), 4);
  start = base::Now();
  peer.SendReliable(Concat({frame, written}));
  ASSERT_TRUE(RunUntil([&] { return events.ReceivedCount() == 1; }, 20s));
  EXPECT_GE(base::Now() - start, 4500ms);
  EXPECT_EQ(events.Received()[0], answer);
  EXPECT_FALSE(RunUntil([&] { return events.closed > 0; }, 5s));
}

// The address is written with brackets, as a port follows it, and so it stays in the log.
TEST_F(KcpTransportTest, ReachesABracketedIPv6Address) {
  std::optional<KcpPeer> v6;
  try {
    v6.emplace("::1");
  } catch (const std::system_error& error) {
    GTEST_SKIP() << "No IPv6 loopback: " << error.what();
  }
  const std::string address = "[::1]:" + std::to_string(v6->Port());
  ASSERT_EQ(v6->Address(), address);
  UseAddresses({address});
  transport->Connect();
  ASSERT_TRUE(RunUntil([&] {
    v6->Receive();
    return events.opened == 1;
  }));
  EXPECT_TRUE(app.log.Has("connect to " + address));
  EXPECT_EQ(tracker->ConnectionUrl(), address);
}

TEST_F(KcpTransportTest, DisconnectSaysFarewellAndClosesOnce) {
  Open();
  transport->Disconnect();
  transport->Disconnect();
  EXPECT_EQ(events.closed, 1);
  EXPECT_FALSE(transport->ConnectionEstablished());
  ASSERT_TRUE(RunUntil([&] { return !peer.Messages(KcpPeer::kDisconnect).empty(); }));
}

}  // namespace
}  // namespace Tavro::Quarn
