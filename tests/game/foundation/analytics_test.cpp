// What the analytics hub and the attribution manager report, and where, with product analytics
// switched on or off.

#include <gmock/gmock.h>

#include "base/text.h"
#include "game/foundation/adjust_manager.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/att_init.h"
#include "game/foundation/level_loader_state.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/sdk/test_services.h"

namespace {

using namespace engine;
using support::CallNames;
using support::Calls;
using support::Events;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

// The settings' Keys can still be reached as Keys::kDay, because a name before :: is looked up
// among namespaces and types, not functions.
std::vector<std::string> Keys(const base::Map& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

// The hub is null until Launch has run, and Launch is left to the test because the product
// analytics switch has to be set before the hub is created.
class Analytics : public testing::Test {
 protected:
  // With product analytics on or off from the start.
  void Launch(bool productAnalytics) {
    services.remoteConfig.values = {{"is_live", "true"},
                                    {"use_amplitude", productAnalytics ? "true" : "false"}};
    // The stored switch gets the same value as the remote one, so the fetch can't turn it round.
    Settings::SetInt(Keys::kUseAmplitude, productAnalytics);
    Settings::SetString(Keys::kUserId, "17");
    // These stored values come back as properties of events: the first test finds day 3, the
    // install date and best level 6 in its server event.
    Settings::SetInt(Keys::kDay, 3);
    Settings::SetString(Keys::kInstallDate, "2025-06-13");
    Settings::SetInt(Keys::kCurrentLevel, 6);
    Scene::Create("PrefsHelper").Add<PrefsHelper>();
    TestLogic::Instance().Init();
    // The hub is created after the fetch has ended, so it starts with the remote values known.
    ASSERT_TRUE(game.RunUntil([] { return TestLogic::Instance().Fetched(); }));
    hub = &Scene::Create("AnalyticCore").Add<AnalyticCore>();
    game.Frame();
  }

  void RewardedAd(int total) {
    Tavro::Framework::RewardedAdShownAnalyticsEventProperties ad;
    ad.Location = "tip";
    // The total picks the milestone: 50 gives rewarded_50 for attribution and RW50 for the app's
    // analytics.
    ad.TotalRewardedAdsCount = total;
    hub->TrackRewardedAdShown(ad);
  }

  support::TestEngine game;
  support::TestServices services;
  AnalyticCore* hub = nullptr;
};

TEST_F(Analytics, WithProductAnalyticsOffOnlyTheUngatedEventsAreReported) {
  Launch(false);
  hub->CastWindowShown("fbPopup");
  hub->CastLevelStart("default", 4, 1, 5);
  hub->CastLevelFinish("WIN", "default", 4, 1, 5, 5, 100, 30, 0, 0, 0, 0, LevelProcessInfo(5));
  hub->CastServerConnect("success");
  RewardedAd(50);

  EXPECT_THAT(CallNames("product_analytics"), IsEmpty());
  for (const char* name : {"Window shown", "Level start", "Level finish", "Achievement"}) {
    EXPECT_THAT(Events("metrics", name), IsEmpty()) << name;
  }
  // With the switch off, a level start isn't even counted, so the key doesn't exist.
  EXPECT_FALSE(Settings::HasKey(Keys::kSessionLevelStarts));

  const auto connects = Events("metrics", "Server connect");
  // The size is asserted first, since the lines below index the list.
  ASSERT_EQ(connects.size(), 1U);
  EXPECT_EQ(connects[0]["result"], "success");
  EXPECT_EQ(base::ToText(connects[0]["day"]), "3");
  EXPECT_EQ(connects[0]["installDate"], "2025-06-13");
  EXPECT_EQ(base::ToText(connects[0]["levelBest"]), "6");

  // The fiftieth rewarded ad still counts for attribution and the app's analytics.
  EXPECT_THAT(
      Calls("attribution", "TrackEvent"),
      ElementsAre(testing::ResultOf(
          [](const base::Map& call) { return base::ToText(call["event"]); }, "rewarded_50")));
  EXPECT_THAT(Events("app_analytics", "RW50"), Not(IsEmpty()));
  // The stored count is the total that the event carried, not the one call made here.
  EXPECT_EQ(Settings::GetInt(Keys::kRewardAdCount), 50);
}

TEST_F(Analytics, ProductAnalyticsSwitchedOnLateStartsWithTheStoredUser) {
  Launch(false);
  // Just the stored switch changes; the fetched value is still "false". The next event must start
  // product analytics and still be reported itself.
  Settings::SetInt(Keys::kUseAmplitude, 1);
  hub->CastWindowShown("fbPopup");

  const auto inits = Calls("product_analytics", "Init");
  ASSERT_EQ(inits.size(), 1U);
  EXPECT_EQ(inits[0]["userId"], "17");
  EXPECT_THAT(Events("product_analytics", "Window shown"), Not(IsEmpty()));
  EXPECT_THAT(Events("metrics", "Window shown"), Not(IsEmpty()));
}

TEST_F(Analytics, ALevelFinishCarriesItsCountsAndEveryFind) {
  Launch(true);
  LevelProcessInfo process(3);
  // An entry gives the properties of the zone at its index: {1, 12, 2} at index 1 gives zone1id 1,
  // and {0, 20, 0} at index 2 gives zone2time 20. An entry with id 0 keeps its zone2id key.
  process.levelProcessInfo = {{4, 7, 0}, {1, 12, 2}, {0, 20, 0}};
  LoadFailures::Current().count = 3;
  hub->CastLevelStart("default", 4, 1, 3);
  hub->CastLevelFinish("WIN", "default", 4, 1, 3, 3, 100, 20, 1, 0, 0, 2, process);

  const auto finishes = Events("product_analytics", "Level finish");
  ASSERT_EQ(finishes.size(), 1U);
  const base::Map& finish = finishes[0];
  // A superset, because the event also carries properties that this test doesn't list.
  EXPECT_THAT(Keys(finish),
              testing::IsSupersetOf(
                  {"imagesRootLink", "result",     "type",      "level",         "stage",
                   "diffsAll",       "diffsFound", "progress",  "time",          "hints",
                   "hintsFree",      "boosters",   "misclicks", "imagesVersion", "zone0id",
                   "zone0time",      "zone1id",    "zone1time", "zone2id",       "zone2time"}));
  EXPECT_EQ(base::ToText(finish["zone1id"]), "1");
  EXPECT_EQ(base::ToText(finish["zone2time"]), "20");
  // Three failed loads move the pictures to the fallback host.
  EXPECT_EQ(finish["imagesRootLink"], TestLogic::GetBaseImageUrl(1));
  // One start and one finish were cast, so both session counts stand at 1.
  EXPECT_EQ(Settings::GetInt(Keys::kSessionLevelStarts), 1);
  EXPECT_EQ(Settings::GetInt(Keys::kSessionLevelsCompleted), 1);
  // By the end of a level the metrics service has been told to send what it had buffered.
  EXPECT_THAT(CallNames("metrics"), Contains("SendEventsBuffer"));
}

TEST_F(Analytics, AttributionReachesTheHubUnlessItIsFake) {
  Launch(true);
  AnalyticCore& analytics = *hub;
  // A record whose adid is "fake" must stop at the hub, although it names a network.
  analytics.SetAdjustAttribution(sdk::AttributionRecord{.adid = "fake", .network = "x"});
  EXPECT_THAT(Events("product_analytics", "Attribution"), IsEmpty());

  analytics.SetAdjustAttribution(sdk::AttributionRecord{
      .adid = "a1",
      .network = "Organic",
      .fbInstallReferrer = R"({"fb_install_referrer_campaign": "spring"})",
  });
  const auto attributions = Events("product_analytics", "Attribution");
  ASSERT_EQ(attributions.size(), 1U);
  EXPECT_EQ(attributions[0]["adjust_adid"], "a1");
  EXPECT_EQ(attributions[0]["adjust_network"], "Organic");
  // The referrer is JSON inside a string. Its fb_install_referrer_campaign comes out as
  // adjust_fbir_campaign, next to the record's own fields.
  EXPECT_EQ(attributions[0]["adjust_fbir_campaign"], "spring");
  EXPECT_THAT(base::ToText(attributions[0]["adjust_json"]), testing::HasSubstr("\"adid\""));
  EXPECT_THAT(Events("metrics", "Attribution"), Not(IsEmpty()));

  // Garbage from the referrer costs only its own properties.
  analytics.SetAdjustAttribution(
      sdk::AttributionRecord{.adid = "a2", .fbInstallReferrer = "{not json"});
  // The list holds the earlier event too, so 2 means that the record with the broken referrer was
  // reported.
  EXPECT_EQ(Events("product_analytics", "Attribution").size(), 2U);
}

TEST_F(Analytics, TheAttributionManagerStartsOnceTheGateIsOpen) {
  Launch(true);
  auto& manager = Scene::Create("AdjustManager").Add<AdjustManager>();
  // A full second passes with the manager alone, to show that time by itself doesn't start
  // attribution.
  game.Advance(1s);
  EXPECT_THAT(CallNames("attribution"), Not(Contains("Start")));

  // This is what opens the gate: the manager is already there and starts once this component has
  // run.
  Scene::Create("ATTInit").Add<ATTInit>();
  ASSERT_TRUE(game.RunUntil([] { return CallNames("attribution").size() > 0; }));
  EXPECT_THAT(CallNames("attribution"), Contains("Start"));
  EXPECT_EQ(manager.APP_TOKEN(), sdk::Deployment::Current().attributionTokens.app);
  // The event is looked up in the last call, since the start has left calls of its own before it.
  AdjustManager::TrackEvent(AdjustManager::EVENT_LVL10());
  EXPECT_THAT(Calls("attribution", "TrackEvent").back()["event"], "level_10");
}

}  // namespace
