// One end of a KCP conversation: reliable, ordered messages over packets that may be lost, repeated
// or reordered. It always runs in no-delay mode, with no congestion window.
//
// The engine owns no socket and no clock. Times are milliseconds from any start and may wrap. One
// thread at a time uses it, and the output is called inside Update() and Flush().
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"

namespace net {

class Kcp {
 public:
  static constexpr std::size_t kHeaderSize = 24;

  struct Settings {
    std::uint32_t conversation = 0;
    std::size_t mtu = 1199;
    // In segments.
    std::uint16_t sendWindow = 4096;
    std::uint16_t receiveWindow = 4096;
    // Milliseconds between two flushes by Update().
    std::uint32_t interval = 10;
    // How many acknowledgements may pass over a segment before it is sent again; 0 for any number.
    std::uint32_t fastResend = 2;
    // How many retransmissions of one segment make the link dead.
    std::uint32_t deadLink = 40;
  };

  enum class Result {
    Ok = 0,
    WrongConversation = -1,
    Truncated = -2,
    UnknownCommand = -3,
    TooManyFragments = -4,
  };

  // In segments. A queue holds what waits for its turn, a buffer what is under way.
  struct Counts {
    std::size_t receiveQueue, sendQueue, receiveBuffer, sendBuffer;

    std::size_t Total() const { return receiveQueue + sendQueue + receiveBuffer + sendBuffer; }
  };

  using Output = std::function<void(base::ByteView packet)>;

  // Throws std::invalid_argument for an MTU that leaves no room for data.
  Kcp(const Settings& settings, Output output);

  // Queues a message for the next flush.
  Result Send(base::ByteView message);
  // Takes in a received packet, up to its first faulty segment.
  Result Input(base::ByteView packet, std::uint32_t now);

  // The size of the next message, once all of it is there.
  std::optional<std::size_t> PeekSize() const;
  // Replaces `message` with the next one. False while there is none.
  bool Receive(base::Bytes& message);

  // Flushes when the interval has passed.
  void Update(std::uint32_t now);
  // Sends the acknowledgements, what the windows allow of the queue, and what is due again.
  void Flush(std::uint32_t now);

  Counts Queued() const;
  void ClearSendQueue() { _sendQueue.clear(); }
  bool IsDead() const { return _dead; }

  // The sequence number that the first fragment of the next message sent gets.
  std::uint32_t NextNumber() const;
  // Whether the peer has acknowledged that segment and every one before it.
  bool HasArrived(std::uint32_t number) const;
  // Data segments taken in that were new: the peer's own traffic, which bare acknowledgements and
  // repeated segments are not.
  std::uint64_t NewDataSegments() const { return _newDataSegments; }

 private:
  enum class Command : std::uint8_t { Data = 81, Acknowledgement, WindowProbe, WindowSize };

  struct Fragment {
    std::uint8_t stillToCome = 0;
    base::Bytes data;
  };

  struct InFlight {
    Fragment fragment;
    bool acknowledged = false;
    std::uint32_t transmissions = 0;
    std::uint32_t sentAt = 0;
    std::uint32_t wait = 0;
    std::uint32_t passedOver = 0;
  };

  struct Acknowledgement {
    std::uint32_t number, time;
  };

  void OnAllArrivedBelow(std::uint32_t number);
  void OnAcknowledgement(Acknowledgement acknowledgement, std::uint32_t now);
  void OnData(Acknowledgement acknowledgement, std::uint8_t stillToCome, base::ByteView data);
  void MeasureRoundTrip(std::uint32_t sample);
  void MoveArrivedToQueue();

  void ProbeClosedWindow(std::uint32_t now);
  bool TakeTurn(InFlight& segment, std::uint32_t now);
  void Write(Command command, std::uint32_t number, std::uint32_t time, const Fragment& fragment);
  void EmitPacket();

  Settings _settings;
  Output _output;
  base::Bytes _packet;
  std::optional<std::uint32_t> _lastFlush;
  bool _dead = false;

  std::deque<Fragment> _sendQueue;
  // Consecutive segments from number `_firstInFlight` on.
  std::deque<InFlight> _inFlight;
  std::uint32_t _firstInFlight = 0;

  std::deque<Fragment> _receiveQueue;
  std::unordered_map<std::uint32_t, Fragment> _arrivedEarly;
  std::uint32_t _nextExpected = 0;
  std::vector<Acknowledgement> _acknowledgements;
  std::uint64_t _newDataSegments = 0;

  std::uint16_t _peerWindow = 32;
  bool _owesWindowSize = false;
  // 0 while the peer's window is open.
  std::uint32_t _probeWait = 0;
  std::uint32_t _probeWaitStart = 0;

  std::optional<std::uint32_t> _smoothedRoundTrip;
  std::uint32_t _meanDeviation = 0;
  std::uint32_t _retransmissionTime = 200;
};

}  // namespace net
