// Sets up the game's ad service. Rewarded videos are the only ads that it allows, so the banner
// operations only lay the screen out. Main thread.
#pragma once

#include <string>
#include <vector>

#include "framework/ads/ad_service.h"
#include "game/foundation/scene_singleton.h"

namespace engine {
class Canvas;
}

class AdController : public SceneSingleton<AdController> {
 public:
  static const std::string& APP_KEY();
  static const std::string& APPLOVIN_KEY();

  // Null until the controller has started.
  static Tavro::Framework::IAdService* AdService();

  static bool RewardedVideoIsReady();
  // False, with no callback to come, when no video is ready. Otherwise the callback hears whether
  // the reward was earned, unless a later call takes its place.
  static bool ShowRewardedVideo(base::Delegate<bool> callback);

  static void ShowBanner();
  static void HideBanner();
  void AdjustUI();

  // Sets the distances of a view's lower and upper edge from their anchors, for a screen with or
  // without a banner.
  static void AdjustView(Object& view, bool bannerShowing);

  // What makes room for a banner.
  std::vector<Handle<engine::Canvas>> ScalableCanvases;
  std::vector<Handle<Object>> AdjustableViews;

 protected:
  void OnCreate() override { Owner().KeepAcrossScenes(); }
  void OnStart() override { StartRoutine(CreateService()); }
  void OnApplicationPause(bool paused) override;

 private:
  static Routine CreateService();
  static Routine DelayedShowBanner();
};
