/*
 * Journals what would be sent to an attribution service and answers with a fixed organic record
 * once started. The only state is whether Start was called; the configuration is recorded in part
 * and then dropped, its callbacks unused. Event tokens are translated to names through the current
 * Deployment before they are written.
 */
#include "sdk/attribution/local_attribution.h"

#include "base/text.h"
#include "sdk/deployment.h"
#include "sdk/journal.h"

namespace sdk {
namespace {

constexpr Journal kJournal("attribution");

// A token is a secret, so the journal says which event it stands for.
std::string_view EventName(std::string_view token) {
  // Both token sets are searched, the standard one first, because the event carries only a token
  // and not the set it came from. A token found in neither is masked, so the raw text never
  // reaches the journal.
  const Deployment& deployment = Deployment::Current();
  for (const auto* tokens :
       {&deployment.attributionTokens, &deployment.chinaIosAttributionTokens}) {
    if (const std::string_view name = tokens->NameOf(token); !name.empty()) return name;
  }
  return base::kMask;
}

}  // namespace

void LocalAttribution::Start(AttributionConfig config) {
  _started = true;
  const bool sandbox = config.environment == AttributionConfig::Environment::Sandbox;
  kJournal.Record("Start", {{"appToken", base::kMask},
                            {"environment", sandbox ? "Sandbox" : "Production"},
                            {"allowSuppressLogLevel", config.allowSuppressLogLevel},
                            {"logLevel", static_cast<int>(config.logLevel)},
                            {"sendInBackground", config.sendInBackground},
                            {"eventBuffering", config.eventBuffering},
                            {"launchDeferredDeeplink", config.launchDeferredDeeplink}});
}

std::optional<AttributionRecord> LocalAttribution::CurrentAttribution() const {
  // Before Start the answer is "not known yet", as the interface allows; afterwards it is at once
  // the same record for every call.
  if (!_started) return std::nullopt;
  return AttributionRecord{.adid = "local", .network = "Organic", .trackerName = "Organic"};
}

void LocalAttribution::TrackEvent(const AttributionEvent& event) {
  base::Map parameters;
  parameters.Reserve(event.callbackParameters.size());
  for (const auto& [name, value] : event.callbackParameters) parameters.Set(name, value);
  kJournal.Record("TrackEvent", {{"event", EventName(event.token)}, {"parameters", parameters}});
}

void LocalAttribution::TrackAdRevenue(const AttributionAdRevenue& revenue) {
  kJournal.Record("TrackAdRevenue", {{"source", revenue.source},
                                     {"revenue", revenue.revenue},
                                     {"currency", revenue.currency},
                                     {"network", revenue.network},
                                     {"unit", revenue.unit},
                                     {"placement", revenue.placement}});
}

}  // namespace sdk
