/*
 * Carries messages over a KcpConnection that it creates, ticks and replaces. Connect() sets the
 * callbacks, leaves opening the socket to a worker and starts a timer loop that ticks the
 * connection. Received frames pass from OnClientDataReceived() through PostProcessing() to
 * ReadMessage(); messages to be sent pass through PostSending() to SerializeMessage() and on to
 * the connection. _kcpConnection, guarded by _lock, says which connection is current, and late
 * calls on behalf of an earlier one are recognised by comparing pointers and ignored.
 */
#include "backend/core/transport/kcp_transport.h"

#include <algorithm>

#include "backend/core/analytics/analytics.h"
#include "backend/core/config/config.h"
#include "backend/core/transport/kcp_connection.h"
#include "base/byte_order.h"

namespace Tavro::Quarn {
namespace {

using namespace std::chrono_literals;

// Reliable data waits in the engine for the next tick, so a message can be held back for about
// this long before it leaves.
constexpr auto kTick = 100ms;
constexpr auto kTimeout = 3000ms;
constexpr auto kAuthenticationTimeout = 5000ms;

}  // namespace

KcpTransport::KcpTransport(std::shared_ptr<QuarnConfig> config,
                           std::shared_ptr<QuarnAnalyticsTracker> analytics)
    : Transport(std::move(config), std::move(analytics), "KcpTransport") {}

// Returns an owning copy, so callers can use the connection without holding _lock, which its
// callbacks take, and it stays alive if it is forgotten meanwhile.
std::shared_ptr<KcpConnection> KcpTransport::Connection() const {
  const std::lock_guard lock(_lock);
  return _kcpConnection;
}

bool KcpTransport::Connected() const {
  const auto connection = Connection();
  return connection && connection->Connected();
}

void KcpTransport::Connect() {
  const std::lock_guard lock(_lock);
  if (_kcpConnection) return;
  _connectionEstablished = false;
  _kcpConnection = std::make_shared<KcpConnection>();
  // The connection holds these callbacks itself, so capturing a shared_ptr to it would keep it
  // alive for good. The raw pointer serves for comparison.
  KcpConnection* connection = _kcpConnection.get();
  connection->OnAuthenticated = base::Delegate<>(this, &KcpTransport::OnClientConnected);
  connection->OnDisconnected =
      base::Delegate<>(this, [this, connection] { OnClientDisconnected(connection); });
  connection->OnData = base::Delegate<base::Bytes, KcpChannel, bool>(
      this, [this](base::Bytes& data, KcpChannel, bool compressed) {
        OnClientDataReceived(std::move(data), compressed);
      });

  base::PostToWorker(base::Delegate<>(this, [this, connection] { OpenSocket(connection); }));
  _logger->Trace("StartNetworkLoop");
  // Started without waiting for the socket, because it is the ticks that end a name lookup which
  // takes too long.
  ScheduleNetworkLoop(_kcpConnection, base::Now() + kTick);
}

// Sets a single-shot timer, so every tick must schedule the next. The caller holds _lock, which
// guards _networkLoop. A due time already past gives a delay of zero.
void KcpTransport::ScheduleNetworkLoop(const std::weak_ptr<KcpConnection>& connection,
                                       base::Duration due) {
  _networkLoop = base::Timer::After(
      std::max(due - base::Now(), base::Duration{}),
      base::Delegate<>(this, [this, connection, due] { NetworkLoop(connection, due); }),
      base::Thread::Worker);
}

void KcpTransport::OpenSocket(const KcpConnection* connection) {
  const auto address = _config->GetUdpAddress();
  // Ends the attempt before _lock is taken, since Forget() takes it and the close is raised
  // outside it.
  if (!address) return OnClientDisconnected(connection);
  const std::lock_guard lock(_lock);
  // Disconnect() may have run, or a new connection been made, before the worker got here.
  if (_kcpConnection.get() != connection) return;
  _analytics->SetConnectionUrl(fmt::format("{0}:{1}", address->Host, address->Port));
  _kcpConnection->Connect(address->Host, address->Port, kTimeout, kAuthenticationTimeout);
}

void KcpTransport::Disconnect() {
  // Keeps this object alive if a handler of the close lets go of its last owner.
  const auto self = shared_from_this();
  if (const auto connection = Connection()) {
    connection->Disconnect();
    // The connection raises nothing while its name lookup is under way, so it is forgotten here as
    // well; after a raised end this finds nothing left to do.
    Forget(connection.get());
  }
  // Cleared only after the connection's own callback has run, so that OnClientDisconnected() does
  // not take a connection that worked for a failed attempt.
  _connectionEstablished = false;
}

// Returns true once for each connection, however many paths report its end, so the close is raised
// at most once.
bool KcpTransport::Forget(const KcpConnection* connection) {
  const std::lock_guard lock(_lock);
  if (_kcpConnection.get() != connection) return false;
  _logger->Trace("StopNetworkLoop");
  _networkLoop.Cancel();
  _kcpConnection.reset();
  return true;
}

// Each tick is due one period after the one before it was due, however late that one ran and
// however long it took: timers fire on the frame after their time, and counting from the end of
// the last tick would add up to a frame to every period. A tick that comes later than a whole
// period, as after the app was suspended, skips the ones it missed rather than running them back to
// back.
void KcpTransport::NetworkLoop(const std::weak_ptr<KcpConnection>& ticked, base::Duration due) {
  const auto connection = ticked.lock();
  if (!connection || connection != Connection()) return;
  try {
    connection->Tick();
  } catch (const std::exception& error) {
    _logger->Trace("NetworkLoop - Exception: {0}", error.what());
    _analytics->TrackError("NetworkLoop error", std::current_exception());
    // Exceptions from the callbacks arrive here, as they run outside the try block in RunTick().
    OnClientDisconnected(connection.get());
    return;
  }
  const std::lock_guard lock(_lock);
  // Stopped or started anew meanwhile.
  if (_kcpConnection != connection) return;
  const base::Duration late = std::max(base::Now() - due, base::Duration{});
  // With a tick due at 1000 ms, running until 1030 gives 1100 as the next; running until 1250
  // gives 2 + 1 periods, so 1300.
  ScheduleNetworkLoop(connection, due + (late / kTick + 1) * kTick);
}

void KcpTransport::OnClientConnected() {
  _connectionEstablished = true;
  _logger->Trace("OnUdpClientConnected");
  RaiseConnectionOpened();
}

void KcpTransport::OnClientDisconnected(const KcpConnection* connection) {
  _logger->Trace("OnUdpClientDisconnected");
  if (!Forget(connection)) return;
  // Only an attempt that never got its handshake moves on to another address; a connection lost
  // later keeps the address that worked.
  if (!_connectionEstablished && _config->NextUdpUrl()) _logger->Trace("Next udp url");
  RaiseConnectionClosed();
}

void KcpTransport::OnClientDataReceived(base::Bytes data, bool compressed) {
  _logger->Trace("OnUdpClientDataReceived");
  const KcpOpCode opCode = data.empty() ? KcpOpCode::None : KcpOpCode{data[0]};
  if (opCode != KcpOpCode::QuarnResponse && opCode != KcpOpCode::QuarnResponseCompressed) return;
  compressed = compressed || opCode == KcpOpCode::QuarnResponseCompressed;
  // Read in a statement of its own, because the lambda's capture below moves the data away.
  const std::size_t size = data.capacity();
  PostProcessing(size, [this, frame = std::move(data), compressed] {
    if (auto message = ReadMessage(frame, compressed)) RaiseMessageReceived(std::move(message));
  });
}

std::optional<QuarnObject> KcpTransport::ReadMessage(base::ByteView frame, bool compressed) {
  if (frame.size() < Wire::kFrameHeaderSize) throw base::FormatError("The frame has no length");
  const std::uint32_t length = base::ReadLittleEndian(frame.subspan(1, 4));
  // The check above keeps the subtraction from wrapping, and comparing this way avoids adding to a
  // length that came from the peer.
  if (length > frame.size() - Wire::kFrameHeaderSize) {
    _logger->Error(
        "ProcessMessage - Message length (${0} bytes) is greater than the buffer size (${1} bytes)",
        static_cast<std::int32_t>(length), frame.size());
    return std::nullopt;
  }
  return Deserialize(frame.subspan(Wire::kFrameHeaderSize, length), compressed);
}

void KcpTransport::SendMessage(const QuarnObject& message) {
  // The job gets a clone of its own, so the caller may change or drop the message once this
  // returns.
  PostSending([this, message = message.DeepClone()] { DoSendRequest(message); });
}

void KcpTransport::SendBatch(const std::vector<QuarnObject>& messages) {
  if (messages.size() == 1) return SendMessage(messages.front());
  PostSending([this, messages = DeepClone(messages)] { DoSendBatch(messages); });
}

void KcpTransport::DoSendRequest(const QuarnObject& message) {
  const base::ByteView frame = SerializeMessage(message, /*writeLength=*/true);
  if (const auto connection = Connection()) connection->SendData(frame, KcpChannel::Reliable);
}

void KcpTransport::DoSendBatch(const std::vector<QuarnObject>& messages) {
  const auto connection = Connection();
  // The connection refuses it and says so.
  if (messages.empty()) {
    if (connection) connection->SendBatchReliable({});
    return;
  }
  std::vector<base::Bytes> items;
  items.reserve(messages.size());
  const auto sendItems = [&] {
    if (connection && !items.empty()) connection->SendBatchReliable(items);
    items.clear();
  };
  for (const QuarnObject& message : messages) {
    const base::ByteView item = SerializeMessage(message, /*writeLength=*/false);
    // The same bound as for an empty batch in SendBatchReliable(), so the items handed over there
    // each fit.
    if (Wire::kBatchItemLengthSize + item.size() < Wire::kMaxKcpMessageSize) {
      // Copied, as the view does not own its bytes and the next message is serialized before the
      // batch is sent.
      items.emplace_back(item.begin(), item.end());
      continue;
    }
    // One that no batch can hold goes as a frame of its own, with its length: without it the
    // server could not tell the frame from one that has it. The order stays as it was.
    sendItems();
    DoSendRequest(message);
  }
  sendItems();
}

base::ByteView KcpTransport::SerializeMessage(const QuarnObject& message, bool writeLength) {
  // Asks for free bytes in front: the whole frame header, or just the op code for a batch item,
  // whose length the batch itself carries. The op code is written afterwards, once it is known
  // whether the content was compressed.
  const auto [frame, compressed] = Serialize(message, writeLength ? Wire::kFrameHeaderSize : 1);
  frame[0] = static_cast<std::uint8_t>(compressed ? KcpOpCode::QuarnRequestCompressed
                                                  : KcpOpCode::QuarnRequest);
  if (writeLength) BytesUtil::WriteInt(frame, 1, static_cast<std::int32_t>(frame.size() - 1));
  return frame;
}

}  // namespace Tavro::Quarn
