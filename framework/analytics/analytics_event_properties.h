// The base of the records that the framework hands to the game's trackers, and the tracker of user
// properties. Records are built on the main thread; a tracker may keep a copy.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace Tavro::Framework::Analytics {

// Any thread.
class ConcurrentProperties {
 public:
  void Set(std::string_view key, base::Value value) {
    const std::lock_guard lock(_mutex);
    _values.Set(key, std::move(value));
  }

  base::Map Snapshot() const {
    const std::lock_guard lock(_mutex);
    return _values.Clone();
  }

 private:
  mutable std::mutex _mutex;
  base::Map _values;
};

class AnalyticsEventProperties {
 public:
  // Made on first use.
  ConcurrentProperties& CustomProperties() const {
    if (!_customProperties) _customProperties = std::make_shared<ConcurrentProperties>();
    return *_customProperties;
  }

 private:
  mutable std::shared_ptr<ConcurrentProperties> _customProperties;
};

class ISetUserPropertyAnalyticsTracker {
 public:
  virtual ~ISetUserPropertyAnalyticsTracker() = default;

  virtual void SetUserProperty(std::string_view name, const std::optional<std::string>& value) = 0;
};

class IUserPropertiesAnalyticsTracker : public ISetUserPropertyAnalyticsTracker {};

}  // namespace Tavro::Framework::Analytics
