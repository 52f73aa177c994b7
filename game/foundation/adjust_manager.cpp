/*
 * Starts the attribution client and passes its findings on to AnalyticCore. OnStart() launches a
 * routine that waits for its two preconditions, and Init() then chooses the token set, starts the
 * client and reads the attribution known so far. Later changes arrive through
 * AttributionChangedDelegate(). Both ways end in LogAttribution(), which logs the record and hands
 * it over.
 */
#include "game/foundation/adjust_manager.h"

#include "base/convert.h"
#include "base/text.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/app_data_container.h"
#include "game/foundation/att_init.h"

namespace {

using Outcome = sdk::AttributionConfig::Outcome;

// Kept in a slot because Tokens() has no object to ask. Until Init() sets the flag, Tokens()
// returns the default set.
struct TokenChoice {
  bool chinaIos = false;
};

sdk::Attribution& Client() { return base::Provided<sdk::Attribution>(); }

void DeferredDeeplinkCallback(const std::string& url) {
  AnalyticCore::Instance()->SetAdjustDeeplink(url);
  Log::Error("Deeplink URL: {0}", url);
}

// Whoever knows an event's token can forge the event, so it stays out of the log.
void EventSuccessDelegate(const Outcome& outcome) {
  Log::Error("EventSuccessDelegate {0}, {1}", outcome.message, base::kMask);
}

void EventFailureDelegate(const Outcome& outcome) {
  Log::Error("EventFailureDelegate {0}, {1}", outcome.message, base::kMask);
}

void SessionSuccessDelegate(const Outcome& outcome) {
  Log::Error("SessionSuccessDelegate {0}", outcome.message);
}

void SessionFailureDelegate(const Outcome& outcome) {
  Log::Error("SessionFailureDelegate {0}", outcome.message);
}

}  // namespace

const sdk::AttributionTokens& AdjustManager::Tokens() {
  const sdk::Deployment& deployment = sdk::Deployment::Current();
  return base::Slot<TokenChoice>().chinaIos ? deployment.chinaIosAttributionTokens
                                            : deployment.attributionTokens;
}

void AdjustManager::TrackEvent(std::string token, Parameters callbackParameters) {
  Client().TrackEvent({std::move(token), std::move(callbackParameters)});
}

void AdjustManager::OnStart() {
  Owner().KeepAcrossScenes();
  StartRoutine(InitWhenReady());
}

Routine AdjustManager::InitWhenReady() {
  // The client gets a deep link callback that uses AnalyticCore::Instance() directly, so the core
  // must exist before Init() starts the client.
  co_await Until([] { return ATTInit::Ready() && AnalyticCore::Instance(); });
  Init();
}

void AdjustManager::Init() {
  // Tokens() chooses by this flag, so it is stored before the client starts and events are tracked
  // with the tokens of this build.
  base::Slot<TokenChoice>().chinaIos = AppDataContainer::Current().IsChinaBuildIos;

  Log::Error("Adjust prestart");
  Client().Start({
      .appToken = APP_TOKEN(),
      .environment = environment,
      .allowSuppressLogLevel = logLevel == Config::LogLevel::Suppress,
      .logLevel = logLevel,
      .sendInBackground = sendInBackground,
      .eventBuffering = eventBuffering,
      .launchDeferredDeeplink = launchDeferredDeeplink,
      .callbackObjectName = "Adjust",
      .deferredDeeplink = &DeferredDeeplinkCallback,
      .attributionChanged = {this, &AdjustManager::AttributionChangedDelegate},
      .eventSuccess = &EventSuccessDelegate,
      .eventFailure = &EventFailureDelegate,
      .sessionSuccess = &SessionSuccessDelegate,
      .sessionFailure = &SessionFailureDelegate,
      .logSink = [](const std::string& line) { Log::Warning(line); },
  });
  Log::Error("Adjust poststart");

  // There may be no attribution yet. In that case an empty text is logged, LogAttribution()
  // returns at once, and the record comes later through AttributionChangedDelegate().
  const auto attribution = Client().CurrentAttribution();
  Log::Error("[AdjustManager] attr = {0}",
             attribution ? base::ToText(attribution->Properties()) : "");
  LogAttribution(attribution);
}

// Despite its name this also delivers the record to AnalyticCore. The log shows just the
// properties listed below, while the core receives the whole record.
void AdjustManager::LogAttribution(const std::optional<sdk::AttributionRecord>& record) {
  if (!record) return;
  const base::Map properties = record->Properties();
  std::string lines;
  for (const char* name :
       {"adgroup", "adid", "campaign", "clickLabel", "costAmount", "costCurrency", "costType",
        "creative", "network", "trackerName", "trackerToken"}) {
    lines += fmt::format("attribution.{} = {}\n", name, base::ToText(properties[name]));
  }
  Log::Error("Attributon: {0}", lines);

  // The core is checked again because this also runs from a client callback, at a time when the
  // wait in InitWhenReady() is long over.
  if (const auto hub = AnalyticCore::Instance()) {
    hub->SetAdjustAttribution(record);
  } else {
    Log::Error("[AdjustManager] AnalyticCore instance not INIT");
  }
}

void AdjustManager::AttributionChangedDelegate(const sdk::AttributionRecord& /*record*/) {
  // The argument is ignored and the client asked instead, so the start and every later change read
  // the attribution from the same source.
  LogAttribution(Client().CurrentAttribution());
}
