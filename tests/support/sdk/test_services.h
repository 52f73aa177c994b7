// The outside services of a test: the game's stand-ins, with a remote configuration that answers
// as the test says and with no screens. Make one after the engine, and again after each restart.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime.h"
#include "sdk/remote_config/remote_config.h"
#include "sdk/stand_in_views.h"

namespace support {

// Puts a T in the place of whatever stood behind the interface.
template <class Interface, class T>
T& Install() {
  const auto service = std::make_shared<T>();
  base::Provide<Interface>(service);
  return *service;
}

class ScriptedRemoteConfig final : public sdk::RemoteConfig {
 public:
  base::Task<sdk::DependencyStatus> CheckDependencies() override;
  void Start() override {}
  base::Task<> Fetch(base::Duration cacheExpiration) override;
  sdk::FetchStatus LastFetchStatus() const override { return fetchStatus; }
  base::Task<bool> Activate() override;
  base::Map AllValues() const override { return _active; }

  // With nothing, the check throws.
  std::optional<sdk::DependencyStatus> dependencies = sdk::DependencyStatus::Available;
  base::Duration checkTime{};
  sdk::FetchStatus fetchStatus = sdk::FetchStatus::Success;
  base::Duration fetchTime{};
  // The game reads each as its text.
  base::Map values;
  int fetches = 0;

 private:
  base::Map _active;
};

// Holds what the stand-ins would show, for the test to answer.
class ScriptedViews final : public sdk::StandInViews {
 public:
  void ShowLogin(std::span<const sdk::TestProfile> profiles, LoginAnswer answer) override;
  void ShowAd(std::shared_ptr<sdk::PlaceholderAd> shown) override { ad = std::move(shown); }
  void SetBannerVisible(bool visible) override { bannerVisible = visible; }

  bool ShowsLogin() const { return static_cast<bool>(_answer); }
  // Picks a profile and gives its user id.
  std::string LogIn(std::size_t profile = 0);
  void CancelLogin() { std::exchange(_answer, nullptr)(std::nullopt); }

  // The latest full-screen ad.
  std::shared_ptr<sdk::PlaceholderAd> ad;
  bool bannerVisible = false;

 private:
  std::vector<sdk::TestProfile> _profiles;
  LoginAnswer _answer;
};

struct TestServices {
  TestServices();

  ScriptedRemoteConfig& remoteConfig;
  ScriptedViews& views;
};

// These read the journal of the run's data folder. Its services are app_analytics, metrics,
// product_analytics, attribution, ad_mediation, ad_quality, ad_network, consent, social,
// notifications, push, review, tuner and haptics; a call is named as in the interface.
std::string JournalText();
std::vector<std::string> CallNames(std::string_view service);
// The values of each such call.
std::vector<base::Map> Calls(std::string_view service, std::string_view call);
// The properties of each analytics event of that name.
std::vector<base::Map> Events(std::string_view service, std::string_view name);

}  // namespace support
