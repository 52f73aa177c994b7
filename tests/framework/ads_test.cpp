/*
 * Runs the ad service against replaceable mediation and consent platforms and compares what the
 * game would hear, in order, with a list of short notes. A test raises a platform event or moves
 * the clock, the service reacts, and callbacks, analytics records and dispatched events end up in
 * the same list, which reading empties. AdsTest leaves building the service to the test, so that
 * platforms can be installed first; AdUnits starts with a service already initialized over a
 * mediation driven by hand. The time scale is shared global state: a show sets it to 0 and its end
 * must give the earlier value back.
 */
#include "base/json.h"
#include "engine/scene/game_time.h"
#include "engine/storage/settings.h"
#include "framework/ads/iron_source_ad_service.h"
#include "sdk/ads/local_ads.h"
#include "tests/framework/framework_test.h"

namespace {

using namespace std::chrono_literals;
using namespace Tavro::Framework;
using engine::Time;
using testing::ElementsAre;
using testing::IsEmpty;

// Loads and shows nothing by itself: the test raises its events.
struct ManualMediation final : sdk::LocalAdMediation {
  bool IsInterstitialReady() const override { return ready; }
  bool IsRewardedVideoAvailable() const override { return ready; }
  void Init(std::string_view, const std::vector<sdk::AdUnit>&) override {}
  void LoadInterstitial() override {
    // The attempt is noted before it can throw, so failed loads are in the list too.
    loads.push_back(base::Now() / 1s);
    if (loadThrows) throw std::runtime_error("no fill");
  }
  void ShowInterstitial() override { ++shows; }
  void ShowRewardedVideo() override { ++shows; }
  void LoadBanner(sdk::BannerSize, sdk::BannerPosition) override { ++bannerLoads; }

  bool ready = true;
  bool loadThrows = false;
  // The second of each load.
  std::vector<std::int64_t> loads;
  int shows = 0;
  int bannerLoads = 0;
};

struct ManualConsent final : sdk::Consent {
  void Update(const RequestParameters&, Callback completed) override {
    updates.push_back(completed);
  }
  Status CurrentStatus() const override { return status; }
  bool CanRequestAds() const override { return status == Status::Obtained; }
  void ShowFormIfRequired(Callback dismissed) override { form = dismissed; }

  void Obtain() {
    // The status changes first, so whoever reads it from inside the callback already sees
    // Obtained.
    status = Status::Obtained;
    updates.back()(std::nullopt);
  }

  Status status = Status::Unknown;
  std::vector<Callback> updates;
  Callback form;
};

// Notes what the game would hear, in order.
struct Listener final : IAdAnalyticsTracker,
                        IAdStartFinishAnalyticsTracker,
                        IConsentTracker,
                        Analytics::IUserPropertiesAnalyticsTracker,
                        base::Trackable {
  void TrackInterstitialAdShown(IAdShownAnalyticsEventProperties& record) override {
    Note("shown at {}", record.Location.value_or("-"));
  }
  void TrackRewardedAdShown(IRewardedAdShownAnalyticsEventProperties& record) override {
    Note("count {} at {}", record.TotalRewardedAdsCount, record.Location.value_or("-"));
  }
  void TrackAdRevenue(IAdRevenueAnalyticsEventProperties& record) override {
    // The format is printed as its number: 0 for a banner, 1 for an interstitial, 2 for a rewarded
    // ad. Without a segment the last part reads null.
    Note("revenue {} at {} {}", static_cast<int>(record.AdRevenueInfo.AdFormat),
         record.AdRevenueInfo.Location.value_or("-"),
         base::ToJson(record.CustomProperties().Snapshot()["segment"]));
  }
  void TrackAdSdkInitialized() override { Note("initialized"); }
  void TrackInterstitialAdLoaded() override { Note("interstitial loaded"); }
  void TrackRewardedAdLoaded() override { Note("rewarded loaded"); }
  void TrackBannerAdLoaded() override { Note("banner loaded"); }
  void TrackAdStart(IAdStartAnalyticsEventProperties&) override { Note("start"); }
  void TrackAdFinish(IAdFinishAnalyticsEventProperties& record) override {
    Note("finish {}{} '{}'", record.Success, record.Clicked ? " clicked" : "", record.Error);
  }
  void TrackConsentStatus(Ads::ConsentStatus status) override { Note("{}", NameOf(status)); }
  void SetUserProperty(std::string_view name, const std::optional<std::string>& value) override {
    Note("{} {}", name, value.value_or("-"));
  }

  void OnInterstitial(bool success) { Note("callback {}", success); }
  void OnRewarded(bool success, const std::string& reward) {
    Note("callback {} {}", success, reward);
  }

  template <class... Args>
  void Note(fmt::format_string<Args...> format, Args&&... args) {
    notes.push_back(fmt::format(format, std::forward<Args>(args)...));
  }

  std::vector<std::string> notes;
};

const IronSourceAdServiceConfig kAllFormats{.AppKey = "app-s3cret",
                                            .ApplovinKey = "network-s3cret",
                                            .InterstitialEnabled = true,
                                            .RewardedEnabled = true,
                                            .BannerEnabled = true};

struct AdsTest : support::FrameworkTest {
  AdsTest() {
    EventDispatcher::AddListener<RewardedAdResultEvent>(
        [this](const auto& result) { game.Note("result {} {}", result.Success, result.Reward); });
    Listen<RewardedAdNotAvailableEvent>("not available");
    Listen<BannerShownEvent>("banner shown");
    Listen<BannerHiddenEvent>("banner hidden");
  }

