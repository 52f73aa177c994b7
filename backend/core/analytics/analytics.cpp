/*
 * Passes events, errors and ids from any thread to the game's tracker, and drops reports while
 * that tracker is not ready. Reports go through WhenReady, which moves to the main thread and
 * delivers waiting ids before the report itself. The service keeps one tracker per context and
 * hands a new game tracker to all of them. Both classes release their locks before they wait for
 * the main thread, and changes must keep it so.
 */
#include "backend/core/analytics/analytics.h"

#include <utility>

#include "backend/core/message/quarn_object.h"

namespace Tavro::Quarn {
namespace {

// The reports are filtered by this very spelling.
constexpr std::string_view kContextProperty = "qaurn_context";

// Zero stands for a time that was not measured, and the property is then left out. A count of 1500
// is reported as 1.5.
void SetIfMeasured(base::Map& properties, std::string_view name, base::Duration time) {
  if (time.count() > 0) properties.Set(name, QuarnAnalyticsTracker::Milliseconds(time));
}

}  // namespace

QuarnAnalyticsTracker::QuarnAnalyticsTracker(const QuarnAnalyticsService& service,
                                             std::string contextId)
    : _isEnabled(service.IsEnabled()),
      _contextId(std::move(contextId)),
      _mainThreadRunner(QuarnServices::MainThreadRunner()) {}

std::optional<std::string> QuarnAnalyticsTracker::ConnectionUrl() const {
  const std::lock_guard lock(_mutex);
  return _connectionUrl;
}

void QuarnAnalyticsTracker::SetConnectionUrl(std::string url) {
  const std::lock_guard lock(_mutex);
  _connectionUrl = std::move(url);
}

// The inner block releases _mutex before CheckReady, which locks it again through WhenReady;
// std::mutex is not recursive. The call also delivers ids that were set before the tracker came.
void QuarnAnalyticsTracker::SetExternalTracker(ExternalTracker tracker) {
  {
    const std::lock_guard lock(_mutex);
    _externalTracker = std::move(tracker);
  }
  CheckReady();
}

void QuarnAnalyticsTracker::SetDebugId(std::string id) {
  {
    const std::lock_guard lock(_mutex);
    _debugId = std::move(id);
  }
  CheckReady();
}

// The id waits in _userId until the game's tracker is ready. A newer id replaces one that still
// waits.
void QuarnAnalyticsTracker::SetUserId(std::string userId) {
  {
    const std::lock_guard lock(_mutex);
    _userId = std::move(userId);
  }
  CheckReady();
}

bool QuarnAnalyticsTracker::CheckReady() {
  bool ready = false;
  // The lambda writes to a local of this frame, which works because RunInMainThread returns only
  // after the call has run.
  WhenReady([&](const ExternalTracker&) { ready = true; });
  return ready;
}

void QuarnAnalyticsTracker::WhenReady(const std::function<void(const ExternalTracker&)>& report) {
  std::unique_lock lock(_mutex);
  const ExternalTracker tracker = _externalTracker;
  lock.unlock();
  if (!tracker || !_isEnabled) return;
  _mainThreadRunner->RunInMainThread([&] {
    // The handle is tested again because the game's object may be gone by the time the main thread
    // gets here.
    if (!tracker || !tracker->IsInitialized()) return;
    DeliverIds(tracker);
    report(tracker);
  });
}

void QuarnAnalyticsTracker::DeliverIds(const ExternalTracker& tracker) {
  std::unique_lock lock(_mutex);
  // Taking the ids out under the lock means that each one is delivered once, even if several
  // threads report together.
  const std::string userId = std::exchange(_userId, {});
  const std::string debugId = std::exchange(_debugId, {});
  lock.unlock();
  // Only the tracker with an empty context passes the user id on; the others discard it. The debug
  // id goes out from each, so a context "chat" names its property "chat debugID".
  if (!userId.empty() && _contextId.empty()) tracker->SetUserId(userId);
  if (!debugId.empty()) {
    tracker->SetUserProperty(_contextId.empty() ? "debugID" : _contextId + " debugID", debugId);
  }
}

void QuarnAnalyticsTracker::TrackEvent(const std::string& name,
                                       std::optional<base::Map> properties) {
  WhenReady([&](const ExternalTracker& tracker) {
    if (!properties) properties.emplace();
    properties->Set("event_type", name);
    properties->Set("quarn_package_version", PackageInfo::VERSION_NAME);
    if (!_contextId.empty()) properties->Set(kContextProperty, _contextId);
    SetIfMeasured(*properties, "ping_time", PingTime());
    SetIfMeasured(*properties, "server_reaction", ServerReaction());
    // The game sees the same event name each time, and the caller's name travels as "event_type".
    tracker->TrackEvent(EVENT_NAME, *properties);
  });
}

void QuarnAnalyticsTracker::TrackError(const std::string& name, const std::exception_ptr& exception,
                                       std::optional<base::Map> properties) {
  WhenReady([&](const ExternalTracker& tracker) {
    if (!_contextId.empty()) {
      if (!properties) properties.emplace();
      properties->Set(kContextProperty, _contextId);
    }
    tracker->TrackError(name, exception, properties);
  });
}

void QuarnAnalyticsTracker::TrackErrorCodeNotOk(const std::string& messageType,
                                                const std::string& errorCode,
                                                const std::optional<base::Map>& data) {
  WhenReady([&](const ExternalTracker& tracker) {
    if (!tracker->CheckErrorCodeTracking(messageType, errorCode)) return;
    // The masking comes before the conversion, since afterwards the data is a single string.
    const base::Value json =
        data ? base::Value(MaskCredentials(*data).ToGeneralJSONString()) : base::Value();
    // TrackEvent enters WhenReady a second time, which is possible because _mutex is not held
    // while a report runs.
    TrackEvent(EVENT_ERROR_CODE_NOT_OK,
               base::Map{{"message_type", messageType}, {"error_code", errorCode}, {"data", json}});
  });
}

std::shared_ptr<QuarnAnalyticsTracker> QuarnAnalyticsService::GetTracker(
    const std::string& contextId) {
  // Held from the search to the insertion, so two threads that ask for the same new context get
  // one tracker.
  const std::lock_guard lock(_trackersLock);
  if (const auto found = _trackers.find(contextId); found != _trackers.end()) return found->second;
  auto tracker = std::make_shared<QuarnAnalyticsTracker>(*this, contextId);
  // Not through the setter, which would wait for the main thread under the lock.
  tracker->_externalTracker = _externalTracker;
  _trackers.emplace(contextId, tracker);
  return tracker;
}

void QuarnAnalyticsService::SetTracker(ExternalTracker tracker) {
  std::unique_lock lock(_trackersLock);
  _externalTracker = tracker;
  // The handle is stored and the map copied under one lock. A tracker made earlier is in the copy,
  // and one made later starts with the new handle, so none is missed.
  const auto trackers = _trackers;
  lock.unlock();
  for (const auto& [id, contextTracker] : trackers) contextTracker->SetExternalTracker(tracker);
}

}  // namespace Tavro::Quarn
