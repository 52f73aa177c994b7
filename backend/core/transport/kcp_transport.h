// The first choice of transport: frames over a KcpConnection, which a worker ticks every 100 ms,
// at a steady rate.
#pragma once

#include "backend/core/message/wire.h"
#include "backend/core/transport/transport.h"

namespace Tavro::Quarn {

class KcpConnection;

class KcpTransport final : public Transport {
 public:
  KcpTransport(std::shared_ptr<QuarnConfig> config,
               std::shared_ptr<QuarnAnalyticsTracker> analytics);

  bool Started() const override { return Connection() != nullptr; }
  bool Connected() const override;
  bool ConnectionEstablished() const override { return _connectionEstablished; }

  void Connect() override;
  // Raises the closed handler inside the call, unless the socket has not connected yet.
  void Disconnect() override;
  void SendMessage(const QuarnObject& message) override;
  void SendBatch(const std::vector<QuarnObject>& messages) override;

 private:
  std::shared_ptr<KcpConnection> Connection() const;
  void OpenSocket(const KcpConnection* connection);
  // False when the connection is no longer the current one.
  bool Forget(const KcpConnection* connection);
  // Under the lock.
  void ScheduleNetworkLoop(const std::weak_ptr<KcpConnection>& connection, base::Duration due);
  // Ticks the connection, if it is still the current one, and schedules the next tick.
  void NetworkLoop(const std::weak_ptr<KcpConnection>& ticked, base::Duration due);

  void OnClientConnected();
  void OnClientDisconnected(const KcpConnection* connection);
  void OnClientDataReceived(base::Bytes data, bool compressed);
  std::optional<QuarnObject> ReadMessage(base::ByteView frame, bool compressed);

  void DoSendRequest(const QuarnObject& message);
  void DoSendBatch(const std::vector<QuarnObject>& messages);
  base::ByteView SerializeMessage(const QuarnObject& message, bool writeLength);

  std::atomic<bool> _connectionEstablished = false;
  // Guards the rest.
  mutable std::mutex _lock;
  std::shared_ptr<KcpConnection> _kcpConnection;
  base::Timer _networkLoop;
};

}  // namespace Tavro::Quarn
