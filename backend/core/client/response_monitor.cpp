#include "backend/core/client/response_monitor.h"

#include <vector>

#include "backend/core/config/vocabulary.h"

namespace Tavro::Quarn {
namespace {

constexpr std::chrono::seconds kCheckPeriod{1};

}  // namespace

ResponseMonitor::ResponseMonitor(std::shared_ptr<QuarnAnalyticsTracker> analytics, Logger logger)
    : _analytics(std::move(analytics)), _logger(std::move(logger)) {}

void ResponseMonitor::Add(int requestId, const std::string& messageType) {
  if (messageType == QuarnMessageTypes::USER_LOGIN) return;
  _items[requestId] = {base::Now(), messageType};
  if (!_timer.IsPending()) _timer = base::Timer::Every(kCheckPeriod, [this] { ReportOverdue(); });
}

void ResponseMonitor::Remove(int requestId, const std::string& messageType) {
  const auto item = _items.extract(requestId);
  if (!item || item.mapped().messageType == messageType) return;
  _analytics->TrackEvent("Wrong response type",
                         base::Map{{"request_id", requestId},
                                   {"request_type", item.mapped().messageType},
                                   {"response_type", messageType}});
}

void ResponseMonitor::Stop() {
  _items.clear();
  if (!_timer.IsPending()) return;
  _timer.Cancel();
  _logger->Trace("ResponseMonitoring - finish");
}

void ResponseMonitor::ReportOverdue() {
  std::vector<base::Map> reports;
  std::erase_if(_items, [&](const auto& entry) {
    const auto& [id, item] = entry;
    if (base::Now() - item.time <= RESPONSE_MONITORING_MAX_DELAY) return false;
    reports.push_back({{"request_id", id}, {"message_type", item.messageType}});
    return true;
  });
  // The game's tracker may dispose the context, and this monitor with it.
  const auto analytics = _analytics;
  for (const base::Map& report : reports) analytics->TrackEvent("Response not found", report);
}

}  // namespace Tavro::Quarn
