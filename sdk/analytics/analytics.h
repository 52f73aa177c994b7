// The three analytics services. Main thread; nothing is reported back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace sdk {

// Milestone events. It comes with RemoteConfig and is usable when that is.
class AppAnalytics {
 public:
  virtual ~AppAnalytics() = default;

  virtual void LogEvent(std::string_view name, const base::Map& parameters) = 0;
  virtual void SetUserId(std::string_view id) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

// Hears of every event of the game, and needs no start.
class Metrics {
 public:
  enum class AdType { Banner, Interstitial, Rewarded };

  struct AdRevenue {
    double revenue = 0;
    std::string currency;
    AdType adType = AdType::Banner;
    std::string adNetwork;
    std::string adUnitName;
    std::string adPlacementName;
  };

  virtual ~Metrics() = default;

  virtual void ReportEvent(std::string_view name, const base::Map& properties) = 0;
  virtual void SendEventsBuffer() = 0;
  virtual void SetUserProfileId(std::string_view id) = 0;
  virtual void ReportAdRevenue(const AdRevenue& revenue) = 0;
};

// Events and user properties, once it has been given a key.
class ProductAnalytics {
 public:
  virtual ~ProductAnalytics() = default;

  virtual void SetTrackSessionEvents(bool enabled) = 0;
  virtual void SetLogging(bool enabled) = 0;
  virtual void Init(std::string_view apiKey, const std::optional<std::string>& userId) = 0;

  virtual void LogEvent(std::string_view name, const base::Map& properties) = 0;
  virtual void SetUserId(std::string_view id) = 0;
  virtual void SetUserProperty(std::string_view name, const base::Value& value) = 0;
  virtual void AddUserProperty(std::string_view name, const base::Value& value) = 0;
};

}  // namespace sdk
