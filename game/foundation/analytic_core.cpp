// The analytics hub's life, and what it says about the user.
#include "game/foundation/analytic_core.h"

#include "backend/core/message/quarn_object.h"
#include "base/text.h"
#include "engine/scene/application.h"
#include "framework/analytics/firebase_helper.h"
#include "game/foundation/scene_singleton.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "sdk/deployment.h"

using Tavro::QuarnObject;
using Tavro::Quarn::QuarnServices;

namespace {

// Takes the place of an install date that is not in the settings. The common event properties and
// RefreshFields() share it, so both report a missing date alike.
constexpr char kNoInstallDate[] = "n/a";

// The log calls this on whichever thread wrote the line.
void OnLogWritten(base::LogKind kind, std::string_view text) {
  // The hub belongs to the main thread, so an exception logged on another thread is left in the
  // log and not reported.
  if (kind != base::LogKind::Exception || !base::IsMainThread()) return;
  // The exception becomes an "Error" event through LogCallback() and CastError(). The log hands
  // over text alone, hence the empty stack trace. CastError() writes to the log itself, which
  // brings control back here; the kind check above has to stop that second pass.
  base::LogFailure([&] { AnalyticCore::Instance()->LogCallback(text, "", kind); });
}

// A language that is not listed goes by its locale.
std::string_view SystemLanguage() {
  // The first matching prefix wins, so zh_HK and zh_TW must stay ahead of zh. With "zh_TW" the
  // search ends at ChineseTraditional, while "zh_CN" passes both and ends at ChineseSimplified.
  // Were zh listed first, it would take all three.
  constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"de", "German"},
      {"en", "English"},
      {"es", "Spanish"},
      {"fr", "French"},
      {"it", "Italian"},
      {"ja", "Japanese"},
      {"ko", "Korean"},
      {"pt", "Portuguese"},
      {"ru", "Russian"},
      {"zh_HK", "ChineseTraditional"},
      {"zh_TW", "ChineseTraditional"},
      {"zh", "ChineseSimplified"},
  };
  const std::string& locale = engine::Application::Locale();
  for (const auto& [code, name] : kNames) {
    if (locale.starts_with(code)) return name;
  }
  // The view points into the string that Locale() returns by reference, so it is good for as long
  // as that string stays unchanged.
  return locale;
}

// The id is taken by value because the routine outlives the call that starts it: a reference could
// dangle by the time Firebase is available. The metrics profile id waits along with the Firebase
// one.
Routine IdentifyWhenAvailable(std::string id) {
  co_await Until(Tavro::Framework::FirebaseHelper::Available);
  base::Provided<sdk::Metrics>().SetUserProfileId(id);
  auto& appAnalytics = base::Provided<sdk::AppAnalytics>();
  appAnalytics.SetUserId(id);
  appAnalytics.SetUserProperty("quarn_user_id", id);
}

// The referrer is a JSON object whose entries are properties of their own.
void AddInstallReferrer(const std::string& referrer, base::Map& properties) {
  if (referrer.empty()) return;
  // Text that does not parse gives an empty object, so the loop adds nothing and the attribution
  // goes on without it.
  for (const auto& [key, value] : QuarnObject::FromJSONString(referrer).value_or(QuarnObject())) {
    // The replaced part may be anywhere in the key: "fb_install_referrer_campaign" becomes
    // "adjust_fbir_campaign". A key without it keeps its name.
    const std::string name = base::ReplaceAll(key, "fb_install_referrer", "adjust_fbir");
    const std::string text = base::ToText(value);
    properties.Set(name, text);
    Log::Info("UserProperty: [{0}] - {1}", name, text);
    base::Provided<sdk::ProductAnalytics>().SetUserProperty(name, text);
  }
}

}  // namespace

Handle<AnalyticCore> AnalyticCore::Instance() { return FoundInScene<AnalyticCore>(); }

void AnalyticCore::OnCreate() {
  // A hub that is not the one Instance() finds is a duplicate. It switches itself off and destroys
  // its object, which leaves one hub with one log subscription and one product analytics pointer.
  if (Instance() != this) {
    SetEnabled(false);
    return Owner().Destroy();
  }
  // The hub has to outlast the scene it was made in, since the backend client is given a pointer
  // to it and the session counters are reset in OnStart().
  Owner().KeepAcrossScenes();
}

// The handler is a free function that looks the hub up at each call, so the log holds no pointer
// to this component. OnDisable() must remove the same function, or a disabled hub would go on
// reporting.
void AnalyticCore::OnEnable() { Log::Written() += &OnLogWritten; }

void AnalyticCore::OnDisable() { Log::Written() -= &OnLogWritten; }

