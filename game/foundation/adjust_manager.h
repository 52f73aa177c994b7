// Starts the attribution service once the consent gate is open, passes what it learns to the
// analytics hub, and names the tokens of the game's attribution events. Main thread.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/foundation/prelude.h"
#include "sdk/attribution/attribution.h"
#include "sdk/deployment.h"

// The token accessors and TrackEvent() are static, so the analytics hub reports its milestones
// without finding an instance. An instance is needed for the settings below, for Init() and for
// receiving attribution.
class AdjustManager : public Component {
 public:
  using Config = sdk::AttributionConfig;
  using Parameters = std::vector<std::pair<std::string, std::string>>;

  // The deployment's standard set; from Init() on, the China build for iOS has its own.
  static const sdk::AttributionTokens& Tokens();

  // This and the accessors below ask Tokens() anew at every call and keep no copy. Since Init()
  // can change the set, a token stored before it may differ from the one returned afterwards.
  static const std::string& APP_TOKEN() { return Tokens().app; }
  static const std::string& EVENT_LVL1() { return Tokens().level1; }
  static const std::string& EVENT_LVL10() { return Tokens().level10; }
  static const std::string& EVENT_LVL12() { return Tokens().level12; }
  static const std::string& EVENT_LVL25() { return Tokens().level25; }
  static const std::string& EVENT_LVL50() { return Tokens().level50; }
  static const std::string& EVENT_LVL100() { return Tokens().level100; }
  static const std::string& EVENT_LVL250() { return Tokens().level250; }
  static const std::string& EVENT_LVL500() { return Tokens().level500; }
  static const std::string& EVENT_LVL1000() { return Tokens().level1000; }
  static const std::string& EVENT_LVL2500() { return Tokens().level2500; }
  static const std::string& EVENT_REWARDED_AD() { return Tokens().rewardedAd; }
  static const std::string& EVENT_INTERSTITIAL_AD() { return Tokens().interstitialAd; }
  static const std::string& EVENT_RW1() { return Tokens().rewarded1; }
  static const std::string& EVENT_RW5() { return Tokens().rewarded5; }
  static const std::string& EVENT_RW25() { return Tokens().rewarded25; }
  static const std::string& EVENT_RW50() { return Tokens().rewarded50; }
  static const std::string& EVENT_LEVEL_START() { return Tokens().levelStart; }
  static const std::string& EVENT_LEVEL_FINISH() { return Tokens().levelFinish; }
  static const std::string& TUTORIAL_DECIDE() { return Tokens().tutorialDecide; }

  // The first argument is a token from the accessors above, not an event's name: for the first
  // rewarded ad the hub passes EVENT_RW1().
  static void TrackEvent(std::string token, Parameters callbackParameters = {});

  void Init();
  void LogAttribution(const std::optional<sdk::AttributionRecord>& record);

  // These are starting values. An instance stays on Sandbox with Verbose logging until something
  // assigns the fields.
  bool eventBuffering = false;
  bool sendInBackground = false;
  bool launchDeferredDeeplink = true;
  Config::LogLevel logLevel = Config::LogLevel::Verbose;
  Config::Environment environment = Config::Environment::Sandbox;

 protected:
  void OnStart() override;

 private:
  // As a Routine this can suspend at a co_await, so waiting in it need not block the main thread.
  Routine InitWhenReady();
  void AttributionChangedDelegate(const sdk::AttributionRecord& record);
};
