#include "local/kcp_server.h"

#include <array>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include "backend/core/message/wire.h"
#include "base/byte_order.h"
#include "base/log.h"
#include "local/backend.h"
#include "local/loop_internal.h"
#include "net/kcp.h"

namespace local {
namespace {

using namespace std::chrono_literals;
using namespace Tavro::Quarn;

// Real time between two looks at the clock, while there are peers.
constexpr auto kTick = 50ms;
// A client pings every second.
constexpr auto kLongestSilence = 60s;
constexpr std::size_t kMostQueuedSegments = 10'000;
// Then the other hosts get their turn.
constexpr int kMostDatagramsAtOnce = 1024;

void Check(bool wellFormed) {
  if (!wellFormed) throw base::FormatError("Malformed KCP traffic");
}

}  // namespace

class KcpServer::Peer {
 public:
  Peer(KcpServer& server, const net::Endpoint& endpoint)
      : _server(server),
        _endpoint(endpoint),
        _kcp({}, [this](base::ByteView packet) { SendPacket(packet); }) {
    _session->send = [this](const QuarnObject& message) { SendAnswer(message); };
  }

  bool Greeted() const { return _greeted; }

  bool IsGone() const {
    return _closed || _kcp.IsDead() || _kcp.Queued().Total() > kMostQueuedSegments ||
           _server._clock.Now() - _lastHeard > kLongestSilence;
  }

  void Receive(base::ByteView datagram) {
    _lastHeard = _server._clock.Now();
    try {
      Check(!datagram.empty() && datagram.size() <= Wire::kMaxDatagramSize);
      const KcpChannel channel{datagram[0]};
      if (channel == KcpChannel::Unreliable && _greeted) return HandleFrame(datagram.subspan(1));
      Check(channel == KcpChannel::Reliable);
      Check(_kcp.Input(datagram.subspan(1), Now()) == net::Kcp::Result::Ok);
      for (base::Bytes message; !_closed && _kcp.Receive(message);) HandleMessage(message);
    } catch (const base::FormatError&) {
      _closed = true;
    }
  }

  void Flush() { _kcp.Flush(Now()); }

  void SayGoodbye() {
    _kcp.ClearSendQueue();
    Send(KcpHeader::Disconnect);
    Flush();
  }

 private:
  std::uint32_t Now() const {
    return static_cast<std::uint32_t>(base::ToMilliseconds(_server._clock.Now()));
  }

  void HandleMessage(base::ByteView message) {
    Check(!message.empty() && message.size() <= Wire::kMaxKcpMessageSize);
    const KcpHeader header{message[0]};
    const base::ByteView content = message.subspan(1);
    Check(_greeted != (header == KcpHeader::Handshake));
    _greeted = true;
    switch (header) {
      case KcpHeader::Handshake:
      case KcpHeader::Ping:
        return Send(header);
      case KcpHeader::Data:
        return HandleFrame(content);
      case KcpHeader::Chunk:
        return HandleChunk(content);
      case KcpHeader::Batch:
        for (const base::ByteView item : SplitBatch(content)) HandleItem(item, 1);
        return;
      default:
        _closed = true;
    }
  }

  // The channel keeps their order, and a client sends one message after the other.
  void HandleChunk(base::ByteView chunk) {
    Check(chunk.size() > Wire::kChunkHeaderSize && chunk[1] == _nextChunk && chunk[1] < chunk[2]);
    base::Append(_chunks, chunk.subspan(Wire::kChunkHeaderSize));
    if (++_nextChunk < chunk[2]) return;
    _nextChunk = 0;
    HandleFrame(std::exchange(_chunks, {}));
  }

  // An item that is too long for its batch comes alone, still without a length field. The start of
  // a payload never reads as the length of what it starts.
  void HandleFrame(base::ByteView frame) {
    const bool hasLength = frame.size() >= Wire::kFrameHeaderSize &&
                           base::ReadLittleEndian(frame.subspan(1, 4)) == frame.size() - 1;
    HandleItem(frame, hasLength ? Wire::kFrameHeaderSize : 1);
  }

  void HandleItem(base::ByteView item, std::size_t headerSize) {
    Check(!item.empty());
    const bool compressed = KcpOpCode{item[0]} == KcpOpCode::QuarnRequestCompressed;
    Check(compressed || KcpOpCode{item[0]} == KcpOpCode::QuarnRequest);
    _server._backend.Handle(_session, Unpack(item.subspan(headerSize), compressed));
  }

