// The attribution service, which says where an install came from and counts events by their
// tokens. Main thread, and so are its callbacks.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/value.h"

namespace sdk {

struct AttributionRecord {
  std::string adid;
  std::string network;
  std::string adgroup;
  std::string campaign;
  std::string creative;
  std::string clickLabel;
  std::string trackerName;
  std::string trackerToken;
  std::string costType;
  std::optional<double> costAmount;
  std::string costCurrency;
  std::string fbInstallReferrer;

  // Every field under its name, in this order.
  base::Map Properties() const;
};

struct AttributionEvent {
  std::string token;
  std::vector<std::pair<std::string, std::string>> callbackParameters;
};

struct AttributionAdRevenue {
  std::string source;
  double revenue = 0;
  std::string currency;
  std::string network;
  std::string unit;
  std::string placement;
};

struct AttributionConfig {
  enum class Environment { Sandbox, Production };
  enum class LogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

  struct Outcome {
    std::string message;
    // Empty for a session.
    std::string eventToken;
  };

  std::string appToken;
  Environment environment = Environment::Sandbox;
  bool allowSuppressLogLevel = false;
  LogLevel logLevel = LogLevel::Verbose;
  bool sendInBackground = false;
  bool eventBuffering = false;
  bool launchDeferredDeeplink = true;

  std::string callbackObjectName;
  base::Delegate<const std::string&> deferredDeeplink;
  base::Delegate<const AttributionRecord&> attributionChanged;
  base::Delegate<const Outcome&> eventSuccess;
  base::Delegate<const Outcome&> eventFailure;
  base::Delegate<const Outcome&> sessionSuccess;
  base::Delegate<const Outcome&> sessionFailure;
  base::Delegate<const std::string&> logSink;
};

class Attribution {
 public:
  virtual ~Attribution() = default;

  virtual void Start(AttributionConfig config) = 0;
  // Nothing until the service knows.
  virtual std::optional<AttributionRecord> CurrentAttribution() const = 0;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
  virtual void TrackAdRevenue(const AttributionAdRevenue& revenue) = 0;
};

}  // namespace sdk
