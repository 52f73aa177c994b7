// The analytics hub's events: their names and properties.
#include <cmath>

#include "framework/analytics/firebase_helper.h"
#include "game/foundation/adjust_manager.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/level_loader_state.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"

using namespace Tavro::Framework;

namespace {

constexpr char kEventLine[] = "АНАЛИТИКА - (событие) {0}";
constexpr char kErrorLine[] = "АНАЛИТИКА - (ошибка) {0}";
// CastPushOpen() and NotifyReceived() share this label, so their log lines look alike; the event
// names tell them apart.
constexpr char kOpenedByNotification[] = "ОТКРЫТИЕ ИГРЫ ЧЕРЕЗ УВЕДОМЛЕНИЕ";

std::string ImagesRootLink() {
  // The address depends on the source that the load failures currently point to, so it is worked
  // out for each event and not kept.
  return TestLogic::GetBaseImageUrl(LoadFailures::Current().Source());
}

// Tells the attribution service by token and Firebase by name: a total of 5 is logged there as
// "RW5". The Firebase part is skipped until the remote values have been fetched.
void ReportRewardedMilestone(int total, const std::string& token) {
  AdjustManager::TrackEvent(token);
  if (TestLogic::Instance().Fetched()) FirebaseHelper::LogEvent(fmt::format("RW{}", total));
}

// One ad format in the two forms its reports need: text for the event's "adFormat" property, and
// the metrics service's own type for its revenue report.
struct FormatNames {
  std::string_view name;
  sdk::Metrics::AdType adType;
};

FormatNames NamesOf(AdFormat format) {
  using AdType = sdk::Metrics::AdType;
  if (format == AdFormat::Rewarded) return {"Rewarded", AdType::Rewarded};
  if (format == AdFormat::Interstitial) return {"Interstitial", AdType::Interstitial};
  // Every format other than the two above is reported as a banner, so a newly added format needs
  // its own line here.
  return {"Banner", AdType::Banner};
}

}  // namespace

// The label appears in the log alone; the name is what the services receive. The map is the hub's
// own at this point, so it is moved into Track() without the clone that TrackEvent() makes.
void AnalyticCore::Cast(const std::string& name, Text label, base::Map properties) {
  Log::Info(kEventLine, label);
  Track(name, std::move(properties));
}

void AnalyticCore::CastWindowShown(Text type) {
  // The check belongs here because Track() would report to the metrics service even with the
  // product analytics off.
  if (Gate()) Cast("Window shown", "ОКНО ПОКАЗАНО", {{"type", type}});
}

void AnalyticCore::CastLevelStart(Text type, int level, int stage, int diffsAll) {
  if (!Gate()) return;
  // Counted after the gate, so starts made while the product analytics is off do not enter the
  // session's number.
  const int starts = IncrementSetting(Keys::kSessionLevelStarts);
  Log::Info("Стартов уровней за сессию - {0}", starts);
  Cast("Level start", "УРОВЕНЬ НАЧАТ",
       {{"imagesRootLink", ImagesRootLink()},
        {"type", type},
        {"level", level},
        {"stage", stage},
        {"diffsAll", diffsAll},
        {"imagesVersion", Settings::GetInt(Keys::kImagesVersion)}});
  // The user property follows the event: the session's third start is sent while the property
  // still says 2, and then it becomes 3. CastLevelFinish() does it the other way round and sets
  // its counter before the event.
  SetProperty(Keys::kSessionLevelStarts, starts);
}

void AnalyticCore::CastLevelFinish(Text result, Text type, int level, int stage, int diffsAll,
                                   int diffsFound, int progress, int time, int hints, int hintsFree,
                                   int boosters, int misclicks, const LevelProcessInfo& process) {
  if (!Gate()) return;
  // The comparison is exact, so any other result, even "win" in lower case, is reported without
  // raising the count of completed levels.
  if (result == "WIN") {
    const int completed = IncrementSetting(Keys::kSessionLevelsCompleted);
    Log::Info("Пройдено уровней за сессию - {0}", completed);
    SetProperty(Keys::kSessionLevelsCompleted, completed);
  }
  base::Map properties{{"imagesRootLink", ImagesRootLink()},
                       {"result", result},
                       {"type", type},
                       {"level", level},
                       {"stage", stage},
                       {"diffsAll", diffsAll},
                       {"diffsFound", diffsFound},
                       {"progress", progress},
                       {"time", time},
                       {"hints", hints},
                       {"hintsFree", hintsFree},
                       {"boosters", boosters},
                       {"misclicks", misclicks},
                       {"imagesVersion", Settings::GetInt(Keys::kImagesVersion)}};
  // Each zone adds two properties, and Track() adds the common ones later. With 3 zones that makes
  // 14 + 6 + 4 = 24 places, reserved once so that the map need not grow in the loop.
  properties.Reserve(properties.Count() + 2 * process.levelProcessInfo.size() + kCommonProperties);
  for (int i = 0; const ZoneItem& find : process.levelProcessInfo) {
    // The number in the name is the item's place in the list, not the zone's own index. A first
    // item with zoneInd 4 and zoneTime 12 gives zone0id = 4 and zone0time = 12.
    const std::string zone = "zone" + std::to_string(i++);
    properties.Set(zone + "id", find.zoneInd);
    properties.Set(zone + "time", find.zoneTime);
  }
  Cast("Level finish", "УРОВЕНЬ ЗАКОНЧЕН", std::move(properties));
}