void AnalyticCore::OnStart() {
  Init();
  ClearSessionVariables();
  // Values that were applied while the loader scene was up found no hub to tell.
  if (TestLogic::TestProps()) SetTestName(TestLogic::TestName());
}

void AnalyticCore::LogCallback(Text condition, Text stackTrace, base::LogKind kind) {
  if (kind == base::LogKind::Exception) CastError(condition, stackTrace);
}

void AnalyticCore::Init() {
  // The pointer doubles as the mark that the start has been made, so repeated calls do nothing.
  // Nothing in this class resets it: switching the setting off later does not stop a running
  // product analytics.
  if (_amplitude || !TestLogic::GetAmplitudeEnabled()) return;
  Log::Info("АНАЛИТИКА - ИНИЦИАЛИЗАЦИЯ");
  // IsInitialized() is true from here on, before the setup below has finished. A nested Gate()
  // call therefore returns at once and does not start a second setup.
  _amplitude = &base::Provided<sdk::ProductAnalytics>();
  _amplitude->SetTrackSessionEvents(true);
  _amplitude->SetLogging(true);

  const sdk::Deployment& deployment = sdk::Deployment::Current();
  const std::string id = Settings::GetString(Keys::kUserId);
  // Test mode reports under its own key, which keeps test sessions out of the live data. An empty
  // stored id is passed as no id at all, not as a user whose id is empty.
  _amplitude->Init(TestLogic::Instance().InTestMode() ? deployment.productAnalyticsTestKey
                                                      : deployment.productAnalyticsLiveKey,
                   id.empty() ? std::nullopt : std::optional(id));
  // The backend services may not be up yet, so the registration waits in a routine and Init()
  // returns without it.
  StartRoutine(SetQuarnServicesAnalyticsTracker());
  Log::Info("Аналитика инициализирована");
}

Routine AnalyticCore::SetQuarnServicesAnalyticsTracker() {
  co_await Until(QuarnServices::IsInitialized);
  // From here on the backend client's own events and errors arrive through TrackEvent() and
  // TrackError().
  QuarnServices::Analytics()->SetTracker(this);
}

bool AnalyticCore::Gate() {
  // Trying Init() at each call lets the product analytics start in mid-session: once remote
  // configuration switches it on, the next gated call starts it and is itself reported.
  Init();
  return IsInitialized();
}

void AnalyticCore::AddCommonProperties(base::Map& properties) {
  // Room is made for all the common properties at once, so the Set() calls below need not grow the
  // map one step at a time.
  properties.Reserve(properties.Count() + kCommonProperties);
  properties.Set("day", Settings::GetInt(Keys::kDay));
  properties.Set("installDate", Settings::GetString(Keys::kInstallDate, kNoInstallDate));
  properties.Set("levelBest", Settings::GetInt(Keys::kCurrentLevel, 1));
  properties.Set("internet_status",
                 engine::Application::IsNetworkReachable() ? "Online" : "Offline");
}

void AnalyticCore::TrackEvent(const std::string& name, const base::Map& properties) {
  // Track() writes the common properties into the map it gets, so the caller's map is cloned first
  // and stays as it was.
  Track(name, properties.Clone());
}

void AnalyticCore::Track(const std::string& name, base::Map all) {
  if (name.empty()) return;
  AddCommonProperties(all);
  Metrics().ReportEvent(name, all);
  // Level events are pushed out at once and do not wait in the metrics buffer. The names must
  // match those in CastLevelStart() and CastLevelFinish(); renaming an event there alone would
  // silently end this.
  if (name == "Level finish" || name == "Level start") Metrics().SendEventsBuffer();
  // The metrics service has its report by now, so a closed gate costs the product analytics its
  // copy and nothing else.
  if (Gate()) _amplitude->LogEvent(name, all);
}

void AnalyticCore::TrackError(const std::string& name, const std::exception_ptr& exception,
                              const std::optional<base::Map>& properties) {
  const std::string message = base::Describe(exception);
  Log::Info("[Quarn AnalyticsTracker] TrackError {0} - {1}", name, message);
  if (!Gate()) return;
  // The fields set below come after the caller's properties, so "type", "logh", "stackTrace" and
  // "exception" hold the values given here even if the caller used those names.
  base::Map all = properties ? properties->Clone() : base::Map();
  all.Set("type", "Exception");
  // With the name "load" and an exception described as "timeout" this reads "load - timeout".
  // Without an exception it is just "load", and the two fields below are null.
  all.Set("logh", exception ? name + " - " + message : name);
  // An exception carries no trace of its stack.
  all.Set("stackTrace", exception ? base::Value("") : nullptr);
  all.Set("exception", exception ? base::Value(message) : nullptr);
  _amplitude->LogEvent("Error", all);
}

