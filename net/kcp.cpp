#include "net/kcp.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/byte_order.h"

namespace net {
namespace {

constexpr std::size_t kMostFragments = 256;
constexpr std::uint32_t kShortestRetransmissionTime = 30;
constexpr std::uint32_t kLongestRetransmissionTime = 60'000;
constexpr std::uint32_t kFirstProbeWait = 7'000;
constexpr std::uint32_t kLongestProbeWait = 120'000;

// Sequence numbers and times wrap.
std::int32_t Difference(std::uint32_t later, std::uint32_t earlier) {
  return static_cast<std::int32_t>(later - earlier);
}

template <class T>
T Take(base::ByteView& bytes) {
  const auto number = static_cast<T>(base::ReadLittleEndian(bytes.first(sizeof(T))));
  bytes = bytes.subspan(sizeof(T));
  return number;
}

template <class T>
void Append(base::Bytes& bytes, T number) {
  base::AppendLittleEndian(bytes, static_cast<std::uint32_t>(number), sizeof(T));
}

}  // namespace

Kcp::Kcp(const Settings& settings, Output output)
    : _settings(settings), _output(std::move(output)) {
  if (settings.mtu <= kHeaderSize) throw std::invalid_argument("The MTU leaves no room for data");
}

Kcp::Result Kcp::Send(base::ByteView message) {
  const std::size_t room = _settings.mtu - kHeaderSize;
  std::size_t fragments = std::max<std::size_t>(1, (message.size() + room - 1) / room);
  // A message that does not fit the receive queue could never be taken from it.
  if (fragments > std::min<std::size_t>(kMostFragments, _settings.receiveWindow)) {
    return Result::TooManyFragments;
  }
  while (fragments-- > 0) {
    const base::ByteView data = message.first(std::min(room, message.size()));
    _sendQueue.push_back({static_cast<std::uint8_t>(fragments), {data.begin(), data.end()}});
    message = message.subspan(data.size());
  }
  return Result::Ok;
}

Kcp::Result Kcp::Input(base::ByteView packet, std::uint32_t now) {
  do {
    if (packet.size() < kHeaderSize) return Result::Truncated;
    if (Take<std::uint32_t>(packet) != _settings.conversation) return Result::WrongConversation;
    const auto command = Take<Command>(packet);
    const auto stillToCome = Take<std::uint8_t>(packet);
    const auto window = Take<std::uint16_t>(packet);
    const auto time = Take<std::uint32_t>(packet);
    const auto number = Take<std::uint32_t>(packet);
    const auto nextExpectedByPeer = Take<std::uint32_t>(packet);
    const auto length = Take<std::uint32_t>(packet);
    if (length > packet.size()) return Result::Truncated;
    if (command < Command::Data || command > Command::WindowSize) return Result::UnknownCommand;

    _peerWindow = window;
    if (command == Command::Acknowledgement) OnAcknowledgement({number, time}, now);
    if (command == Command::Data) OnData({number, time}, stillToCome, packet.first(length));
    if (command == Command::WindowProbe) _owesWindowSize = true;
    OnAllArrivedBelow(nextExpectedByPeer);
    packet = packet.subspan(length);
  } while (!packet.empty());
  return Result::Ok;
}

void Kcp::OnAllArrivedBelow(std::uint32_t number) {
  while (!_inFlight.empty() &&
         (_inFlight.front().acknowledged || Difference(number, _firstInFlight) > 0)) {
    _inFlight.pop_front();
    ++_firstInFlight;
  }
}

void Kcp::OnAcknowledgement(Acknowledgement acknowledgement, std::uint32_t now) {
  if (Difference(now, acknowledgement.time) >= 0) MeasureRoundTrip(now - acknowledgement.time);

  const std::uint32_t index = acknowledgement.number - _firstInFlight;
  if (index >= _inFlight.size() || std::exchange(_inFlight[index].acknowledged, true)) return;
  for (std::uint32_t earlier = 0; earlier < index; ++earlier) {
    // What left before the segment's latest copy says nothing about that copy.
    InFlight& segment = _inFlight[earlier];
    if (Difference(acknowledgement.time, segment.sentAt) >= 0) ++segment.passedOver;
  }
}

void Kcp::OnData(Acknowledgement acknowledgement, std::uint8_t stillToCome, base::ByteView data) {
  const std::int32_t ahead = Difference(acknowledgement.number, _nextExpected);
  if (ahead >= _settings.receiveWindow) return;
  _acknowledgements.push_back(acknowledgement);
  if (ahead < 0) return;
  const auto [_, added] = _arrivedEarly.try_emplace(
      acknowledgement.number, Fragment{stillToCome, {data.begin(), data.end()}});
  if (added) ++_newDataSegments;
  MoveArrivedToQueue();
}

void Kcp::MeasureRoundTrip(std::uint32_t sample) {
  sample = std::min(sample, kLongestRetransmissionTime);
  if (_smoothedRoundTrip) {
    const auto [low, high] = std::minmax(sample, *_smoothedRoundTrip);
    _meanDeviation = (3 * _meanDeviation + high - low) / 4;
    _smoothedRoundTrip = (7 * *_smoothedRoundTrip + sample) / 8;
  } else {
    _meanDeviation = sample / 2;
    _smoothedRoundTrip = sample;
  }
  _retransmissionTime =
      std::clamp(*_smoothedRoundTrip + std::max(_settings.interval, 4 * _meanDeviation),
                 kShortestRetransmissionTime, kLongestRetransmissionTime);
}

void Kcp::MoveArrivedToQueue() {
  while (_receiveQueue.size() < _settings.receiveWindow) {
    auto next = _arrivedEarly.extract(_nextExpected);
    if (!next) return;
    _receiveQueue.push_back(std::move(next.mapped()));
    ++_nextExpected;
  }
}

std::optional<std::size_t> Kcp::PeekSize() const {
  if (_receiveQueue.empty() || _receiveQueue.size() <= _receiveQueue.front().stillToCome) return {};
  std::size_t size = 0;
  for (std::size_t i = 0; i <= _receiveQueue.front().stillToCome; ++i) {
    size += _receiveQueue[i].data.size();
  }
  return size;
}

bool Kcp::Receive(base::Bytes& message) {
  if (!PeekSize()) return false;
  const bool wasFull = _receiveQueue.size() >= _settings.receiveWindow;
  message.clear();
  for (int left = _receiveQueue.front().stillToCome; left >= 0; --left) {
    base::Append(message, _receiveQueue.front().data);
    _receiveQueue.pop_front();
  }
  MoveArrivedToQueue();
  if (wasFull) _owesWindowSize = true;
  return true;
}

void Kcp::Update(std::uint32_t now) {
  if (!_lastFlush || now - *_lastFlush >= _settings.interval) Flush(now);
}

void Kcp::Flush(std::uint32_t now) {
  _lastFlush = now;
  for (const auto [number, time] : _acknowledgements) {
    Write(Command::Acknowledgement, number, time, {});
  }
  _acknowledgements.clear();

  ProbeClosedWindow(now);
  if (std::exchange(_owesWindowSize, false)) Write(Command::WindowSize, 0, now, {});

  while (!_sendQueue.empty() && _inFlight.size() < std::min(_settings.sendWindow, _peerWindow)) {
    _inFlight.push_back({std::move(_sendQueue.front())});
    _sendQueue.pop_front();
  }
  std::uint32_t number = _firstInFlight;
  for (InFlight& segment : _inFlight) {
    if (TakeTurn(segment, now)) Write(Command::Data, number, now, segment.fragment);
    ++number;
  }
  EmitPacket();
}

void Kcp::ProbeClosedWindow(std::uint32_t now) {
  if (_peerWindow > 0) {
    _probeWait = 0;
  } else if (_probeWait == 0) {
    _probeWait = kFirstProbeWait;
    _probeWaitStart = now;
  } else if (now - _probeWaitStart >= _probeWait) {
    _probeWait = std::min(_probeWait + _probeWait / 2, kLongestProbeWait);
    _probeWaitStart = now;
    Write(Command::WindowProbe, 0, now, {});
  }
}

// Whether the segment is to be sent now. If so, it is booked as sent.
bool Kcp::TakeTurn(InFlight& segment, std::uint32_t now) {
  if (segment.acknowledged) return false;
  if (segment.transmissions == 0) {
    segment.wait = _retransmissionTime;
  } else if (now - segment.sentAt >= segment.wait) {
    segment.wait += _retransmissionTime / 2;
  } else if (_settings.fastResend == 0 || segment.passedOver < _settings.fastResend) {
    return false;
  }
  if (segment.transmissions++ >= _settings.deadLink) _dead = true;
  segment.sentAt = now;
  segment.passedOver = 0;
  return true;
}

void Kcp::Write(Command command, std::uint32_t number, std::uint32_t time,
                const Fragment& fragment) {
  if (_packet.size() + kHeaderSize + fragment.data.size() > _settings.mtu) EmitPacket();
  Append(_packet, _settings.conversation);
  Append(_packet, command);
  Append(_packet, fragment.stillToCome);
  Append<std::uint16_t>(_packet, _settings.receiveWindow - _receiveQueue.size());
  Append(_packet, time);
  Append(_packet, number);
  Append(_packet, _nextExpected);
  Append<std::uint32_t>(_packet, fragment.data.size());
  base::Append(_packet, fragment.data);
}

void Kcp::EmitPacket() {
  if (!_packet.empty()) _output(_packet);
  _packet.clear();
}

std::uint32_t Kcp::NextNumber() const {
  return _firstInFlight + static_cast<std::uint32_t>(_inFlight.size() + _sendQueue.size());
}

bool Kcp::HasArrived(std::uint32_t number) const { return Difference(_firstInFlight, number) > 0; }

Kcp::Counts Kcp::Queued() const {
  const std::size_t unacknowledged = std::ranges::count(_inFlight, false, &InFlight::acknowledged);
  return {_receiveQueue.size(), _sendQueue.size(), _arrivedEarly.size(), unacknowledged};
}

}  // namespace net
