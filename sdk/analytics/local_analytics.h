// Analytics that go no further than the journal. Main thread.
#pragma once

#include "sdk/analytics/analytics.h"

namespace sdk {

// Like its two siblings it has no data members: a call is written down and forgotten, so instances
// are interchangeable and nothing has to be flushed or closed at the end.
class LocalAppAnalytics final : public AppAnalytics {
 public:
  void LogEvent(std::string_view name, const base::Map& parameters) override;
  void SetUserId(std::string_view id) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
};

class LocalMetrics final : public Metrics {
 public:
  void ReportEvent(std::string_view name, const base::Map& properties) override;
  void SendEventsBuffer() override;
  void SetUserProfileId(std::string_view id) override;
  void ReportAdRevenue(const AdRevenue& revenue) override;
};

// Init is recorded like any other call and opens no gate: events logged before it reach the
// journal too, unlike the order the interface describes.
class LocalProductAnalytics final : public ProductAnalytics {
 public:
  void SetTrackSessionEvents(bool enabled) override;
  void SetLogging(bool enabled) override;
  void Init(std::string_view apiKey, const std::optional<std::string>& userId) override;

  void LogEvent(std::string_view name, const base::Map& properties) override;
  void SetUserId(std::string_view id) override;
  void SetUserProperty(std::string_view name, const base::Value& value) override;
  void AddUserProperty(std::string_view name, const base::Value& value) override;
};

}  // namespace sdk