void AnalyticCore::CastAdRevenue(double revenue, Text networkName, Text adUnitIdentifier,
                                 Text placement, Text countryCode, Text adType) {
  // This shares its event name with TrackAdRevenue() but sends "adType" in place of "adFormat". It
  // reports the event alone and leaves out the revenue calls to the attribution and metrics
  // services.
  if (!Gate()) return;
  Cast("Ad revenue", "Ad revenue",
       {{"revenue", revenue},
        {"networkName", networkName},
        {"adUnitIdentifier", adUnitIdentifier},
        {"placement", placement},
        {"countryCode", countryCode},
        {"adType", adType}});
}

void AnalyticCore::CastRateUs(Text result) {
  // From here on the plain events have no gate of their own: they reach the metrics service in any
  // case, and Track() decides about the product analytics.
  Cast("Rate us", "ОЦЕНКА ПРИЛОЖЕНИЯ", {{"result", result}});
}

void AnalyticCore::CastServerRegister(Text result) {
  Cast("Server register", "РЕГИСТРАЦИЯ НА СЕРВЕРЕ", {{"result", result}});
}

void AnalyticCore::CastServerConnect(Text result) {
  Cast("Server connect", "КОННЕКТ К СЕРВЕРУ", {{"result", result}});
}

void AnalyticCore::CastServerLogin(Text result, Text type) {
  Cast("Server login", "ЛОГИН НА СЕРВЕР", {{"result", result}, {"type", type}});
}

void AnalyticCore::CastServerDisconnect() { Cast("Server disconnect", "ДИСКОННЕКТ"); }

void AnalyticCore::CastAppStarrted() { Cast("App started", "ПРИЛОЖЕНИЕ ЗАПУЩЕНО"); }

void AnalyticCore::CastTutorial(Text type) { Cast("Tutorial", "ТУТОРИАЛ 1", {{"type", type}}); }

void AnalyticCore::CastPolicyShown() { Cast("Policy shown", "ПОЛИТИКА ПОКАЗ"); }

void AnalyticCore::CastPolicyInteract(Text type) {
  // The formatted label is a temporary that lives until Cast() returns. That is long enough,
  // because Cast() merely writes it to the log. The currency events below rely on the same.
  Cast("Policy interact", fmt::format("ПОЛИТИКА ВЗАИМОДЕЙСТВИЕ {}", type), {{"type", type}});
}

void AnalyticCore::CastSocialNetworklogin(Text name, Text result) {
  Cast("Social network login", "ЛОГИН В СОЦИАЛЬНУЮ СЕТЬ", {{"name", name}, {"result", result}});
}

void AnalyticCore::CastAchievement() { Cast("Achievement", "Achievement"); }

void AnalyticCore::CastError(Text logh, Text stackTrace) {
  Log::Info(kErrorLine, "Exception");
  // Sent through TrackEvent() and not Cast(), because the log line above has the error wording.
  // "Custom" separates these from the errors of TrackError(), which share the event name but have
  // the type "Exception". Logged exceptions arrive here too, by way of LogCallback().
  TrackEvent("Error", {{"type", "Custom"}, {"stackTrace", stackTrace}, {"logh", logh}});
}

void AnalyticCore::CastImageNotLoadedError(int level, Text url, Text error) {
  Log::Info(kErrorLine, "ImageNotLoaded");
  // The "logh" text is the same for every failed image, so such errors can be grouped by it; what
  // differs goes into level, url and request_error.
  TrackEvent("Error", {{"type", "Custom"},
                       {"logh", "ImageNotLoaded"},
                       {"level", level},
                       {"url", url},
                       {"request_error", error}});
}

void AnalyticCore::CastPushOpen(Text testNewPush) {
  Cast("push_open", kOpenedByNotification, {{"test_newpush", testNewPush}});
}

void AnalyticCore::CastCurrencyIncreased(Text location, int value) {
  // The value is sent as given and the direction lies in the event's name, so a gain and a loss
  // passed as 50 are both reported as 50.
  Cast("Currency increased", fmt::format("Приход валюты {}", value),
       {{"location", location}, {"value", value}});
}

