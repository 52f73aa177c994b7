// A reliable and an unreliable channel to one UDP endpoint of the backend: KCP with a handshake,
// pings, time-outs, chunks and batches (see message/wire.h).
//
// It is owned by a std::shared_ptr, and any thread may call it. The callbacks are set before
// Connect(). They run at the end of the call that caused them, outside the connection's lock.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/core/message/wire.h"
#include "backend/core/transport/udp_socket_wrapper.h"
#include "base/runtime.h"
#include "net/kcp.h"

namespace Tavro::Quarn {

class KcpConnection : public std::enable_shared_from_this<KcpConnection> {
 public:
  static constexpr std::size_t CHANNEL_HEADER_SIZE = 1;
  static constexpr std::chrono::milliseconds PING_INTERVAL{1000};
  static constexpr std::chrono::milliseconds MAX_PINGLESS_INTERVAL{298'000};
  static constexpr std::uint16_t KCP_SEND_WINDOW_SIZE = 4096;
  static constexpr std::uint16_t KCP_RECEIVE_WINDOW_SIZE = 4096;
  static constexpr std::size_t QUEUE_DISCONNECT_THRESHOLD = 10'000;
  static constexpr std::size_t MAX_KCP_MESSAGE_SIZE = Wire::kMaxKcpMessageSize;
  static constexpr std::size_t CHUNK_DATA_SIZE = Wire::kChunkDataSize;
  static constexpr std::size_t UnreliableMaxMessageSize =
      Wire::kMaxDatagramSize - CHANNEL_HEADER_SIZE;

  enum class KcpState { Connected, Authenticated, Disconnected };

  KcpConnection();

  // Returns at once; OnAuthenticated or OnDisconnected follows. The handshake must be answered
  // within `authenticationTimeout` of this call, name lookup included, or `timeout` when that is
  // not above zero.
  void Connect(const std::string& host, std::uint16_t port, base::Duration timeout,
               base::Duration authenticationTimeout);
  void Disconnect();
  // True once the handshake is answered.
  bool Connected() const;

  base::Duration PingTime() const { return _pingTime; }
  void SetPingTime(base::Duration time) { _pingTime = time; }

  // What cannot be sent is logged and dropped. Reliable data leaves with the next TickOutgoing().
  void SendData(base::ByteView data, KcpChannel channel);
  void SendBatchReliable(const std::vector<base::Bytes>& data);

  void TickIncoming();
  void TickOutgoing();
  void Tick();

  std::function<void()> OnAuthenticated;
  std::function<void(base::Bytes message, KcpChannel, bool compressed)> OnData;
  std::function<void()> OnDisconnected;

 private:
  struct ChunkedMessageItem {
    base::Bytes buffer;
    std::size_t length = 0;
  };

  // Runs `step` under the lock. The outermost call then runs the callbacks that became due.
  void Locked(const base::Job& step);
  void RunTick(const base::Job& tick);
  void RaiseData(base::Bytes message, KcpChannel channel, bool compressed);
  base::Duration Elapsed() const { return base::Now() - _refTime; }

  void OnSocketConnected();
  void OnSocketDisconnected();
  void DisposeSocket();

  bool CanSend(bool empty, std::string_view what);
  void SendChunked(base::ByteView data);
  void SendReliable(KcpHeader header, base::ByteView content = {});
  void SocketSend(KcpChannel channel, base::ByteView data);

  void SocketReceive();
  void RawInput(base::ByteView datagram);
  bool ReceiveNextReliable();
  void HandleReliable(KcpHeader header, base::ByteView message, base::Duration time);
  void HandleReliableData(base::ByteView message);
  void HandleReliableChunk(base::ByteView message, bool compressed);
  void UpdateLastReceiveTime();

  void HandleConnecting();
  void HandleTimeout(base::Duration time);
  void HandleDeadLink();
  void HandlePing(base::Duration time);
  void HandleChoked();

  template <class... Args>
  void WarnAndDisconnect(Tavro::Logging::ILogger::Format<Args...> format, const Args&... args) {
    _logger->Warning<Args...>(format, args...);
    Disconnect();
  }

  const Logger _logger;
  std::atomic<base::Duration> _pingTime{};

  // Guards the rest. The engine's output and the socket's failure come back in under it.
  mutable std::recursive_mutex _lock;
  bool _insideStep = false;
  std::vector<base::Job> _dueCallbacks;

  std::shared_ptr<UdpSocketWrapper> _socket;
  std::optional<net::Kcp> _kcp;
  KcpState _state = KcpState::Disconnected;

  std::array<std::uint8_t, Wire::kMaxDatagramSize> _socketReceiveBuffer{};
  base::Bytes _socketSendBuffer;
  base::Bytes _kcpReceiveBuffer;
  base::Bytes _kcpSendBuffer;
  std::map<std::uint8_t, ChunkedMessageItem> _chunkedMessages;
  std::uint8_t _chunkedMessageId = 0;

  base::Duration _timeout{};
  base::Duration _authenticationTimeout{};
  // On the run's clock. Until the socket connects, the name is being looked up.
  base::Duration _connectStart{};
  bool _connecting = false;
  // When the socket connected. The times below count from it.
  base::Duration _refTime{};
  // When the peer was last heard from: data of its own, or a datagram that is not for the engine.
  // Bare acknowledgements count only while the peer cannot have the pings yet.
  base::Duration _lastReceiveTime{};
  base::Duration _lastPingTime{};
  // Pings sent since then, and the engine's number of the first of them.
  int _pingsCount = 0;
  std::optional<std::uint32_t> _firstUnansweredPing;
};

}  // namespace Tavro::Quarn
