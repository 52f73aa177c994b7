#include "backend/core/client/communicator.h"

#include <algorithm>
#include <limits>

#include "backend/core/config/vocabulary.h"
#include "backend/core/requests/request.h"

namespace Tavro::Quarn {
namespace {

using Tracker = QuarnAnalyticsTracker;

base::Map UdpProperties(const Tracker& tracker) {
  return {{"connection_type", "udp"},
          {"connection_time", Tracker::Milliseconds(tracker.UdpConnectionTime())},
          {"connection_url", tracker.ConnectionUrl()}};
}

base::Map WebSocketSteps(const Tracker& tracker) {
  return {{"connection_url", tracker.ConnectionUrl()},
          {"ws tcp client connection",
           Tracker::Milliseconds(tracker.WebSocketTcpClientConnectionTime())},
          {"ws ssl auth", Tracker::Milliseconds(tracker.WebSocketSslAuthenticateTime())},
          {"ws upgrade request", Tracker::Milliseconds(tracker.WebSocketHandshakeTime())}};
}

base::Map WebSocketProperties(const Tracker& tracker) {
  const base::Duration total = tracker.ConnectionEstablishmentTime();
  const base::Duration steps = tracker.WebSocketTcpClientConnectionTime() +
                               tracker.WebSocketSslAuthenticateTime() +
                               tracker.WebSocketHandshakeTime();
  base::Map properties{{"connection_type", "websocket"},
                       {"connection_time", Tracker::Milliseconds(total)}};
  properties.Merge(WebSocketSteps(tracker));
  properties.Set("ws misc", total.count() > 0 ? Tracker::Milliseconds(total - steps) : 0.0);
  return properties;
}

}  // namespace

QuarnCommunicator::QuarnCommunicator(std::shared_ptr<QuarnConfig> config)
    : _instanceId(base::Rng().Range(0, std::numeric_limits<int>::max())),
      _config(std::move(config)),
      _analytics(QuarnServices::Analytics()->GetTracker(
          base::Require(_config, "The backend configuration").ContextId())),
      _logger(QuarnServices::LogService()->GetLogger("QuarnCommunicator")),
      _safeEventRaiser([this](const std::string& subscriber, const std::exception_ptr& error) {
        _logger->Trace("({0}) RaiseEvent - Error in the handler {1}: {2}", _instanceId, subscriber,
                       base::Describe(error));
      }) {
  _logger->Trace("PACKAGE VERSION: {0}", PackageInfo::VERSION_NAME);
}

std::optional<std::string> QuarnCommunicator::ConnectionId() const {
  return _client ? _client->ConnectionId() : std::nullopt;
}

base::Duration QuarnCommunicator::CurrentRequestElapsed() const {
  return _client ? _client->CurrentRequestElapsed() : base::Duration{};
}

void QuarnCommunicator::SetBatchMode(bool batchMode) {
  if (_client) _client->SetBatchMode(batchMode);
}

void QuarnCommunicator::InitClient() {
  const auto self = shared_from_this();
  _delayedInit.Cancel();
  if (LoggedIn()) return _logger->Warning("({0}) InitClient - already logged in", _instanceId);

  if (!_client) {
    _disposed = false;
    _client = std::make_shared<QuarnClient>(_config);
    _client->ConnectionOpened += {this, &QuarnCommunicator::OnClientConnectionOpened};
    _client->ConnectionClosed += {this, &QuarnCommunicator::OnClientConnectionClosed};
    _client->UdpConnectionFailed += {this, &QuarnCommunicator::AnalyticsTrackUdpConnectionFailed};
    _client->MessageReceived += {this, &QuarnCommunicator::OnMessageReceived};
  }
  if (_client->Connected()) return;
  _disconnecting = false;
  _client->Connect();
  AnalyticsTrackStartConnection();
}

void QuarnCommunicator::Disconnect() {
  _logger->Trace("({0}) Disconnect", _instanceId);
  _roomJoined.reset();
  _disconnecting = true;
  _delayedInit.Cancel();
  if (Connected()) _client->Disconnect();
}

void QuarnCommunicator::Dispose() {
  if (std::exchange(_disposed, true)) return;
  const auto self = shared_from_this();
  _logger->Trace("({0}) Dispose", _instanceId);
  if (_client) {
    _client->ConnectionOpened.Clear();
    _client->ConnectionClosed.Clear();
    _client->UdpConnectionFailed.Clear();
    _client->MessageReceived.Clear();
  }
  Disconnect();
  DisposeRequests();
  // Its subscribers still find the client.
  _safeEventRaiser.RaiseEvent(PreDestroy);
  // Disconnect() leaves an attempt running, and nobody would hear of its outcome.
  if (const auto client = std::exchange(_client, nullptr)) client->Disconnect();
}

void QuarnCommunicator::DisposeRequests() {
  const auto self = shared_from_this();
  _logger->Trace("({0}) DisposeRequests", _instanceId);
  for (const auto& request : std::exchange(_requests, {})) request->Dispose();
}

void QuarnCommunicator::DisposeRoomRequests() {
  const auto self = shared_from_this();
  _logger->Trace("({0}) DisposeRoomRequests", _instanceId);
  for (const auto& request : RequestList(_requests)) {
    if (request->MessageType().starts_with(QuarnMessageTypes::PREFIX_ROOM)) request->Dispose();
  }
}

void QuarnCommunicator::OnClientConnectionOpened() {
  _logger->Trace("({0}) Client connection opened", _instanceId);
  _restoreConnectionAttempt = 0;
  _disconnecting = false;
  _analytics->SetConnectionEventsEnabled(true);
  AnalyticsTrackConnectionSucceeded();
  _safeEventRaiser.RaiseEvent(ConnectionSucceeded);
}

void QuarnCommunicator::OnClientConnectionClosed() {
  _logger->Trace("({0}) [{1}] Client connection closed", _instanceId, ConnectionId().value_or(""));
  _roomJoined.reset();
  AnalyticsTrackConnectionFailed();
  OnConnectionFailed();
}

void QuarnCommunicator::OnConnectionFailed() {
  if (_restoreConnectionAttempt >= RestoreConnectionAttempts || _disconnecting) {
    if (ConnectionFailed.Empty()) return;
    _safeEventRaiser.RaiseEvent(ConnectionFailed, false);
    DisposeRequests();
    return;
  }

  _safeEventRaiser.RaiseEvent(ConnectionFailed, true);
  if (_disposed) return;
  ++_restoreConnectionAttempt;
  _logger->Trace("({0}) Attempt to restore connection {1}", _instanceId, _restoreConnectionAttempt);
  _analytics->SetConnectionEventsEnabled(false);
  if (!_delayedInit.IsPending()) DelayedInitClient();
}

void QuarnCommunicator::DelayedInitClient() {
  _logger->Trace("({0}) WaitAndInitClient - start delay", _instanceId);
  const std::chrono::milliseconds jitter(
      base::Rng().Range(0, static_cast<int>(RETRY_INIT_CLIENT_RANDOM_DELAY.count())));
  const auto delay = std::clamp(jitter + _restoreConnectionAttempt * RETRY_INIT_CLIENT_DELAY,
                                RETRY_INIT_CLIENT_MIN_DELAY, RETRY_INIT_CLIENT_MAX_DELAY);
  _delayedInit = base::Timer::After(delay, [this] {
    _logger->Trace("({0}) WaitAndInitClient - delay finished", _instanceId);
    InitClient();
  });
}

void QuarnCommunicator::OnMessageReceived(const std::string& messageType,
                                          const std::string& errorCode,
                                          const std::optional<QuarnObject>& data, int requestId) {
  _lastAnsweredId = requestId;
  UpdateRoomState(messageType, errorCode);
  _safeEventRaiser.RaiseEvent(MessageReceived, messageType, errorCode, data, requestId);
  if (errorCode != QuarnErrorCodes::OK) {
    _analytics->TrackErrorCodeNotOk(messageType, errorCode, data);
  }
}

void QuarnCommunicator::UpdateRoomState(const std::string& messageType,
                                        const std::string& errorCode) {
  const bool isJoin = messageType == QuarnMessageTypes::ROOM_JOIN;
  if (!isJoin && messageType != QuarnMessageTypes::ROOM_DEAD) return;
  _roomJoined =
      isJoin && (errorCode == QuarnErrorCodes::OK || errorCode == QuarnErrorCodes::ALREADY_IN_ROOM);
  if (!*_roomJoined) DisposeRoomRequests();
}

void QuarnCommunicator::AnalyticsTrackStartConnection() {
  if (!_analytics->ConnectionEventsEnabled()) return;
  _analytics->TrackEvent(Tracker::EVENT_COMMUNICATOR_START_CONNECTION);
}

void QuarnCommunicator::AnalyticsTrackConnectionSucceeded() {
  const bool isUdp = _client && _client->UdpClientConnected();
  _analytics->TrackEvent(Tracker::EVENT_COMMUNICATOR_CONNECTED,
                         isUdp ? UdpProperties(*_analytics) : WebSocketProperties(*_analytics));
}

void QuarnCommunicator::AnalyticsTrackConnectionFailed() {
  if (!_analytics->ConnectionEventsEnabled()) return;
  base::Map properties{{"connection_id", ConnectionId()}};
  properties.Merge(WebSocketSteps(*_analytics));
  properties.Set("ws disconnect reason", _analytics->WebSocketDisconnectReason());
  _analytics->TrackEvent(Tracker::EVENT_COMMUNICATOR_DISCONNECTED, properties);
}

void QuarnCommunicator::AnalyticsTrackUdpConnectionFailed() {
  if (!_analytics->ConnectionEventsEnabled()) return;
  _analytics->TrackEvent("Communicator Disconnected UDP", UdpProperties(*_analytics));
}

}  // namespace Tavro::Quarn
