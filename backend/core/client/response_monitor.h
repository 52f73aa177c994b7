// Reports to the analytics the requests whose answer does not come, or is of another type. Main
// thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "backend/core/analytics/analytics.h"
#include "base/runtime.h"

namespace Tavro::Quarn {

class ResponseMonitor {
 public:
  static constexpr std::chrono::milliseconds RESPONSE_MONITORING_MAX_DELAY{3000};

  ResponseMonitor(std::shared_ptr<QuarnAnalyticsTracker> analytics, Logger logger);
  ResponseMonitor(const ResponseMonitor&) = delete;
  ResponseMonitor& operator=(const ResponseMonitor&) = delete;

  void Add(int requestId, const std::string& messageType);
  void Remove(int requestId, const std::string& messageType);
  // Forgets every request. The next Add() starts it again.
  void Stop();

 private:
  struct ResponseMonitoringItem {
    base::Duration time;
    std::string messageType;
  };

  void ReportOverdue();

  const std::shared_ptr<QuarnAnalyticsTracker> _analytics;
  const Logger _logger;
  std::map<int, ResponseMonitoringItem> _items;
  base::Timer _timer;
};

}  // namespace Tavro::Quarn
