// How the client reports its own health to the game's analytics. Any thread; the game's tracker is
// called on the main thread only, and another thread waits for that as IMainThreadRunner says.
#pragma once

#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "backend/core/services/services.h"
#include "base/clock.h"
#include "base/handle.h"
#include "base/value.h"

namespace Tavro::Quarn {

// Implemented by the game, in a base::Trackable object.
class IQuarnCommunicatorAnalyticsTracker {
 public:
  virtual ~IQuarnCommunicatorAnalyticsTracker() = default;

  // While this is false, events are dropped and the ids wait.
  virtual bool IsInitialized() const = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void TrackEvent(const std::string& name, const base::Map& properties) = 0;
  virtual void TrackError(const std::string& name, const std::exception_ptr& exception,
                          const std::optional<base::Map>& properties) = 0;
  // Whether an answer of this type with this code is worth an event.
  virtual bool CheckErrorCodeTracking(const std::string& messageType,
                                      const std::string& errorCode) = 0;
};

using ExternalTracker = base::Handle<IQuarnCommunicatorAnalyticsTracker>;

class QuarnAnalyticsService;

// The tracker of one context.
class QuarnAnalyticsTracker {
 public:
  static constexpr char EVENT_NAME[] = "Quarn Event";
  static constexpr char EVENT_COMMUNICATOR_START_CONNECTION[] = "Communicator Start Connection";
  static constexpr char EVENT_COMMUNICATOR_CONNECTED[] = "Communicator Connected";
  static constexpr char EVENT_COMMUNICATOR_DISCONNECTED[] = "Communicator Disconnected";
  static constexpr char EVENT_ERROR_CODE_NOT_OK[] = "ErrorCode not ok";

  QuarnAnalyticsTracker(const QuarnAnalyticsService& service, std::string contextId);

  // Durations are reported in this form.
  static double Milliseconds(base::Duration time) {
    return static_cast<double>(time.count()) / 1e3;
  }

  bool IsEnabled() const { return _isEnabled; }

  base::Duration PingTime() const { return _pingTime; }
  void SetPingTime(base::Duration time) { _pingTime = time; }
  // From the latest send to the next message received.
  base::Duration ServerReaction() const { return _serverReaction; }
  void SetServerReaction(base::Duration time) { _serverReaction = time; }
  base::Duration ConnectionEstablishmentTime() const { return _connectionEstablishmentTime; }
  void SetConnectionEstablishmentTime(base::Duration time) { _connectionEstablishmentTime = time; }
  base::Duration UdpConnectionTime() const { return _udpConnectionTime; }
  void SetUdpConnectionTime(base::Duration time) { _udpConnectionTime = time; }
  std::optional<std::string> ConnectionUrl() const;
  void SetConnectionUrl(std::string url);
  bool ConnectionEventsEnabled() const { return _connectionEventsEnabled; }
  void SetConnectionEventsEnabled(bool enabled) { _connectionEventsEnabled = enabled; }

  // The events carry these, but no transport measures them.
  base::Duration WebSocketTcpClientConnectionTime() const { return {}; }
  base::Duration WebSocketSslAuthenticateTime() const { return {}; }
  base::Duration WebSocketHandshakeTime() const { return {}; }
  std::optional<std::string> WebSocketDisconnectReason() const { return std::nullopt; }

  void SetExternalTracker(ExternalTracker tracker);
  // Whether the game's tracker takes events; if it does, it is handed the ids that wait.
  bool CheckReady();
  void SetDebugId(std::string id);
  void SetUserId(std::string userId);

  // These add their own properties to the caller's map.
  void TrackEvent(const std::string& name, std::optional<base::Map> properties = {});
  void TrackError(const std::string& name, const std::exception_ptr& exception,
                  std::optional<base::Map> properties = {});
  void TrackErrorCodeNotOk(const std::string& messageType, const std::string& errorCode,
                           const std::optional<base::Map>& data);

 private:
  friend class QuarnAnalyticsService;

  // Runs `report` on the main thread when the game's tracker is ready.
  void WhenReady(const std::function<void(const ExternalTracker&)>& report);
  void DeliverIds(const ExternalTracker& tracker);

  const bool _isEnabled;
  const std::string _contextId;
  const std::shared_ptr<IMainThreadRunner> _mainThreadRunner;

  std::atomic<base::Duration> _pingTime{};
  std::atomic<base::Duration> _serverReaction{};
  std::atomic<base::Duration> _connectionEstablishmentTime{};
  std::atomic<base::Duration> _udpConnectionTime{};
  std::atomic<bool> _connectionEventsEnabled = true;

  // Guards the rest, and is never held during a call to the game.
  mutable std::mutex _mutex;
  std::optional<std::string> _connectionUrl;
  ExternalTracker _externalTracker;
  std::string _userId;
  std::string _debugId;
};

class IQuarnAnalyticsService {
 public:
  virtual ~IQuarnAnalyticsService() = default;

  // The same tracker for the whole run.
  virtual std::shared_ptr<QuarnAnalyticsTracker> GetTracker(const std::string& contextId) = 0;
  virtual void SetTracker(ExternalTracker tracker) = 0;
};

class QuarnAnalyticsService : public IQuarnAnalyticsService {
 public:
  std::shared_ptr<QuarnAnalyticsTracker> GetTracker(const std::string& contextId) override;
  void SetTracker(ExternalTracker tracker) override;
  virtual bool IsEnabled() const { return true; }

 private:
  std::mutex _trackersLock;
  ExternalTracker _externalTracker;
  std::map<std::string, std::shared_ptr<QuarnAnalyticsTracker>> _trackers;
};

}  // namespace Tavro::Quarn
