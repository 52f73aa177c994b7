/*
 * Runs one KCP conversation over a UDP socket, with a handshake, watchdogs, and the splitting and
 * joining of long messages. TickIncoming() takes datagrams from the socket through RawInput() into
 * the engine, then reads whole messages back out and hands them to HandleReliable(). Reliable data
 * to be sent is queued in the engine by SendReliable() and leaves through SocketSend() when the
 * engine is updated or flushed, so the owner must keep calling the ticks. The state is shared
 * under one recursive lock, and Locked() holds callbacks back until the outermost call has
 * released it.
 */
#include "backend/core/transport/kcp_connection.h"

#include <algorithm>
#include <system_error>

#include "base/byte_order.h"

namespace Tavro::Quarn {
namespace {

// SocketSend() puts a channel byte before each packet, so the MTU is one below the largest
// datagram: a full packet and its byte make exactly kMaxDatagramSize.
constexpr net::Kcp::Settings kKcpSettings{
    .conversation = 0,
    .mtu = KcpConnection::UnreliableMaxMessageSize,
    .sendWindow = KcpConnection::KCP_SEND_WINDOW_SIZE,
    .receiveWindow = KcpConnection::KCP_RECEIVE_WINDOW_SIZE,
    .interval = 10,
    .fastResend = 2,
    .deadLink = 40,
};

// The time-out is checked before the tick's own ping. With silence since 0 ms, a 3000 ms limit and
// pings at 1000 and 2000 ms, the check at 3000 ms finds two and waits; the third ping follows, and
// the next tick ends the connection.
constexpr int kPingsToWaitFor = 2;
// The engine gives no reason when it cannot hand over a message; the only one it can have is that
// the message is not all there.
constexpr int kNoWholeMessage = -1;
// More than a peer that keeps to the windows can have under way; a flood must not hold a tick.
constexpr int kMostDatagramsPerTick = 8192;

// KCP counts in 32-bit milliseconds, so the value wraps after 2^32 ms, about 49.7 days. Callers
// pass Elapsed(), which keeps the engine on one clock.
std::uint32_t KcpTime(base::Duration time) {
  return static_cast<std::uint32_t>(base::ToMilliseconds(time));
}

// The names must stand in the order of the header values. The header is a byte from the peer and
// may be outside the list: 200 gives "200".
std::string NameOf(KcpHeader header) {
  constexpr std::array kNames = {"None",  "Handshake",       "Ping", "Data", "Disconnect",
                                 "Chunk", "CompressedChunk", "Batch"};
  const auto value = static_cast<std::size_t>(header);
  return value < kNames.size() ? kNames[value] : std::to_string(value);
}

}  // namespace

KcpConnection::KcpConnection() : _logger(QuarnServices::LogService()->GetLogger("KcpConnection")) {}

void KcpConnection::Locked(const base::Job& step) {
  std::unique_lock lock(_lock);
  // A nested call, such as Disconnect() within a tick, runs at once and leaves the callbacks to
  // the outermost one. The lock is recursive, so only this flag tells the two apart.
  if (std::exchange(_insideStep, true)) return step();
  try {
    step();
  } catch (...) {
    // Without the reset each later call would count as nested and no callback would run again.
    // Those already queued wait for the next outermost call.
    _insideStep = false;
    throw;
  }
  _insideStep = false;
  // Taken under the lock but run after it, so a callback that takes another lock does not hold
  // this one meanwhile.
  const std::vector<base::Job> callbacks = std::exchange(_dueCallbacks, {});
  lock.unlock();
  for (const base::Job& callback : callbacks) {
    // OnAuthenticated and OnDisconnected are queued without a test, so an unset one is skipped
    // here.
    if (callback) callback();
  }
}

void KcpConnection::RaiseData(base::Bytes message, KcpChannel channel, bool compressed) {
  if (!OnData) return;
  _dueCallbacks.emplace_back([this, message = std::move(message), channel, compressed]() mutable {
    OnData(std::move(message), channel, compressed);
  });
}

// Opening and closing

void KcpConnection::Connect(const std::string& host, std::uint16_t port, base::Duration timeout,
                            base::Duration authenticationTimeout) {
  const std::lock_guard lock(_lock);
  if (_socket) return;
  _timeout = timeout;
  _authenticationTimeout = authenticationTimeout.count() > 0 ? authenticationTimeout : timeout;
  _connectStart = base::Now();
  // The flag and the handlers are in place before the socket starts, since OnSocketConnected()
  // does nothing when it finds the flag cleared.
  _connecting = true;
  _socket = std::make_shared<UdpSocketWrapper>();
  _socket->OnConnected += {this, &KcpConnection::OnSocketConnected};
  _socket->OnDisconnected += {this, &KcpConnection::OnSocketDisconnected};
  _socket->Connect(host, port);
}

bool KcpConnection::Connected() const {
  const std::lock_guard lock(_lock);
  return _state == KcpState::Authenticated && _socket && _socket->Connected();
}

void KcpConnection::OnSocketConnected() {
  Locked([this] {
    // A lookup that answers after the time-out has ended the attempt.
    if (!std::exchange(_connecting, false)) return;
    _kcp.emplace(kKcpSettings,
                 [this](base::ByteView packet) { SocketSend(KcpChannel::Reliable, packet); });
    _chunkedMessages.clear();
    _state = KcpState::Connected;
    _logger->Trace("KcpState.Connected");
    // Must precede UpdateLastReceiveTime(), which reads it through Elapsed(). Likewise the state
    // is set before TickOutgoing(), which does nothing while Disconnected and here sends the
    // handshake without waiting for the owner's next tick.
    _refTime = base::Now();
    _lastPingTime = {};
    UpdateLastReceiveTime();
    SendReliable(KcpHeader::Handshake);
    TickOutgoing();
  });
}

// Called by the socket, and by Disconnect() and HandleConnecting(), which dispose of the socket
// afterwards. The engine is left in place, because a failing send can lead here from inside its
// own Update().
void KcpConnection::OnSocketDisconnected() {
  Locked([this] {
    _connecting = false;
    _state = KcpState::Disconnected;
    _dueCallbacks.push_back(OnDisconnected);
  });
}

void KcpConnection::Disconnect() {
  Locked([this] {
    if (_state == KcpState::Disconnected) return;
    // A farewell that cannot be sent is not reported as a second end.
    _socket->OnDisconnected.Clear();
    SendReliable(KcpHeader::Disconnect);
    // Queuing alone sends nothing: the flush passes the farewell to SocketSend(), so it must come
    // before the socket is disposed of.
    _kcp->Flush(KcpTime(Elapsed()));
    _logger->Trace("KCP Connection: Disconnected.");
    OnSocketDisconnected();
    DisposeSocket();
  });
}

void KcpConnection::DisposeSocket() {
  _socket->OnConnected.Clear();
  _socket->Dispose();
  _socket.reset();
}

// Sending

bool KcpConnection::CanSend(bool empty, std::string_view what) {
  // Also keeps callers from using the engine before it exists. Once the socket has connected, data
  // is accepted even before the handshake is answered, and is queued behind it.
  if (_state == KcpState::Disconnected) {
    _logger->Warning("KcpConnection: tried sending while disconnected");
    return false;
  }
  if (empty) _logger->Warning("KcpConnection: tried sending empty {0}", what);
  return !empty;
}

void KcpConnection::SendData(base::ByteView data, KcpChannel channel) {
  Locked([&] {
    if (!CanSend(data.empty(), "message")) return;
    // Strictly below, because SendReliable() adds a header byte: a reliable message of exactly
    // MAX_KCP_MESSAGE_SIZE bytes already goes in chunks.
    const bool fits = data.size() < MAX_KCP_MESSAGE_SIZE;
    if (channel == KcpChannel::Reliable) {
      fits ? SendReliable(KcpHeader::Data, data) : SendChunked(data);
    } else if (fits) {
      SocketSend(KcpChannel::Unreliable, data);
    } else {
      _logger->Warning(
          "KcpConnection: message size is larger than MTU. This is not supported by unreliable "
          "channel.");
    }
  });
}

void KcpConnection::SendChunked(base::ByteView data) {
  // Rounds up: two full chunks and one byte over make three. Index and count travel as single
  // bytes, so kMaxChunks must not exceed 255.
  const std::size_t count = (data.size() + CHUNK_DATA_SIZE - 1) / CHUNK_DATA_SIZE;
  if (count > Wire::kMaxChunks) {
    _logger->Error("KcpConnection: a message of {0} bytes needs more than {1} chunks. Not sent.",
                   data.size(), Wire::kMaxChunks);
    return;
  }
  // Wraps from 255 to 0. The chunks of one message are queued under the lock with nothing between
  // them.
  ++_chunkedMessageId;
  base::Bytes chunk;
  for (std::uint8_t index = 0; !data.empty(); ++index) {
    const std::size_t size = std::min(data.size(), CHUNK_DATA_SIZE);
    chunk = {_chunkedMessageId, index, static_cast<std::uint8_t>(count)};
    base::Append(chunk, data.first(size));
    SendReliable(KcpHeader::Chunk, chunk);
    data = data.subspan(size);
  }
}

void KcpConnection::SendBatchReliable(const std::vector<base::Bytes>& data) {
  Locked([&] {
    if (!CanSend(data.empty(), "batch")) return;
    base::Bytes batch;
    // Leaves room for the header byte too. If the limit were 100 and the length field 2 bytes,
    // items of 60 and 50 would not share a batch: 62 + 2 + 50 = 114.
    const auto fits = [&](base::ByteView item) {
      if (batch.size() + Wire::kBatchItemLengthSize + item.size() < MAX_KCP_MESSAGE_SIZE) {
        return true;
      }
      _logger->Warning("KcpConnection - SendBatchReliable: batch size is larger than MTU");
      return false;
    };
    const auto sendBatch = [&] {
      if (!batch.empty()) SendReliable(KcpHeader::Batch, batch);
      batch.clear();
    };
    for (const base::Bytes& item : data) {
      // The first test sends what has gathered to make room; the second finds an item too long
      // even for an empty batch. That one goes through SendData(), which can split it, and the
      // order is kept because the batch before it has left.
      if (!batch.empty() && !fits(item)) sendBatch();
      if (fits(item)) {
        base::AppendLittleEndian(batch, item.size(), Wire::kBatchItemLengthSize);
        base::Append(batch, item);
      } else {
        SendData(item, KcpChannel::Reliable);
      }
    }
    sendBatch();
  });
}

void KcpConnection::SendReliable(KcpHeader header, base::ByteView content) {
  if (content.size() + 1 > MAX_KCP_MESSAGE_SIZE) {
    _logger->Error(
        "SendReliable failed. Message length ({0} bytes) is greater than the buffer size ({1})",
        content.size() + 1, MAX_KCP_MESSAGE_SIZE);
    return;
  }
  _kcpSendBuffer = {static_cast<std::uint8_t>(header)};
  base::Append(_kcpSendBuffer, content);
  if (const auto result = _kcp->Send(_kcpSendBuffer); result != net::Kcp::Result::Ok) {
    _logger->Warning("Send failed with error={0} for content with length={1}",
                     static_cast<int>(result), content.size());
  }
}

void KcpConnection::SocketSend(KcpChannel channel, base::ByteView data) {
  _socketSendBuffer = {static_cast<std::uint8_t>(channel)};
  base::Append(_socketSendBuffer, data);
  if (_socket) _socket->Send(_socketSendBuffer);
}

// Ticks

void KcpConnection::RunTick(const base::Job& tick) {
  Locked([&] {
    try {
      if (_state != KcpState::Disconnected) tick();
    } catch (const std::system_error& error) {
      // Caught ahead of std::exception, from which std::system_error derives. Disconnect() is
      // nested here, so OnDisconnected runs after the tick, outside this try block.
      _logger->Trace("KCP Connection: Disconnecting because {0}. This is fine.", error.what());
      Disconnect();
    } catch (const std::exception& error) {
      _logger->Error("{0}", error.what());
      Disconnect();
    }
  });
}

void KcpConnection::Tick() {
  // Incoming goes first, so that the acknowledgements and pings it gives rise to can leave in the
  // same tick.
  TickIncoming();
  TickOutgoing();
}

void KcpConnection::TickOutgoing() {
  RunTick([this] { _kcp->Update(KcpTime(Elapsed())); });
}

void KcpConnection::TickIncoming() {
  // During the name lookup the state is still Disconnected and RunTick() would skip this, so it is
  // a step of its own.
  Locked([this] { HandleConnecting(); });
  RunTick([this] {
    // Read before the watchdogs judge, so that datagrams which waited through a long pause still
    // count as signs of the peer. The time is taken afterwards, so it is not earlier than
    // _lastReceiveTime.
    SocketReceive();
    const base::Duration time = Elapsed();
    // Each handler can end the connection and dispose of the socket, so this is asked again before
    // the next one.
    const auto live = [this] { return _state != KcpState::Disconnected; };
    if (live()) HandleTimeout(time);
    if (live()) HandleDeadLink();
    if (live()) HandlePing(time);
    if (live()) HandleChoked();
    while (live() && ReceiveNextReliable()) {
      const base::ByteView message = _kcpReceiveBuffer;
      if (!message.empty()) HandleReliable(KcpHeader{message[0]}, message.subspan(1), time);
    }
  });
}

// Receiving

void KcpConnection::SocketReceive() {
  // RawInput() can disconnect and so reset _socket, hence the state test before each Receive().
  // What is left beyond the limit waits for the next tick.
  for (int i = 0; i < kMostDatagramsPerTick && _state != KcpState::Disconnected; ++i) {
    std::optional<std::size_t> size;
    try {
      size = _socket->Receive(_socketReceiveBuffer);
    } catch (const std::system_error&) {
      // Such as a port that is closed for now; the time-out decides.
      return;
    }
    if (!size) return;
    if (*size > _socketReceiveBuffer.size()) {
      _logger->Error(
          "KCP ClientConnection: message of size {0} does not fit into buffer of size {1}. The "
          "excess was silently dropped. Disconnecting.",
          *size, _socketReceiveBuffer.size());
      return Disconnect();
    }
    RawInput({_socketReceiveBuffer.data(), *size});
  }
}

void KcpConnection::RawInput(base::ByteView datagram) {
  if (datagram.empty()) return;
  const KcpChannel channel{datagram[0]};
  const base::ByteView content = datagram.subspan(CHANNEL_HEADER_SIZE);
  if (channel == KcpChannel::Reliable) {
    // Taken before Input(): a change afterwards means that the datagram brought data of the
    // peer's, not only acknowledgements.
    const std::uint64_t newData = _kcp->NewDataSegments();
    const auto result = _kcp->Input(content, KcpTime(Elapsed()));
    if (result != net::Kcp::Result::Ok) {
      _logger->Warning("KCP Input failed with error={0} for buffer with length={1}",
                       static_cast<int>(result), content.size());
    }
    // Any engine acknowledges what it receives, also for a peer that is stuck or overloaded: data
    // of the peer's own tells that it is there, whole messages or not. A bare acknowledgement
    // tells it only while the first unanswered ping has not reached the peer, which cannot answer
    // before, as while it takes in a long message from us over a slow link.
    const bool waitsForPing = _firstUnansweredPing && !_kcp->HasArrived(*_firstUnansweredPing);
    if (_kcp->NewDataSegments() != newData || waitsForPing) UpdateLastReceiveTime();
    return;
  }
  if (channel != KcpChannel::Unreliable) {
    _logger->Warning("Invalid KCP channel header: {0}", datagram[0]);
  } else if (_state == KcpState::Authenticated) {
    // Copied, since the content lies in the receive buffer, which the next datagram overwrites
    // before the callback runs.
    RaiseData({content.begin(), content.end()}, channel, false);
  } else {
    WarnAndDisconnect(
        "KCP: received unreliable message in state Connected. Disconnecting the connection.");
  }
  UpdateLastReceiveTime();
}

// False means that no message is ready or that the connection has just been ended; the loop in
// TickIncoming() stops either way.
bool KcpConnection::ReceiveNextReliable() {
  const std::optional<std::size_t> size = _kcp->PeekSize();
  if (!size) return false;
  if (*size > MAX_KCP_MESSAGE_SIZE) {
    WarnAndDisconnect(
        "KCP: possible allocation attack for msgSize {0} > buffer {1}. Disconnecting the "
        "connection.",
        *size, MAX_KCP_MESSAGE_SIZE);
    return false;
  }
  if (!_kcp->Receive(_kcpReceiveBuffer)) {
    WarnAndDisconnect("Receive failed with error={0}. closing connection.", kNoWholeMessage);
    return false;
  }
  UpdateLastReceiveTime();
  return true;
}

void KcpConnection::HandleReliable(KcpHeader header, base::ByteView message, base::Duration time) {
  // Pings and farewells are taken in both states. After them, the comparison rejects two cases: a
  // handshake when already authenticated (true == true) and anything else before that (false ==
  // false). Once authenticated, headers without a branch, such as Batch, are ignored.
  const bool authenticated = _state == KcpState::Authenticated;
  if (header == KcpHeader::Ping) {
    _pingTime = time - _lastPingTime;
  } else if (header == KcpHeader::Disconnect) {
    _logger->Trace("KCP: received disconnect message");
    Disconnect();
  } else if (authenticated == (header == KcpHeader::Handshake)) {
    WarnAndDisconnect("KCP: received invalid header {0} while {1}. Disconnecting the connection.",
                      NameOf(header), authenticated ? "Authenticated" : "Connected");
  } else if (header == KcpHeader::Handshake) {
    _logger->Trace("KCP: received handshake");
    _state = KcpState::Authenticated;
    _dueCallbacks.push_back(OnAuthenticated);
  } else if (header == KcpHeader::Data) {
    HandleReliableData(message);
  } else if (header == KcpHeader::Chunk || header == KcpHeader::CompressedChunk) {
    HandleReliableChunk(message, header == KcpHeader::CompressedChunk);
  }
}

void KcpConnection::HandleReliableData(base::ByteView message) {
  _logger->Trace("HandleReliableData");
  if (message.empty()) {
    return WarnAndDisconnect(
        "KCP: received empty Data message while Authenticated. Disconnecting the connection.");
  }
  RaiseData({message.begin(), message.end()}, KcpChannel::Reliable, false);
}

void KcpConnection::HandleReliableChunk(base::ByteView message, bool compressed) {
  _logger->Trace("HandleReliableChunk");
  if (message.size() <= Wire::kChunkHeaderSize) {
    return WarnAndDisconnect(
        "KCP: received empty Chunk message while Authenticated. Disconnecting the connection.");
  }
  const std::uint8_t id = message[0];
  const std::size_t index = message[1];
  const std::size_t count = message[2];
  const base::ByteView data = message.subspan(Wire::kChunkHeaderSize);

  ChunkedMessageItem& item = _chunkedMessages[id];
  // The first chunk to arrive sizes the buffer for `count` full chunks, with room in front for the
  // frame header, so the joined bytes need not be moved later.
  if (item.buffer.empty()) item.buffer.resize(Wire::kFrameHeaderSize + count * CHUNK_DATA_SIZE);
  const auto payload = std::span(item.buffer).subspan(Wire::kFrameHeaderSize);
  const std::size_t offset = index * CHUNK_DATA_SIZE;
  if (index >= count || std::max(offset, item.length) + data.size() > payload.size()) {
    throw base::FormatError("KCP: received a chunk that falls outside its message");
  }
  std::ranges::copy(data, payload.data() + offset);
  item.length += data.size();
  // Relies on all chunks but the last being full. With a count of 3, two full chunks only equal
  // the bound and wait; one more byte completes the message.
  if (item.length <= (count - 1) * CHUNK_DATA_SIZE) return;

  // The item lives in the map, so its buffer and length are used before the erase. The header
  // gives the frame the form KcpTransport reads. Its op code is the same for compressed chunks;
  // the flag passed to RaiseData() tells them apart.
  base::Bytes frame = std::move(item.buffer);
  frame.resize(Wire::kFrameHeaderSize + item.length);
  frame[0] = static_cast<std::uint8_t>(KcpOpCode::QuarnResponse);
  base::WriteLittleEndian(std::span(frame).subspan(1, 4), item.length);
  _chunkedMessages.erase(id);
  RaiseData(std::move(frame), KcpChannel::Reliable, compressed);
}

void KcpConnection::UpdateLastReceiveTime() {
  _lastReceiveTime = Elapsed();
  _pingsCount = 0;
  _firstUnansweredPing.reset();
}

// Watchdogs

void KcpConnection::HandleTimeout(base::Duration time) {
  const bool authenticated = _state == KcpState::Authenticated;
  const base::Duration limit = authenticated ? _timeout : _authenticationTimeout;
  // The handshake's time counts from the start of connecting, whatever comes meanwhile.
  const base::Duration since = authenticated ? _lastReceiveTime : _connectStart - _refTime;
  if (time < since + limit) return;
  // A long gap between two ticks, as when the app was suspended, is not the peer's silence.
  if (authenticated && _pingsCount <= kPingsToWaitFor &&
      time < _lastPingTime + MAX_PINGLESS_INTERVAL) {
    _logger->Trace("KCP: HandleTimeout - Waiting for ping {0}", _pingsCount);
    return;
  }
  WarnAndDisconnect(
      "KCP: Connection timed out after not receiving any message for {0}ms. Disconnecting.",
      base::ToMilliseconds(limit));
}

// The name lookup comes before the socket, and may take long or never answer.
void KcpConnection::HandleConnecting() {
  if (!_connecting || base::Now() < _connectStart + _authenticationTimeout) return;
  _logger->Warning(
      "KCP: Connection timed out after not receiving any message for {0}ms. Disconnecting.",
      base::ToMilliseconds(_authenticationTimeout));
  // The end is reported by the call below, so the socket must not report it again. That call also
  // clears _connecting, which keeps this from running twice.
  _socket->OnDisconnected.Clear();
  OnSocketDisconnected();
  DisposeSocket();
}

void KcpConnection::HandleDeadLink() {
  if (!_kcp->IsDead()) return;
  WarnAndDisconnect(
      "KCP Connection dead_link detected: a message was retransmitted {0} times without ack. "
      "Disconnecting.",
      kKcpSettings.deadLink);
}

void KcpConnection::HandlePing(base::Duration time) {
  if (time < _lastPingTime + PING_INTERVAL) return;
  // Read before the ping is queued, so that it is the ping's own number. Later pings in the same
  // silence leave it alone, as RawInput() asks about the first.
  if (!_firstUnansweredPing) _firstUnansweredPing = _kcp->NextNumber();
  SendReliable(KcpHeader::Ping);
  _lastPingTime = time;
  ++_pingsCount;
}

void KcpConnection::HandleChoked() {
  const net::Kcp::Counts queued = _kcp->Queued();
  if (queued.Total() < QUEUE_DISCONNECT_THRESHOLD) return;
  // Drops the backlog so that the farewell which Disconnect() sends is not queued behind it. The
  // counts for the log were taken before.
  _kcp->ClearSendQueue();
  WarnAndDisconnect(
      "KCP: disconnecting connection because it can't process data fast enough.\n"
      "Queue total {0}>{1}. rcv_queue={2} snd_queue={3} rcv_buf={4} snd_buf={5}\n"
      "* Try to Enable NoDelay, decrease INTERVAL, disable Congestion Window (= enable NOCWND!), "
      "increase SEND/RECV WINDOW or compress data.\n"
      "* Or perhaps the network is simply too slow on our end, or on the other end.\n",
      queued.Total(), QUEUE_DISCONNECT_THRESHOLD, queued.receiveQueue, queued.sendQueue,
      queued.receiveBuffer, queued.sendBuffer);
}

}  // namespace Tavro::Quarn
