// The framework's door to the remote-configuration service and to the analytics that come with it.
// Main thread.
#pragma once

#include <string_view>

#include "base/event.h"
#include "base/value.h"

namespace Tavro::Framework {

class FirebaseHelper {
 public:
  // The dependency check has succeeded. A slow one may do so after Initialized() turned true.
  static bool Available();
  // Start-up is over, whether the service is available or not.
  static bool Initialized();
  // Remote values have been put in force in this run.
  static bool Fetched();

  // Each callback runs once: at the end of start-up, or when values are next put in force.
  static void Init(base::Delegate<> callback);
  static void FetchConfig(base::Delegate<> callback);
  // Every remote value as a text; empty while the service is unavailable.
  static base::Map GetConfig();

  // These do nothing while the service is unavailable.
  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, std::string_view parameterName, int value);
  static void LogEvent(std::string_view name, std::string_view parameterName,
                       std::string_view value);
};

}  // namespace Tavro::Framework
