// The game's remote flags and A/B tests, and what follows from them. It also counts the app's
// starts and the play time. Main thread.
//
// A flag whose value cannot be read has its default.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/config/config.h"
#include "game/foundation/prelude.h"

class TestLogic final : public Tavro::Framework::Config {
 public:
  using OptionalText = Tavro::Framework::NullableText;

  TestLogic();

  // The first call starts the loading of the configuration.
  static TestLogic& Instance();

  // Once, when the app starts.
  void Init();
  // Applies the configuration; the touch settings and the content hosts only when it was fetched.
  void UpdateValues(bool fetched);

  static bool IsInitialized();
  bool InTestMode() const { return _inTestMode; }
  // Whether the social login is offered.
  static bool FbBtState() { return Instance()._fbBtState; }
  static bool GetAmplitudeEnabled();
  // Ends with a slash. Source 0 is the primary host and 1 the fallback.
  static std::string GetBaseImageUrl(int source);
  // The remote values whose keys begin with "test_"; nothing until values are first applied.
  static const std::optional<base::Map>& TestProps() { return Instance()._testProps; }

  // In seconds, over all runs.
  static int InGameTime() { return Instance()._inGameTime; }
  static base::LocalTime AppStartTime() { return Instance()._appStartTime; }
  // The starts before this one.
  static int AppStartedCount() { return Instance()._appStartedCount; }

  static bool IsLive() { return Read("is_live", false); }
  static bool abNewTutorial() { return Read("abNewTutor", false); }
  static bool GetTutorialHintEnabled() { return Read("tutorial_usehint", true); }
  static bool PictureZoom() { return Read("picture_zoom", false); }
  static bool StartingImagesLocal() { return Read("starting_images_local", false); }
  static bool FoundZoneMissclick() { return Read("found_zone_missclick", false); }
  static bool HintHighlightEnabled() { return Read("abTipAttention", false); }
  static int HintHighlightTimeout() { return Read("tip_attention_time", 0); }
  static bool AdGameplayEnabled() { return Read("abADGameplay", false); }
  static bool GetNoAdsInTutorialEnabled() { return Read("abTutorialNoAds", 0) == 1; }
  static bool GetTutorialHealthOverPopupEnabled() { return Read("ab_lvl1_window_lives", false); }
  static int InterstitialTimeout() { return Read("ad_timeout", 0); }
  static int AbNewPush() { return Read("abNewPush", 0); }
  static OptionalText CDNImagesLink() { return Read("cdn_images_root_link"); }
  static OptionalText CDNFallbackImagesLink() { return Read("cdn_images_root_link_failback"); }
  static OptionalText TestName() { return Read("test_name"); }
  static bool TutorialFreeHints() { return Read("tutorial_freehints", false); }
  static OptionalText TestNewPush() { return Read("test_newpush"); }
  static bool ReturnInterstitial() { return Read("abReturnInterstitial", false); }
  static bool GetTutorialHintPriceIconEnabled() { return Read("ab_tutorial_icon", false); }
  static bool GetAbInterstitialAfterRewarded() { return Read("abInterstitialAfterRewarded", true); }
  // Drawn anew at each call.
  static int GetAdGameplayTimeout();

 private:
  static bool Read(std::string_view key, bool defaultValue);
  static int Read(std::string_view key, int defaultValue);
  static OptionalText Read(std::string_view key);

  void OnFirebaseInitialized(Config& config);
  Routine CountPlayTime();
  Routine ApplyDefaults();
  void UpdateImagesBaseUrls();
  void UpdateTestProps(bool report);

  bool _inTestMode = false;
  bool _fbBtState = false;
  int _inGameTime = 0;
  base::LocalTime _appStartTime;
  int _appStartedCount = 0;
  std::vector<std::string> _imagesBaseUrls;
  std::optional<base::Map> _testProps;
  base::TaskScope _routines;
};
