// The remote-configuration service. Main thread, and so is its event.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/event.h"
#include "base/task.h"
#include "base/value.h"

namespace sdk {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid };
enum class FetchStatus { Success, Failure, Pending };
enum class RemoteConfigError { None, UpdateStreamError, UpdateNotFetched };

inline std::string_view NameOf(DependencyStatus status) {
  constexpr std::string_view kNames[] = {"Available", "UnavailableDisabled", "UnavailableInvalid"};
  return kNames[static_cast<int>(status)];
}

inline std::string_view NameOf(RemoteConfigError error) {
  constexpr std::string_view kNames[] = {"None", "UpdateStreamError", "UpdateNotFetched"};
  return kNames[static_cast<int>(error)];
}

struct ConfigUpdate {
  RemoteConfigError error = RemoteConfigError::None;
  std::vector<std::string> updatedKeys;
};

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;

  // Whether this service and AppAnalytics can be used on this device. May throw.
  virtual base::Task<DependencyStatus> CheckDependencies() = 0;
  // Called once, after a successful check.
  virtual void Start() = 0;

  // Values younger than `cacheExpiration` need not be asked for again. May throw.
  virtual base::Task<> Fetch(base::Duration cacheExpiration) = 0;
  virtual FetchStatus LastFetchStatus() const = 0;
  // Puts the fetched values in force; false when there were none.
  virtual base::Task<bool> Activate() = 0;
  // The values in force, each a text.
  virtual base::Map AllValues() const = 0;

  // The service has fetched new values by itself, or failed to.
  base::Event<const ConfigUpdate&> Updated;
};

}  // namespace sdk