  template <class Event>
  void Listen(const char* note) {
    EventDispatcher::AddListener<Event>([this, note](const Event&) { game.Note("{}", note); });
  }

  std::vector<std::string> Heard() { return std::exchange(game.notes, {}); }
  bool ShowInterstitial() {
    return ads->Interstitial().Show("menu", {&game, &Listener::OnInterstitial});
  }
  bool ShowRewarded() {
    // The first text is the reward, which comes back in callbacks and results; the second is the
    // location, which appears in the analytics records.
    return ads->Rewarded().Show("life", "lose", {&game, &Listener::OnRewarded});
  }

  // Declared before ads and therefore destroyed after it, since the service is given this object
  // as its tracker.
  Listener game;
  std::optional<IronSourceAdService> ads;
};

struct AdUnits : AdsTest {
  AdUnits() {
    // The count starts at 7, so the first reward a test earns is recorded as 8.
    engine::Settings::SetInt("rewardAdCount", 7);
    ads.emplace(kAllFormats, game);
    ads->Initialize();
    Settle();
    mediation.InitializationCompleted.Raise();
    Heard();
  }

  void LeaveAndReturn() {
    ads->OnApplicationPause(true);
    ads->OnApplicationPause(false);
  }

  void OpenRewarded() {
    // A failed ASSERT_TRUE leaves this function but not the test that called it, and it needs a
    // function that returns void.
    ASSERT_TRUE(ShowRewarded());
    mediation.RewardedOpened.Raise();
    Heard();
  }