void AnalyticCore::SetUserId(const std::string& id) {
  Log::Info("АНАЛИТИКА - УСТАНОВКА ID ЮЗЕРА {0}", id);
  // The id travels by two routes: the routine tells the metrics service and Firebase once Firebase
  // is available, and the next line tells the product analytics directly. If that is still off,
  // Init() later takes the id from the settings.
  StartRoutine(IdentifyWhenAvailable(id));
  if (Gate()) _amplitude->SetUserId(id);
}

void AnalyticCore::SetProperty(Text name, const base::Value& value) {
  // A property set while the product analytics is off is dropped, not queued for a later start.
  if (Gate()) _amplitude->SetUserProperty(name, value);
}

void AnalyticCore::AddUserProperty(Text name, const base::Value& value) {
  if (value.Is<base::Map>()) return SetProperty(name, value);
  if (Gate()) _amplitude->AddUserProperty(name, value);
}

void AnalyticCore::ClearSessionVariables() {
  if (!Gate()) return;
  Log::Info("Чистка сессионных значений аналитики");
  for (const char* counter : {Keys::kSessionLevelsCompleted, Keys::kSessionLevelStarts}) {
    // The stored counter and the user property are reset together. CastLevelStart() and
    // CastLevelFinish() count on from the stored value and then publish it, so resetting just one
    // would leave the two apart.
    Settings::SetInt(counter, 0);
    SetProperty(counter, 0);
  }
}

void AnalyticCore::RefreshFields(int level) {
  if (!Gate()) return;
  // The label goes to the log alone; the name is the property's key.
  const auto set = [this](Text label, Text name, const base::Value& value) {
    Log::Info("АНАЛИТИКА - УТАНОВКА {0} {1}", label, base::ToText(value));
    SetProperty(name, value);
  };
  set("ДНЯ =", "day", Settings::GetInt(Keys::kDay));
  set("ДАТЫ УСТАНОВКИ =", "installDate", Settings::GetString(Keys::kInstallDate, kNoInstallDate));
  set("ЛОКАЛИ =", "locale", SystemLanguage());
  set("ДЕВ ПОЛЯ :", "dev", base::BoolText(TestLogic::Instance().InTestMode()));
  SetProperty("levelBest", level);
  AddUserProperty("gamesWon", level - 1);
}

void AnalyticCore::SetAdjustAttribution(const std::optional<sdk::AttributionRecord>& record) {
  const QuarnObject fields = record ? record->Properties() : base::Map();
  Log::Error("[AnalyticCore] AdjustAtribution {0}", record ? fields.ToJSONString() : "");
  // An absent record, or one whose id is "fake", has been logged above but goes no further, so it
  // makes no "Attribution" event.
  if (!record || record->adid == "fake") return;
  // Asked before the referrer is read, so that a product analytics switched on late has been
  // started by then. The answer is used again for the event below.
  const bool productAnalyticsOn = Gate();

  base::Map properties;
  // The prefix keeps attribution fields apart from other properties: a field named "campaign" is
  // sent as "adjust_campaign".
  for (const auto& [name, value] : fields) properties.Set("adjust_" + name, value);
  // The referrer is an extra. It is wrapped on its own so that a failure in it is logged and the
  // event still goes out with the fields gathered so far.
  base::LogFailure([&] { AddInstallReferrer(record->fbInstallReferrer, properties); });
  properties.Set("adjust_json", fields.ToJSONString());

  if (productAnalyticsOn) _amplitude->LogEvent("Attribution", properties);
  Metrics().ReportEvent("Attribution", properties);
  Log::Info("Adjust attribution complete");
}

void AnalyticCore::SetAdjustDeeplink(Text link) {
  // Returning here also keeps the completion line out of the log when nothing was sent.
  if (!Gate()) return;
  SetProperty("adjust_deeplink", link);
  Log::Error("Adjust deeplink complete");
}

void AnalyticCore::SetAttributonProperties(Text campaignId, Text campaign, Text creativeId,
                                           Text creative, Text group, Text raw) {
  // These describe the user from now on, whereas CastAttribution() sends the same six values as a
  // single event. Each passes through SetProperty() and is dropped while the product analytics is
  // off.
  SetProperty("attributionCampaignId", campaignId);
  SetProperty("attributionCampaign", campaign);
  SetProperty("attributionCreativeId", creativeId);
  SetProperty("attributionCreative", creative);
  SetProperty("attributionGroup", group);
  SetProperty("attributionRaw", raw);
}