void AnalyticCore::CastCurrencyDecreased(Text location, int value) {
  Cast("Currency decreased", fmt::format("Расход валюты {}", value),
       {{"location", location}, {"value", value}});
}

void AnalyticCore::NotifyReceived(Text type, Text payload) {
  Cast("Notify received", kOpenedByNotification, {{"type", type}, {"payload", payload}});
}

void AnalyticCore::CastChangeUser(Text toUser) {
  Cast("Change profile", "СМЕНА ПОЛЬЗОВАТЕЛЯ", {{"toUser", toUser}});
}

void AnalyticCore::CastAttribution(Text campaignId, Text campaign, Text creativeId, Text creative,
                                   Text group, Text raw) {
  // SetAdjustAttribution() uses this event name too, but its fields begin with "adjust_". Whoever
  // reads "Attribution" events has to expect both forms.
  Cast("Attribution", "Attribution",
       {{"campaignId", campaignId},
        {"campaign", campaign},
        {"creativeId", creativeId},
        {"creative", creative},
        {"group", group},
        {"raw", raw}});
}

void AnalyticCore::CastAdShown(Text type, Text result, const std::optional<std::string>& location) {
  Log::Info(kEventLine, "РЕКЛАМА ПОКАЗАНА");
  base::Map properties{{"type", type}, {"location", location}, {"result", result}};
  // This event does not pass through Track(), so it has to add the common properties itself.
  AddCommonProperties(properties);
  const double seconds = base::ToSeconds(base::LocalNow() - TestLogic::AppStartTime());
  // Rounds the time since the app's start to tenths of a second: 12.34 becomes 123.4, then 123,
  // then 12.3.
  properties.Set("appTime", std::nearbyint(seconds * 10) / 10);
  // Unlike Track(), this asks whether the product analytics has been started and does not try to
  // start it.
  if (IsInitialized()) _amplitude->LogEvent("Ad shown", properties);
  Metrics().ReportEvent("Ad shown", properties);
}

void AnalyticCore::TrackInterstitialAdShown(IAdShownAnalyticsEventProperties& ad) {
  CastAdShown("interstitial", "Success", ad.Location);
}

void AnalyticCore::TrackRewardedAdShown(IRewardedAdShownAnalyticsEventProperties& ad) {
  const int total = ad.TotalRewardedAdsCount;
  // The total comes with the ad and is stored as it is, not counted up here, so storing the same
  // total twice does no harm.
  PrefsHelper::Instance()->SetInt(Keys::kRewardAdCount, total);
  CastAdShown("rewarded_video", "Success", ad.Location);

  // Milestones are matched by equality, so totals such as 2 or 24 report none. This relies on the
  // total rising one at a time, with one call for each ad.
  if (total == 1) ReportRewardedMilestone(total, AdjustManager::EVENT_RW1());
  if (total == 5) ReportRewardedMilestone(total, AdjustManager::EVENT_RW5());
  if (total == 25) ReportRewardedMilestone(total, AdjustManager::EVENT_RW25());
  // What follows is for the fiftieth ad alone.
  if (total != 50) return;
  // The gate covers the user property and the achievement event. The milestone below stays outside
  // it, since it goes to the attribution service and Firebase, which do not depend on the product
  // analytics.
  if (Gate()) {
    SetProperty(Keys::kRewardAdCount, total);
    CastAchievement();
  }
  ReportRewardedMilestone(total, AdjustManager::EVENT_RW50());
}

void AnalyticCore::TrackAdRevenue(IAdRevenueAnalyticsEventProperties& ad) {
  const AdRevenueInfo& info = ad.AdRevenueInfo;
  const FormatNames format = NamesOf(info.AdFormat);
  // One impression is reported three ways: as an ordinary event with the common properties, then
  // as revenue to the attribution service, then as revenue to the metrics service. Only the first
  // is subject to the product analytics switch.
  TrackEvent("Ad revenue", {{"adFormat", format.name},
                            {"revenue", info.Revenue},
                            {"networkName", info.NetworkName},
                            {"adUnitIdentifier", info.AdUnitIdentifier},
                            {"placement", info.Placement},
                            {"countryCode", info.CountryCode}});
  // The amount is passed on without conversion under a fixed currency, so info.Revenue has to be
  // in US dollars already. The same holds for the metrics report below.
  base::Provided<sdk::Attribution>().TrackAdRevenue({.source = "ironsource_sdk",
                                                     .revenue = info.Revenue,
                                                     .currency = "USD",
                                                     .network = info.NetworkName,
                                                     .unit = info.AdUnitIdentifier,
                                                     .placement = info.Placement});
  Metrics().ReportAdRevenue({.revenue = info.Revenue,
                             .currency = "USD",
                             .adType = format.adType,
                             .adNetwork = info.NetworkName,
                             .adUnitName = info.AdUnitIdentifier,
                             .adPlacementName = info.Placement});
}
