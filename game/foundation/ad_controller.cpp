/*
 * Creates the ad service once analytics exists, plays rewarded videos through it and fits the
 * layout to the banner's state. A rewarded show leaves its callback in a slot, where
 * OnRewardedAdResult() collects it when the result event arrives. The static operations first
 * check that there is a service, because they can be called before CreateService() has provided
 * one.
 */
#include "game/foundation/ad_controller.h"

#include "engine/ui/canvas.h"
#include "framework/ads/iron_source_ad_service.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/test_logic.h"
#include "sdk/deployment.h"

using namespace Tavro::Framework;

namespace {

constexpr Vec2 kReferenceSizeWithBanner{1080, 2150};
constexpr float kBannerHeight = 130;
constexpr float kTopOffset = 390;

struct RewardedShow {
  base::Delegate<bool> resultCallback;
};

// The callback is taken first, so that it may show another video.
void OnRewardedAdResult(const RewardedAdResultEvent& event) {
  // An empty delegate tests false, so a result that nobody waits for is dropped. Taking the
  // callback out of the slot also means that it runs once.
  if (const auto callback = std::exchange(base::Slot<RewardedShow>().resultCallback, {})) {
    Log::Info("Rewarded callback called");
    callback(event.Success);
  }
}

}  // namespace

const std::string& AdController::APP_KEY() { return sdk::Deployment::Current().adMediationAppKey; }

const std::string& AdController::APPLOVIN_KEY() { return sdk::Deployment::Current().adNetworkKey; }

IAdService* AdController::AdService() { return base::FindSlot<IAdService>(); }

Routine AdController::CreateService() {
  // The ad service is given the analytics instance when it is made, so that instance has to exist
  // first.
  co_await Until([] { return static_cast<bool>(AnalyticCore::Instance()); });
  base::Provided<sdk::AdMediation>().SetMetaData("is_test_suite", "enable");

  const IronSourceAdServiceConfig config{.AppKey = APP_KEY(),
                                         .ApplovinKey = APPLOVIN_KEY(),
                                         .InterstitialEnabled = true,
                                         .RewardedEnabled = true,
                                         .BannerEnabled = true};
  // From here on AdService() finds the service. The routine doesn't wait again, so other
  // main-thread routines resume only after the set-up below is done.
  IAdService& service = base::Provide<IAdService>(
      std::make_shared<IronSourceAdService>(config, AnalyticCore::Instance()));
  service.Initialize();
  service.Interstitial().SetShowIntervalSeconds(TestLogic::InterstitialTimeout());
  service.Interstitial().SetShowOnAppUnpause(false);
  service.Interstitial().SetAllowed(false);
  service.Banner().SetAllowed(false);

  EventDispatcher::AddListener<RewardedAdResultEvent>(&OnRewardedAdResult);
  ShowBanner();
}

void AdController::OnApplicationPause(bool paused) {
  if (AdService()) AdService()->OnApplicationPause(paused);
}

bool AdController::RewardedVideoIsReady() {
  return AdService() && AdService()->Rewarded().IsReady();
}

bool AdController::ShowRewardedVideo(base::Delegate<bool> callback) {
  if (!RewardedVideoIsReady()) return false;
  AdService()->Interstitial().ResetTimer();
  // Stored before Show(), so that a result arriving during the call already finds it.
  base::Slot<RewardedShow>().resultCallback = std::move(callback);
  AdService()->Rewarded().Show({}, std::nullopt, nullptr);
  return true;
}

void AdController::ShowBanner() {
  if (!AdService()) Instance().StartRoutine(DelayedShowBanner());
}

Routine AdController::DelayedShowBanner() {
  co_await Until(AdService);
  ShowBanner();
}

void AdController::HideBanner() {
  if (!AdService()) return;
  AdService()->Banner().Hide();
  // Hide() comes first because AdjustUI() asks the banner whether it is showing.
  Instance().AdjustUI();
}

void AdController::AdjustUI() {
  const bool showing = AdService() && AdService()->Banner().IsShowing();
  for (const auto& canvas : ScalableCanvases) {
    canvas->SetReferenceSize(showing ? kReferenceSizeWithBanner : engine::Canvas::kReferenceSize);
  }
  for (const auto& view : AdjustableViews) AdjustView(*view, showing);
}

void AdController::AdjustView(Object& view, bool bannerShowing) {
  const float bottom = bannerShowing ? kBannerHeight : 0;
  view.SetSizeDelta({view.SizeDelta().x, kTopOffset - bottom});
  // The position moves with the pivot so that the edges stay put. With a banner and a pivot of
  // 0.5, the height value is 390 - 130 = 260 and the position 260, which puts the edges at 130 and
  // 390. Without one they are 390 and 195, with edges at 0 and 390.
  view.SetPosition({view.Position().x, engine::Lerp(bottom, kTopOffset, view.Pivot().y)});
}