  // Members are initialized before the constructor body runs, so the service built there finds
  // this mediation in place.
  ManualMediation& mediation = support::Install<sdk::AdMediation, ManualMediation>();
};

TEST_F(AdsTest, OverTheStandInsAnAdIsWatchedAndNoKeyIsWrittenDown) {
  ads.emplace(kAllFormats, game);
  ads->Initialize();
  ads->Initialize();
  // Nothing is loaded yet, so the show is refused through its callback and the event, without a
  // start or a result. The second Initialize above leaves a single Init in the journal.
  EXPECT_FALSE(ShowRewarded());
  EXPECT_THAT(Heard(), ElementsAre("callback false life", "not available"));
  Advance(2s);
  EXPECT_THAT(Heard(), testing::UnorderedElementsAre("NotRequired", "initialized", "banner hidden",
                                                     "rewarded loaded", "interstitial loaded",
                                                     "banner loaded"));
  EXPECT_THAT(support::CallNames("ad_mediation"),
              ElementsAre("SetTrackNetworkState", "SetConsent", "SetMetaData", "Init",
                          "LoadInterstitial", "LoadBanner", "HideBanner"));

  EXPECT_TRUE(ShowRewarded());
  Advance(sdk::LocalAdMediation::kAdLength);
  EXPECT_EQ(Time::Scale(), 0);
  services->views.ad->Click();
  services->views.ad->Close();
  Advance(600ms);
  EXPECT_EQ(Time::Scale(), 1);
  EXPECT_THAT(Heard(),
              ElementsAre("start", "revenue 2 at lose null", "ecmp_segment -", "callback true life",
                          "result true life", "count 1 at lose", "finish true clicked ''"));

  EXPECT_THAT(support::CallNames("ad_network"),
              ElementsAre("SetSdkKey", "SetCreativeDebuggerEnabled"));
  EXPECT_THAT(support::JournalText(), Not(testing::HasSubstr("s3cret")));
  EXPECT_FALSE(log.Has("s3cret"));
}

TEST_F(AdsTest, DisabledFormatsGetUnitsThatRefuse) {
  Listen<InterstitialAdReadyEvent>("ready");
  // With a null tracker there are no analytics notes, so what is heard below comes from callbacks
  // and dispatched events alone.
  ads.emplace(IronSourceAdServiceConfig{.TestSuiteEnabled = false}, nullptr);
  ads->Initialize();
  Advance(2s);
  Heard();
  // A disabled interstitial announces that it is ready and then refuses. A disabled banner still
  // raises its shown event, although no load reaches the mediation.
  EXPECT_FALSE(ShowInterstitial());
  EXPECT_FALSE(ShowRewarded());
  ads->Banner().Show();
  EXPECT_THAT(Heard(), ElementsAre("ready", "callback false", "callback false life",
                                   "not available", "banner shown"));
  EXPECT_THAT(support::CallNames("ad_mediation"),
              ElementsAre("SetTrackNetworkState", "SetConsent", "Init"));
  EXPECT_THAT(support::CallNames("ad_network"), IsEmpty());
}

TEST_F(AdsTest, WaitersShareOneConsentRequestAndARefusalReleasesThem) {
  auto& platform = support::Install<sdk::Consent, ManualConsent>();
  Ads::ConsentService consent(game);
  consent.RequestConsentInformation([this] { game.Note("first"); });
  consent.RequestConsentInformation([this] { game.Note("second"); });
  // An update without an error does not release the waiters; they are held until the form is
  // dismissed.
  platform.updates.at(0)(std::nullopt);
  EXPECT_THAT(Heard(), IsEmpty());

  platform.status = sdk::Consent::Status::Required;
  platform.form(sdk::Consent::FormError{3, "no form"});
  // The question is settled even though consent was refused, so the third caller is answered at
  // once and no second update is requested.
  consent.RequestConsentInformation([this] { game.Note("third"); });
  EXPECT_THAT(Heard(), ElementsAre("first", "second", "Required", "third"));
  EXPECT_FALSE(consent.ConsentGranted());
  EXPECT_EQ(platform.updates.size(), 1);
  EXPECT_TRUE(log.Has("[ConsentService] 3 - no form", base::LogKind::Error));
}

TEST_F(AdsTest, AConsentErrorStartsTheMediationWithoutConsentAndIsAskedAgain) {
  auto& platform = support::Install<sdk::Consent, ManualConsent>();
  ads.emplace(kAllFormats, game);
  ads->Initialize();
  EXPECT_THAT(support::CallNames("ad_mediation"), IsEmpty());
  platform.updates.at(0)(sdk::Consent::FormError{2, "offline"});
  EXPECT_EQ(support::Calls("ad_mediation", "SetConsent").at(0)["granted"], false);

  // After the error the banner shows without waiting, and showing it asks for consent again, which
  // is the second update.
  ads->Banner().Show();
  EXPECT_TRUE(ads->Banner().IsShowing());
  ASSERT_EQ(platform.updates.size(), 2);
  platform.Obtain();
  EXPECT_TRUE(ads->Consent().ConsentGranted());
}

TEST_F(AdsTest, OnlyTheRewardedAdDoesNotWaitForConsent) {
  auto& platform = support::Install<sdk::Consent, ManualConsent>();
  auto& mediation = support::Install<sdk::AdMediation, ManualMediation>();
  ads.emplace(kAllFormats, nullptr);
  // True means that the show was accepted, not that an ad is on screen: the one show counted below
  // is the rewarded ad. Initialize was not called, so the request that Obtain answers was made by
  // the shows themselves.
  EXPECT_TRUE(ShowInterstitial());
  ads->Banner().Show();
  EXPECT_TRUE(ShowRewarded());
  EXPECT_EQ(mediation.shows, 1);
  EXPECT_FALSE(ads->Banner().IsShowing());

  platform.Obtain();
  EXPECT_EQ(mediation.shows, 2);
  EXPECT_TRUE(ads->Banner().IsShowing());
}

TEST_F(AdsTest, WhatHappensWhileConsentIsAwaitedHoldsWhenItComes) {
  auto& platform = support::Install<sdk::Consent, ManualConsent>();
  auto& mediation = support::Install<sdk::AdMediation, ManualMediation>();
  ads.emplace(kAllFormats, game);
  ads->Banner().Show();
  ads->Banner().Hide();
  EXPECT_TRUE(ShowInterstitial());
  // A show that still waits for consent already counts as the show in progress. The refusal is
  // silent because the same callback is waiting for the first one.
  EXPECT_FALSE(ShowInterstitial());
  ads->OnApplicationPause(true);
  ads->OnApplicationPause(false);
  EXPECT_THAT(Heard(), ElementsAre("banner hidden"));

  platform.Obtain();
  EXPECT_FALSE(ads->Banner().IsShowing());
  EXPECT_EQ(mediation.shows, 1);
  EXPECT_EQ(Time::Scale(), 0);
  // The ad that plays is still the show in progress.
  EXPECT_FALSE(ShowInterstitial());
  mediation.InterstitialClosed.Raise();
  EXPECT_EQ(mediation.shows, 1);
  EXPECT_EQ(Time::Scale(), 1);
  EXPECT_THAT(Heard(), ElementsAre("start", "Obtained", "finish true ''", "callback true"));
}

TEST_F(AdUnits, FailedLoadsBackOffUntilOneSucceeds) {
  mediation.ready = false;
  mediation.loadThrows = true;
  // Two failures in a row leave one retry pending. The delay doubles from 2 to 4 to 8 seconds and
  // stays there, so throwing loads follow at 2, 2 + 4 = 6, 6 + 8 = 14, then 22 and 30.
  mediation.InterstitialLoadFailed.Raise("no fill");
  mediation.InterstitialLoadFailed.Raise("no fill");
  Advance(31s);
  EXPECT_THAT(std::exchange(mediation.loads, {}), ElementsAre(2, 6, 14, 22, 30));

  mediation.loadThrows = false;
  // A successful load puts the delay back to 2 seconds and drops the retry due at 38. The clock
  // stands at 31, so the next failure leads to a load at 33.
  mediation.InterstitialReady.Raise({});
  mediation.InterstitialLoadFailed.Raise("no fill");
  Advance(9s);
  // A refused show loads at once, in place of the retry.
  mediation.InterstitialLoadFailed.Raise("no fill");
  EXPECT_FALSE(ShowInterstitial());
  Advance(20s);
  EXPECT_THAT(mediation.loads, ElementsAre(33, 40));
}

TEST_F(AdUnits, AnInterstitialStopsTheGameAndKeepsItsInterval) {
  Time::SetScale(0.5F);
  EXPECT_TRUE(ShowInterstitial());
  EXPECT_EQ(Time::Scale(), 0);
  mediation.InterstitialOpened.Raise();
  EXPECT_FALSE(ShowInterstitial());
  // A different callback is told false at once, whereas the refused show above passed the one
  // already waiting and is not reported.
  EXPECT_FALSE(ads->Interstitial().Show({}, [this](bool ok) { game.Note("other {}", ok); }));
  mediation.InterstitialClosed.Raise();
  EXPECT_EQ(Time::Scale(), 0.5F);
  EXPECT_THAT(Heard(), ElementsAre("start", "shown at menu", "other false", "finish true ''",
                                   "callback true"));

  // The interval is 45 seconds: a show is refused at 44.9 and would pass at 45, where SetAllowed
  // alone now holds it back.
  Advance(44900ms);
  EXPECT_FALSE(ShowInterstitial());
  Advance(100ms);
  ads->Interstitial().SetAllowed(false);
  EXPECT_FALSE(ShowInterstitial());
  ads->Interstitial().SetAllowed(true);
  Heard();
  EXPECT_TRUE(ShowInterstitial());
  mediation.InterstitialShowFailed.Raise("expired");
  EXPECT_EQ(Time::Scale(), 0.5F);
  EXPECT_THAT(Heard(), ElementsAre("start", "finish false ''", "callback false"));
}

TEST_F(AdUnits, AShowStartedByACallbackKeepsItsOwnCallback) {
  // The callback starts a new show while the failed one is still being ended. The first callback
  // must be cleared before it is called; clearing it afterwards would wipe out the new show's
  // callback. It also shows that a failed show does not start the interval.
  ads->Interstitial().Show({}, [this](bool) { ShowInterstitial(); });
  mediation.InterstitialShowFailed.Raise("expired");
  mediation.InterstitialClosed.Raise();
  EXPECT_EQ(Heard().back(), "callback true");
}

TEST_F(AdUnits, AReturnToTheAppShowsAnInterstitialUnlessItIsHeldBack) {
  OpenRewarded();
  // The open rewarded ad keeps the interstitial away, yet the return still sets the game running
  // again.
  LeaveAndReturn();
  EXPECT_EQ(mediation.shows, 1);
  EXPECT_EQ(Time::Scale(), 1);

  ads->Interstitial().SetResetTimerOnAppUnpaused(true);
  LeaveAndReturn();
  Advance(45s);
  // An unpause with no pause before it is not a return to the app, so no ad is shown although 45
  // seconds have passed.
  ads->OnApplicationPause(false);
  EXPECT_EQ(mediation.shows, 1);
  LeaveAndReturn();
  EXPECT_EQ(mediation.shows, 2);

  // Its close never comes, and the next return frees the game.
  EXPECT_EQ(Time::Scale(), 0);
  LeaveAndReturn();
  EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(AdUnits, ARewardCountsForHalfASecondAfterTheClose) {
  OpenRewarded();
  mediation.RewardedClosed.Raise();
  // A reward may arrive after the close, so the result is held open for 500 ms. At 480 ms it still
  // counts, and the second that follows must not add another result. Without a reward the show
  // fails when the wait ends.
  Advance(480ms);
  mediation.RewardEarned.Raise();
  Advance(1s);
  EXPECT_THAT(Heard(), ElementsAre("callback true life", "result true life", "count 8 at lose",
                                   "finish true ''"));
  EXPECT_EQ(engine::Settings::GetInt("rewardAdCount"), 8);

  OpenRewarded();
  mediation.RewardedClosed.Raise();
  Advance(500ms);
  EXPECT_THAT(Heard(),
              ElementsAre("callback false life", "result false life", "finish false 'closed'"));
}

TEST_F(AdUnits, ARewardedShowLastsUntilItsCloseAndPaysOnce) {
  OpenRewarded();
  mediation.RewardEarned.Raise();
  EXPECT_FALSE(ShowRewarded());
  EXPECT_EQ(Time::Scale(), 0);
  mediation.RewardedClosed.Raise();
  Heard();

  // An open that belongs to no show is reported as a failure with the last reward's name. No
  // callback is called and the count stays at 8.
  mediation.RewardedOpened.Raise();
  EXPECT_THAT(Heard(), ElementsAre("result false life", "finish false 'fail'"));
  EXPECT_EQ(engine::Settings::GetInt("rewardAdCount"), 8);
}

TEST_F(AdUnits, AShowStartedByARewardedResultIsNotEndedWithTheLastOne) {
  // The callback runs before the result event and the finish record of its own show, so the second
  // start is heard ahead of the first show's result. Ending the first show must therefore leave
  // the new one's callback, reward and stopped time alone.
  const auto again = [this](bool, const std::string&) {
    ads->Rewarded().Show("coins", "shop", {&game, &Listener::OnRewarded});
  };
  ASSERT_TRUE(ads->Rewarded().Show("life", "lose", again));
  mediation.RewardedOpened.Raise();
  mediation.RewardedClosed.Raise();
  Advance(500ms);
  EXPECT_EQ(mediation.shows, 2);
  mediation.RewardedOpened.Raise();
  EXPECT_EQ(Time::Scale(), 0);
  mediation.RewardEarned.Raise();
  EXPECT_THAT(Heard(), ElementsAre("start", "start", "result false life", "finish false 'closed'",
                                   "callback true coins", "result true coins", "count 8 at shop",
                                   "finish true ''"));

  // A reward that comes after the close is counted where it was earned.
  mediation.RewardedClosed.Raise();
  ASSERT_TRUE(ads->Rewarded().Show("life", "lose", again));
  mediation.RewardedOpened.Raise();
  mediation.RewardedClosed.Raise();
  // The callback has already begun a show at the shop when the count is recorded, yet the record
  // must say lose.
  mediation.RewardEarned.Raise();
  EXPECT_THAT(Heard(), ElementsAre("start", "start", "result true life", "count 9 at lose",
                                   "finish true ''"));
}

TEST_F(AdUnits, ARewardedShowThatGoesWrongEnds) {
  ShowRewarded();
  // A show that fails to open reports its finish with the error, but calls no callback and raises
  // no result event.
  mediation.RewardedShowFailed.Raise("expired");
  EXPECT_THAT(Heard(), ElementsAre("start", "finish false 'expired'"));

  ShowRewarded();
  // The return ends a show that has not opened yet, and the late open must not revive it or stop
  // time again.
  LeaveAndReturn();
  mediation.RewardedOpened.Raise();
  Advance(500ms);
  EXPECT_THAT(Heard(),
              ElementsAre("start", "callback false life", "result false life", "finish false ''"));
  EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(AdUnits, TheBannerRetriesAndFollowsItsSwitches) {
  IBannerAd& banner = ads->Banner();
  mediation.BannerLoadFailed.Raise("no fill");
  // The retry comes 5 seconds after the failure, so at 4.98 it has not happened. The next frame
  // and the repeated SetAllowed together add one load, not two.
  Advance(4980ms);
  EXPECT_EQ(mediation.bannerLoads, 1);
  Frame();
  banner.SetAllowed(true);
  EXPECT_EQ(mediation.bannerLoads, 2);

  banner.Show();
  EXPECT_THAT(support::Calls("ad_mediation", "DisplayBanner"), IsEmpty());
  mediation.BannerLoaded.Raise({});
  EXPECT_EQ(support::Calls("ad_mediation", "DisplayBanner").size(), 1);

  // Disallowing alone leaves the banner showing. The hide is heard with the calls that follow, and
  // Show cannot bring it back.
  banner.SetAllowed(false);
  EXPECT_TRUE(banner.IsShowing());
  banner.SetCanChangeState(true);
  banner.Show();
  EXPECT_THAT(Heard(), ElementsAre("banner shown", "banner loaded", "banner hidden"));
}

TEST_F(AdUnits, ImpressionsAreReportedByTheirFormat) {
  // Both shows are started so that each format has a location to report, menu and lose; a banner
  // has none and prints a dash.
  ShowInterstitial();
  OpenRewarded();
  mediation.SegmentReceived.Raise("whales");
  // The format is found inside the unit's name, whatever its case, and rewarded wins when both
  // words occur. A null record means that nothing may be heard: the unit is of no known format, or
  // its revenue is zero or missing.
  const std::pair<sdk::Impression, const char*> cases[] = {
      {{.adUnit = "REWARDED_interstitial", .revenue = 1}, R"(revenue 2 at lose "whales")"},
      {{.adUnit = "Interstitial", .revenue = 1}, R"(revenue 1 at menu "whales")"},
      {{.adUnit = "banner", .revenue = 1}, R"(revenue 0 at - "whales")"},
      {{.adUnit = "native", .revenue = 1}, nullptr},
      {{.adUnit = "banner", .revenue = 0}, nullptr},
      {{.adUnit = "banner"}, nullptr},
  };
  for (const auto& [impression, record] : cases) {
    mediation.ImpressionDataReady.Raise(impression);
    std::vector<std::string> expected;
    if (record) expected = {record, "ecmp_segment whales"};
    EXPECT_EQ(Heard(), expected) << impression.adUnit;
  }
}

TEST_F(AdsTest, RestoringTimeFallsBackOnTheLastSavedScaleOrOne) {
  Time::SetScale(0);
  AdTimeScaleController::Restore();
  EXPECT_EQ(Time::Scale(), 1);
  Time::SetScale(0.5F);
  AdTimeScaleController::Restore();
  EXPECT_EQ(Time::Scale(), 0.5F);

  AdTimeScaleController::Zero();
  // The second call finds time already stopped and must not save 0 over 0.5, or Restore would
  // leave the game frozen.
  AdTimeScaleController::Zero();
  EXPECT_EQ(log.Count("Zero - Saved time scale = 0.5"), 1);
  AdTimeScaleController::Restore();
  EXPECT_EQ(Time::Scale(), 0.5F);
  // The saved scale is never forgotten.
  Time::SetScale(2);
  AdTimeScaleController::Restore();
  EXPECT_EQ(Time::Scale(), 0.5F);
  EXPECT_TRUE(log.Has("[AdTimeScaleController] Restored time scale = 0.5"));
}

TEST(AdSegments, AreNamedByTheirBoundaries) {
  // A lower boundary belongs to its segment and an upper one does not: 5 opens int5x10, and 159 is
  // the last value before int160.
  const std::pair<int, const char*> cases[] = {
      {4, "int5"}, {5, "int5x10"}, {159, "int120x160"}, {160, "int160"}};
  for (const auto& [ecpm, name] : cases) EXPECT_EQ(IronSourceAdService::GetSegmentName(ecpm), name);
}

}  // namespace
