/*
 * Drives the KCP engine by hand, with no socket and no real clock. Send queues a message, Flush or
 * Update puts packets out through a callback, and Input takes them in at the other end, where
 * Receive hands over whole messages. The time is an argument in milliseconds, so long waits cost
 * nothing. The first tests compare packets byte by byte, the next ones check refusals, dead links
 * and closed windows, and the last runs two engines over a bad network.
 */
#include "net/kcp.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/digest.h"
#include "base/random.h"
#include "tests/support/net/hex.h"
#include "tests/support/test_run.h"

namespace net {
namespace {

using support::FromHex;

// One engine and the packets that it has put out.
struct End {
  // The callback keeps the address of this object, so an End has to stay where it was built. The
  // packet is copied because only a view of it is passed in.
  explicit End(Kcp::Settings settings = {})
      : kcp(settings,
            [this](base::ByteView packet) { sent.emplace_back(packet.begin(), packet.end()); }) {}

  std::vector<std::string> SentHex() const {
    std::vector<std::string> packets;
    for (const base::Bytes& packet : sent) packets.push_back(base::ToHex(packet));
    return packets;
  }

  Kcp kcp;
  std::vector<base::Bytes> sent;
};

// Brings spaced, upper-case text into the form that ToHex writes, so that the two can be compared.
std::string Hex(std::string_view text) { return base::ToHex(FromHex(text)); }

// The command of each segment of the packets.
std::vector<int> Commands(const std::vector<base::Bytes>& packets) {
  std::vector<int> commands;
  for (const base::Bytes& packet : packets) {
    for (std::size_t at = 0; at + Kcp::kHeaderSize <= packet.size();) {
      commands.push_back(packet[at + 4]);
      // The length is stored low byte first. Its two low bytes are enough, as a segment here holds
      // at most 1175 bytes: 97 04 gives 0x97 + 0x400 = 1175.
      at += Kcp::kHeaderSize + (packet[at + 20] | packet[at + 21] << 8);
    }
  }
  return commands;
}

// Packets of another implementation, with conversation 0, windows 4096, MTU 1199 and clock 0.
TEST(Kcp, SpeaksTheWireFormatByteForByte) {
  End sender;
  End receiver;
  ASSERT_EQ(sender.kcp.Send(FromHex("01")), Kcp::Result::Ok);
  sender.kcp.Flush(0);
  // Numbers go low byte first, so 0010 is the window of 4096. Command 51 carries data, and the
  // last number before the data is its length.
  ASSERT_EQ(sender.SentHex(),
            std::vector{Hex("00000000 51 00 0010 00000000 00000000 00000000 01000000 01")});

  ASSERT_EQ(receiver.kcp.Input(sender.sent[0], 0), Kcp::Result::Ok);
  base::Bytes message;
  ASSERT_TRUE(receiver.kcp.Receive(message));
  EXPECT_EQ(message, FromHex("01"));
  // The message is taken before this flush, so the acknowledgement shows the whole window free. It
  // names segment 0 and, as the next one expected, segment 1.
  receiver.kcp.Flush(0);
  EXPECT_EQ(receiver.SentHex(),
            std::vector{Hex("00000000 52 00 0010 00000000 00000000 01000000 00000000")});

  // A message one byte longer than a segment holds goes as two packets.
  End long_sender;
  // An MTU of 1199 less a header of 24 leaves 1175 bytes. The byte after the command counts the
  // fragments still to come: 1 for the first packet, 0 for the last.
  ASSERT_EQ(long_sender.kcp.Send(base::Bytes(1176, 3)), Kcp::Result::Ok);
  long_sender.kcp.Flush(0);
  const std::vector expected = {
      base::ToHex(
          support::Concat({FromHex("00000000 51 01 0010 00000000 00000000 00000000 97040000"),
                           support::Repeated(3, 1175)})),
      Hex("00000000 51 00 0010 00000000 01000000 00000000 01000000 03"),
  };
  EXPECT_EQ(long_sender.SentHex(), expected);

  End long_receiver;
  for (const base::Bytes& packet : long_sender.sent) long_receiver.kcp.Input(packet, 0);
  EXPECT_EQ(long_receiver.kcp.PeekSize(), 1176u);
  ASSERT_TRUE(long_receiver.kcp.Receive(message));
  EXPECT_EQ(message, base::Bytes(1176, 3));
}

TEST(Kcp, RefusesFaultyPacketsAndMessagesThatCannotBeTaken) {
  const base::Bytes good = FromHex("00000000 51 00 0010 00000000 00000000 00000000 01000000 01");
  const std::tuple<std::string, base::Bytes, Kcp::Result> cases[] = {
      {"another conversation",
       FromHex("01000000 51 00 0010 00000000 00000000 00000000 01000000 01"),
       Kcp::Result::WrongConversation},
      {"a cut header", FromHex("00000000 51 00 0010 00000000"), Kcp::Result::Truncated},
      {"data beyond the packet",
       FromHex("00000000 51 00 0010 00000000 00000000 00000000 02000000 01"),
       Kcp::Result::Truncated},
      {"a length near 2^32", FromHex("00000000 51 00 0010 00000000 00000000 00000000 FFFFFFFF 01"),
       Kcp::Result::Truncated},
      {"an unknown command", FromHex("00000000 55 00 0010 00000000 00000000 00000000 00000000"),
       Kcp::Result::UnknownCommand},
  };
  // Each case starts with a new engine. In the case near 2^32, header and length added up in 32
  // bits would wrap to 23 and seem to fit, so the check must not be fooled by that.
  for (const auto& [name, packet, result] : cases) {
    End receiver;
    EXPECT_EQ(receiver.kcp.Input(packet, 0), result) << name;
    base::Bytes message;
    EXPECT_FALSE(receiver.kcp.Receive(message)) << name;
    // What was refused leaves the engine as it was.
    EXPECT_EQ(receiver.kcp.Input(good, 0), Kcp::Result::Ok) << name;
    EXPECT_TRUE(receiver.kcp.Receive(message)) << name;
  }

  // The fragment count is one byte, and the receive queue must hold the whole message.
  End sender;
  // 256 fragments are numbered from 255 down to 0, which just fits the byte. One byte more would
  // need a 257th.
  EXPECT_EQ(sender.kcp.Send(base::Bytes(256 * 1175)), Kcp::Result::Ok);
  EXPECT_EQ(sender.kcp.Send(base::Bytes(256 * 1175 + 1)), Kcp::Result::TooManyFragments);
  // The limit is taken from the engine's own receive window: three fragments do not fit into two
  // places.
  End narrow({.receiveWindow = 2});
  EXPECT_EQ(narrow.kcp.Send(base::Bytes(3 * 1175)), Kcp::Result::TooManyFragments);
}

TEST(Kcp, ALinkWithoutAnswersIsDeadAfterFortyRetransmissions) {
  End sender;
  sender.kcp.Send(FromHex("01"));
  // The loop gives up after an hour of this clock, so a link that never dies fails the test
  // instead of hanging it.
  std::uint32_t now = 0;
  while (!sender.kcp.IsDead() && now < 3'600'000) sender.kcp.Update(now += 10);
  EXPECT_TRUE(sender.kcp.IsDead());
  // The first sending and 40 repeats.
  EXPECT_EQ(sender.sent.size(), 41u);
  // The waits grow by half of the retransmission time each, from 200 ms.
  EXPECT_GT(now, 40 * 200u);
}

TEST(Kcp, ProbesAClosedWindowAfterSevenSeconds) {
  End sender;
  End receiver({.receiveWindow = 1});
  sender.kcp.Send(FromHex("01"));
  sender.kcp.Send(FromHex("02"));
  sender.kcp.Flush(0);
  // Both data segments come in one packet. The first fills the receiver's queue, the second waits
  // behind it, and both acknowledgements tell of a closed window.
  receiver.kcp.Input(sender.sent.at(0), 0);
  // Flushed before anything is received, so the queue is still full and the window goes out as 0.
  receiver.kcp.Flush(0);
  ASSERT_EQ(receiver.sent.size(), 1u);
  // Both segments are acknowledged by number, 0 and 1, but the next one expected is 1 in both. The
  // second segment has arrived and still waits outside the queue.
  EXPECT_EQ(base::ToHex(receiver.sent[0]),
            Hex("00000000 52 00 0000 00000000 00000000 01000000 00000000"
                "00000000 52 00 0000 00000000 01000000 01000000 00000000"));
  sender.kcp.Input(receiver.sent[0], 0);

  // From here on only new packets count, not the one with the data.
  sender.sent.clear();
  std::uint32_t now = 0;
  // 83 is the command that asks for the other side's window.
  const auto probes = [&] { return std::ranges::count(Commands(sender.sent), 83); };
  while (probes() == 0 && now < 60'000) sender.kcp.Update(now += 10);
  // The first 7 s only start the wait.
  EXPECT_EQ(probes(), 1);
  EXPECT_GE(now, 7'000u);

  // Taking the message opens the window, which the receiver then announces.
  base::Bytes message;
  ASSERT_TRUE(receiver.kcp.Receive(message));
  receiver.sent.clear();
  // The loop stopped at the first probe, so the last packet is the one that holds it.
  receiver.kcp.Input(sender.sent.back(), now);
  receiver.kcp.Flush(now);
  // 84 is the command that tells the window, here in answer to the probe.
  EXPECT_EQ(std::ranges::count(Commands(receiver.sent), 84), 1);
  for (const base::Bytes& packet : receiver.sent) sender.kcp.Input(packet, now);
  // Ends as soon as a message can be read, which may be at once, and after 100 steps of 10 ms at
  // the latest.
  for (int i = 0; i < 100 && !receiver.kcp.PeekSize(); ++i) {
    now += 10;
    sender.sent.clear();
    sender.kcp.Update(now);
    for (const base::Bytes& packet : sender.sent) receiver.kcp.Input(packet, now);
  }
  ASSERT_TRUE(receiver.kcp.Receive(message));
  EXPECT_EQ(message, FromHex("02"));
}

// Two engines behind a network that loses, repeats and reorders packets, on a clock that wraps.
struct Condition {
  std::string name;
  Kcp::Settings settings;
  // How long the receivers leave their messages before they take them.
  std::uint32_t readEvery = 10;
};

class LossyLink : public testing::TestWithParam<Condition> {};

TEST_P(LossyLink, DeliversEveryMessageOnceAndInOrder) {
  const Condition& condition = GetParam();
  base::Random random(support::TestSeed());
  struct Packet {
    std::uint32_t due;
    int order;
    base::Bytes bytes;
  };
  std::vector<Packet> towards[2];
  int order = 0;
  // 4096 ms before the 32-bit clock wraps, so it passes zero early in the run, while messages are
  // still under way.
  std::uint32_t now = 0xFFFF'F000;
  // Loses a quarter of the packets and doubles a quarter of the rest. Each copy gets a delay of
  // its own, which is what changes their order.
  const auto carry = [&](int to, base::ByteView packet) {
    if (random.Chance(0.25)) return;
    const int copies = random.Chance(0.25) ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
      towards[to].push_back({now + static_cast<std::uint32_t>(random.Range(0, 80)),
                             order++,
                             {packet.begin(), packet.end()}});
    }
  };
  // What one end puts out travels towards the other, so the indices are crossed.
  Kcp ends[2] = {Kcp(condition.settings, [&](base::ByteView packet) { carry(1, packet); }),
                 Kcp(condition.settings, [&](base::ByteView packet) { carry(0, packet); })};

  std::vector<base::Bytes> sent[2];
  std::vector<base::Bytes> received[2];
  for (int from = 0; from < 2; ++from) {
    for (int i = 0; i < 150; ++i) {
      base::Bytes message(static_cast<std::size_t>(random.Range(1, 4000)));
      for (std::uint8_t& byte : message) byte = static_cast<std::uint8_t>(random.Next());
      // The number fits a byte, as there are 150 messages, and makes all those of one direction
      // different. A repeated or swapped message therefore shows even if it is one byte long.
      message[0] = static_cast<std::uint8_t>(i);
      ASSERT_EQ(ends[from].Send(message), Kcp::Result::Ok);
      sent[from].push_back(std::move(message));
    }
  }

  const auto done = [&] {
    // The send buffers must be empty too, so the last acknowledgements have to get through as
    // well.
    for (int i = 0; i < 2; ++i) {
      if (received[1 - i].size() < sent[i].size() || ends[i].Queued().sendBuffer > 0) return false;
    }
    return true;
  };
  const std::uint32_t start = now;
  // Unsigned subtraction gives the time passed even after the wrap: from 0xFFFFF000 to 0x10 it is
  // 4112 ms.
  while (!done() && now - start < 1'200'000) {
    now += 10;
    for (int to = 0; to < 2; ++to) {
      std::vector<Packet> due;
      std::erase_if(towards[to], [&](Packet& packet) {
        // The difference is read as signed because of the wrap. With now at 0xFFFFFFF0 and due at
        // 0x10 it is -32, so the packet waits, where a plain comparison would deliver it early.
        if (static_cast<std::int32_t>(now - packet.due) < 0) return false;
        // The packet can be moved out here because returning true erases what is left of it.
        due.push_back(std::move(packet));
        return true;
      });
      // Sorted by the time since the start, which keeps its order across the wrap. Packets due at
      // the same moment keep the order in which they were put out.
      std::ranges::sort(due, {}, [start](const Packet& packet) {
        return std::pair(packet.due - start, packet.order);
      });
      // Repeated and late packets are no error: the engine must accept them and drop what it
      // already has.
      for (const Packet& packet : due)
        ASSERT_EQ(ends[to].Input(packet.bytes, now), Kcp::Result::Ok);
      ends[to].Update(now);
      base::Bytes message;
      // The time grows in steps of 10, so a reader of 500 takes its messages at every fiftieth
      // step. Until then they fill its queue and close the window.
      if ((now - start) % condition.readEvery == 0) {
        while (ends[to].Receive(message)) received[to].push_back(message);
      }
    }
  }
  EXPECT_FALSE(ends[0].IsDead() || ends[1].IsDead());
  ASSERT_TRUE(done()) << "after " << (now - start) << " ms";
  // Comparing the whole lists covers loss, repetition, order and content at once.
  EXPECT_EQ(received[1], sent[0]);
  EXPECT_EQ(received[0], sent[1]);
}

// A message has at most 4000 bytes, or four segments, so it fits even the windows of 8. With
// fastResend at 0, lost segments are left to the retransmission timer.
INSTANTIATE_TEST_SUITE_P(Kcp, LossyLink,
                         testing::Values(Condition{"WideWindows", {}},
                                         Condition{"NarrowWindowsAndASlowReader",
                                                   {.sendWindow = 8, .receiveWindow = 8},
                                                   500},
                                         Condition{"NoFastResend", {.fastResend = 0}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace net
