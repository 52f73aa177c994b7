// Logs the player in to a social network and reads the player's profile. Main thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "framework/social/social_user_profile.h"
#include "sdk/social/social.h"

namespace Tavro::Social {
namespace Utils {

class DictionaryUtility {
 public:
  // Leaves nothing in `value` unless the key holds a text.
  static bool TryGetString(const base::Map& dict, std::string_view key,
                           std::optional<std::string>& value);
};

}  // namespace Utils

class SocialProvider : public base::Trackable {
 public:
  using Profile = std::shared_ptr<SocialUserProfile>;

  virtual ~SocialProvider() = default;

  // A profile has been read in this run.
  bool Initialized() const { return _initialized; }
  const std::string& NetworkType() const { return _networkType; }
  // May be empty.
  const Profile& PlayerProfile() const { return _playerProfile; }
  // The profiles that any provider has read, by their combined ids.
  static const std::map<std::string, Profile>& ProfilesCache();

  virtual void Init(base::Delegate<> callback, base::Delegate<> failCallback) = 0;
  // Empty when there is no player.
  virtual std::string GetPlayerUserID() const;

  base::Event<> InitializationComplete;
  base::Event<> InitializationFailed;

 protected:
  explicit SocialProvider(std::string networkType) : _networkType(std::move(networkType)) {}

  static void AddProfileToCache(const Profile& profile);
  void DispatchEventInitializationComplete() const { InitializationComplete.Raise(); }
  void DispatchEventInitializationFailed() const { InitializationFailed.Raise(); }

  bool _initialized = false;
  Profile _playerProfile;

 private:
  std::string _networkType;
};

class FacebookProvider final : public SocialProvider {
 public:
  // The newest provider is the instance.
  FacebookProvider();

  static FacebookProvider& Instance();
  static base::Event<>& InstanceInitializationComplete();

  // `callback` runs when the profile has been read, `failCallback` when the login fails or is
  // cancelled. Neither runs when the profile request fails, nor for a player who is logged in and
  // whose profile was read before.
  void Init(base::Delegate<> callback, base::Delegate<> failCallback) override;
  std::string GetPlayerUserID() const override;

  // The link that opened the app, without its query.
  const std::optional<std::string>& AppLink() const { return mAppLink; }

 private:
  void OnSdkInitialized();
  void OnLoginResult(const sdk::Social::Result& result);
  void RequestProfile(bool afterLogin);
  void OnProfileResult(const sdk::Social::Result& result, bool afterLogin);
  void OnAppLink(const std::string& url);
  static bool AssertResult(const sdk::Social::Result& result);
  Profile PrepareProfile(std::string_view response) const;

  const std::vector<std::string> SUPPORTED_READ_PERMISSIONS{"gaming_profile"};
  std::optional<std::string> mAppLink;
  base::Delegate<> mInitializationCompleteCallback;
  base::Delegate<> mInitializationFailedCallback;
};

}  // namespace Tavro::Social