  void SendAnswer(const QuarnObject& message) {
    if (_kcp.Queued().sendQueue > kMostQueuedSegments) return;
    const auto [payload, compressed] = Pack(message, *_session);
    if (Wire::kFrameHeaderSize + payload.size() < Wire::kMaxKcpMessageSize) {
      const auto opCode =
          compressed ? KcpOpCode::QuarnResponseCompressed : KcpOpCode::QuarnResponse;
      base::Bytes frame = {static_cast<std::uint8_t>(opCode)};
      base::AppendLittleEndian(frame, payload.size(), 4);
      base::Append(frame, payload);
      Send(KcpHeader::Data, frame);
    } else if (payload.size() <= Wire::kMaxChunks * Wire::kChunkDataSize) {
      SendChunks(payload, compressed ? KcpHeader::CompressedChunk : KcpHeader::Chunk);
    } else {
      // The type is the client's own text, and may be what made the answer too large.
      const std::string type = message.SafeGetString("t").substr(0, Wire::kChunkDataSize);
      SendAnswer(AnswerTo({{"t", type}, {"id", message["id"]}}, kAnswerTooLarge));
    }
  }

  void SendChunks(base::ByteView payload, KcpHeader header) {
    const auto count = static_cast<std::uint8_t>((payload.size() - 1) / Wire::kChunkDataSize + 1);
    ++_chunkedMessageId;
    for (std::uint8_t index = 0; index < count; ++index) {
      const base::ByteView rest = payload.subspan(index * Wire::kChunkDataSize);
      base::Bytes chunk = {_chunkedMessageId, index, count};
      base::Append(chunk, rest.first(std::min(rest.size(), Wire::kChunkDataSize)));
      Send(header, chunk);
    }
  }

  void Send(KcpHeader header, base::ByteView content = {}) {
    base::Bytes message = {static_cast<std::uint8_t>(header)};
    base::Append(message, content);
    _kcp.Send(message);
  }

  void SendPacket(base::ByteView packet) {
    base::Bytes datagram = {static_cast<std::uint8_t>(KcpChannel::Reliable)};
    base::Append(datagram, packet);
    try {
      _server._socket.SendTo(_endpoint, datagram);
    } catch (const std::system_error&) {
      _closed = true;
    }
  }

  KcpServer& _server;
  const net::Endpoint _endpoint;
  net::Kcp _kcp;
  const std::shared_ptr<Session> _session = std::make_shared<Session>();
  base::Duration _lastHeard{};
  bool _greeted = false;
  bool _closed = false;
  base::Bytes _chunks;
  std::uint8_t _nextChunk = 0;
  std::uint8_t _chunkedMessageId = 0;
};

// A wait that has already finished still calls its handler, which finds this gone.
struct KcpServer::Waits {
  Waits(Loop& loop, int descriptor) : socket(loop.io, descriptor), tick(loop.io) {}
  ~Waits() { socket.release(); }

  boost::asio::posix::stream_descriptor socket;
  boost::asio::steady_timer tick;
  bool ticking = false;
};

KcpServer::KcpServer(Loop& loop, std::uint16_t port, Backend& backend, const base::Clock& clock)
    : _backend(backend),
      _clock(clock),
      _socket(net::UdpSocket::BoundTo({kLoopback, port})),
      _waits(std::make_shared<Waits>(loop, _socket.Descriptor())) {
  AwaitDatagram();
}

KcpServer::~KcpServer() {
  for (const auto& [endpoint, peer] : _peers) peer->SayGoodbye();
}

void KcpServer::AwaitDatagram() {
  _waits->socket.async_wait(boost::asio::posix::descriptor_base::wait_read,
                            [this, waits = std::weak_ptr(_waits)](boost::system::error_code) {
                              if (waits.expired()) return;
                              base::LogFailure([this] { Serve(); });
                              AwaitDatagram();
                            });
}

void KcpServer::AwaitTick() {
  if (_peers.empty() || std::exchange(_waits->ticking, true)) return;
  _waits->tick.expires_after(kTick);
  _waits->tick.async_wait([this, waits = std::weak_ptr(_waits)](boost::system::error_code) {
    if (waits.expired()) return;
    _waits->ticking = false;
    Serve();
  });
}

void KcpServer::Serve() {
  std::array<std::uint8_t, Wire::kMaxDatagramSize + 1> buffer{};
  net::Endpoint sender;
  for (int i = 0; i < kMostDatagramsAtOnce; ++i) {
    const std::optional<std::size_t> size = _socket.Receive(buffer, &sender);
    if (!size) break;
    Receive(sender, {buffer.data(), std::min(*size, buffer.size())});
  }
  std::erase_if(_peers, [](const auto& entry) {
    Peer& peer = *entry.second;
    const bool gone = peer.IsGone();
    gone ? peer.SayGoodbye() : peer.Flush();
    return gone;
  });
  AwaitTick();
}

void KcpServer::Receive(const net::Endpoint& sender, base::ByteView datagram) {
  if (const auto known = _peers.find(sender); known != _peers.end()) {
    return known->second->Receive(datagram);
  }
  if (_peers.size() >= kMaxPeers) return;
  // A stranger gets no answer before its handshake. To a client of an earlier run, acknowledgements
  // would look like a live connection for ever.
  auto peer = std::make_unique<Peer>(*this, sender);
  peer->Receive(datagram);
  if (peer->Greeted()) _peers.emplace(sender, std::move(peer));
}

}  // namespace local
