/*
 * Turns each analytics call into one journal record, filed under the name of its service. The
 * methods keep nothing between calls, so records appear in call order and no call depends on an
 * earlier one. Keys are masked, while user ids, names and values are recorded as given.
 */
#include "sdk/analytics/local_analytics.h"

#include "base/text.h"
#include "sdk/journal.h"

namespace sdk {
namespace {

constexpr Journal kApp("app_analytics");
constexpr Journal kMetrics("metrics");
constexpr Journal kProduct("product_analytics");

}  // namespace

void LocalAppAnalytics::LogEvent(std::string_view name, const base::Map& parameters) {
  // Recorded as "properties", the word the other two services use, so that event records look
  // alike in all three.
  kApp.Record("LogEvent", {{"name", name}, {"properties", parameters}});
}

void LocalAppAnalytics::SetUserId(std::string_view id) { kApp.Record("SetUserId", {{"id", id}}); }

void LocalAppAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  kApp.Record("SetUserProperty", {{"name", name}, {"value", value}});
}

void LocalMetrics::ReportEvent(std::string_view name, const base::Map& properties) {
  kMetrics.Record("ReportEvent", {{"name", name}, {"properties", properties}});
}

// Events are recorded as they are reported, so there is no buffer to empty and only the call
// itself is noted.
void LocalMetrics::SendEventsBuffer() { kMetrics.Record("SendEventsBuffer"); }

void LocalMetrics::SetUserProfileId(std::string_view id) {
  kMetrics.Record("SetUserProfileId", {{"id", id}});
}

void LocalMetrics::ReportAdRevenue(const AdRevenue& revenue) {
  // Indexed by the enumerator's value, so the order must match Metrics::AdType: Rewarded is 2 and
  // gives the third text. A new enumerator needs an entry here.
  constexpr const char* kTypes[] = {"Banner", "Interstitial", "Rewarded"};
  kMetrics.Record("ReportAdRevenue", {{"revenue", revenue.revenue},
                                      {"currency", revenue.currency},
                                      {"adType", kTypes[static_cast<int>(revenue.adType)]},
                                      {"adNetwork", revenue.adNetwork},
                                      {"adUnitName", revenue.adUnitName},
                                      {"adPlacementName", revenue.adPlacementName}});
}

void LocalProductAnalytics::SetTrackSessionEvents(bool enabled) {
  kProduct.Record("SetTrackSessionEvents", {{"enabled", enabled}});
}

void LocalProductAnalytics::SetLogging(bool enabled) {
  kProduct.Record("SetLogging", {{"enabled", enabled}});
}

void LocalProductAnalytics::Init(std::string_view /*apiKey*/,
                                 const std::optional<std::string>& userId) {
  kProduct.Record("Init", {{"apiKey", base::kMask}, {"userId", userId}});
}

void LocalProductAnalytics::LogEvent(std::string_view name, const base::Map& properties) {
  kProduct.Record("LogEvent", {{"name", name}, {"properties", properties}});
}

void LocalProductAnalytics::SetUserId(std::string_view id) {
  kProduct.Record("SetUserId", {{"id", id}});
}

void LocalProductAnalytics::SetUserProperty(std::string_view name, const base::Value& value) {
  kProduct.Record("SetUserProperty", {{"name", name}, {"value", value}});
}

void LocalProductAnalytics::AddUserProperty(std::string_view name, const base::Value& value) {
  // Records the amount passed in, not a running total, since no property values are kept.
  kProduct.Record("AddUserProperty", {{"name", name}, {"value", value}});
}

}  // namespace sdk
