/*
 * Takes a player through network start, login and profile request, and turns the response into a
 * cached profile. Init() stores the callbacks, OnSdkInitialized() asks for the profile or for a
 * login first, and OnProfileResult() stores the profile and reports completion. The cache, the
 * current instance and the static completion event live in one shared slot, apart from any single
 * provider.
 */
#include "framework/social/social_provider.h"

#include "base/convert.h"
#include "base/json.h"
#include "base/log.h"
#include "base/runtime.h"
#include "base/text.h"
#include "sdk/deployment.h"

namespace Tavro::Social {
namespace {

using base::Log;
using Utils::DictionaryUtility;

// `sInstance` only refers to the newest provider. `madeOnDemand` owns one just when Instance() had
// to make it; other providers belong to whoever made them.
struct Shared {
  std::map<std::string, SocialProvider::Profile> mProfilesCache;
  base::Event<> InstanceInitializationComplete;
  base::Handle<FacebookProvider> sInstance;
  std::unique_ptr<FacebookProvider> madeOnDemand;
};

Shared& State() { return base::Slot<Shared>(); }
sdk::Social& Network() { return base::Provided<sdk::Social>(); }

base::Value ParseOrNull(std::string_view text) {
  try {
    return base::ParseJson(text);
  } catch (const base::FormatError&) {
    return nullptr;
  }
}

// A missing key or a value that is no object gives an empty map, so lookups can be nested without
// checks between them.
base::Map ObjectAt(const base::Map& map, std::string_view key) {
  return base::TryConvert<base::Map>(map[key]).value_or(base::Map());
}

void ReadPhotos(const base::Map& fields, SocialUserProfile& profile) {
  const base::Map picture = ObjectAt(ObjectAt(fields, "picture"), "data");
  DictionaryUtility::TryGetString(picture, "url", profile.PhotoSmallURL);
  profile.PhotoMediumURL = profile.PhotoSmallURL;
  // One delivered picture serves both sizes. Otherwise both addresses are built from the id, which
  // is appended without a separator, so the configured base has to end in its own slash.
  if (!profile.PhotoSmallURL.value_or("").empty()) return;

  const std::string user = sdk::Deployment::Current().socialGraphUrl + profile.Id();
  profile.PhotoSmallURL = user + "/picture/?width=50&height=50";
  profile.PhotoMediumURL = user + "/picture/?width=100&height=100";
}

}  // namespace

bool Utils::DictionaryUtility::TryGetString(const base::Map& dict, std::string_view key,
                                            std::optional<std::string>& value) {
  const auto* text = dict[key].If<std::string>();
  // `value` is overwritten on failure too, so nothing from an earlier lookup remains. An id sent
  // as a number counts as missing.
  value = text ? std::optional(*text) : std::nullopt;
  return text != nullptr;
}

const std::map<std::string, SocialProvider::Profile>& SocialProvider::ProfilesCache() {
  return State().mProfilesCache;
}

std::string SocialProvider::GetPlayerUserID() const {
  return _playerProfile ? _playerProfile->Id() : std::string();
}

void SocialProvider::AddProfileToCache(const Profile& profile) {
  // Profiles without an id or first name stay out of the cache. The others are keyed by network
  // and id, such as "FB42", and a later read replaces the entry.
  if (!profile || profile->Id().empty() || profile->FirstName.value_or("").empty()) return;
  State().mProfilesCache[profile->CombinedUserID()] = profile;
}

FacebookProvider::FacebookProvider() : SocialProvider("FB") { State().sInstance = this; }

FacebookProvider& FacebookProvider::Instance() {
  // The constructor enters the new provider in `sInstance`, so the next line finds it.
  if (!State().sInstance) State().madeOnDemand = std::make_unique<FacebookProvider>();
  return *State().sInstance;
}

base::Event<>& FacebookProvider::InstanceInitializationComplete() {
  return State().InstanceInitializationComplete;
}

void FacebookProvider::Init(base::Delegate<> callback, base::Delegate<> failCallback) {
  // Stored before the network is asked, since OnSdkInitialized() may run within this very call. A
  // second Init() replaces callbacks that are still waiting.
  mInitializationCompleteCallback = std::move(callback);
  mInitializationFailedCallback = std::move(failCallback);
  if (Network().IsInitialized()) {
    OnSdkInitialized();
  } else {
    Network().Init({this, &FacebookProvider::OnSdkInitialized}, nullptr);
  }
}

std::string FacebookProvider::GetPlayerUserID() const {
  const auto token = Network().CurrentAccessToken();
  // The token's id comes first, so the player's id is known even before a profile has been read.
  return token ? token->userId : SocialProvider::GetPlayerUserID();
}

void FacebookProvider::OnSdkInitialized() {
  const bool loggedIn = Network().IsLoggedIn();
  Log::Info("FB.Init completed. User logged in = {0}", base::BoolText(loggedIn));
  if (loggedIn) {
    RequestProfile(false);
  } else {
    Network().LogIn(SUPPORTED_READ_PERMISSIONS, {this, &FacebookProvider::OnLoginResult});
  }
}

void FacebookProvider::OnLoginResult(const sdk::Social::Result& result) {
  // Both tests are needed: a cancelled login may carry no error text and still leave the player
  // logged out.
  if (Network().IsLoggedIn() && result.error.empty()) {
    if (Network().CurrentAccessToken()) RequestProfile(true);
    Network().GetAppLink({this, &FacebookProvider::OnAppLink});
    return;
  }
  Log::Info("Login failed. Error: {0}", result.error);
  mInitializationCompleteCallback = nullptr;
  // The member is emptied before the call, so a callback that calls Init() again keeps the new
  // callbacks it passes.
  std::exchange(mInitializationFailedCallback, nullptr)();
  DispatchEventInitializationFailed();
}

void FacebookProvider::RequestProfile(bool afterLogin) {
  const auto onResult = [this, afterLogin](const sdk::Social::Result& result) {
    OnProfileResult(result, afterLogin);
  };
  Network().GraphGet("me", {{"fields", "id,first_name,last_name,picture"}}, {this, onResult});
}

void FacebookProvider::OnProfileResult(const sdk::Social::Result& result, bool afterLogin) {
  if (!AssertResult(result)) return;
  _playerProfile = PrepareProfile(result.rawResult);
  // The flag is set in every case. The first read reports completion, and so does each read after
  // a login; any other repeat only refreshes the profile.
  if (std::exchange(_initialized, true) && !afterLogin) return;

  mInitializationFailedCallback = nullptr;
  std::exchange(mInitializationCompleteCallback, nullptr)();
  DispatchEventInitializationComplete();
  InstanceInitializationComplete().Raise();
}

void FacebookProvider::OnAppLink(const std::string& url) {
  if (url.empty()) return;
  const std::size_t query = url.find('?');
  // "abc?x=1" becomes "abc". Without a '?' find() gives npos, which is above 0, and substr() then
  // copies the whole text.
  mAppLink = query > 0 ? url.substr(0, query) : url;
}

bool FacebookProvider::AssertResult(const sdk::Social::Result& result) {
  if (!result.error.empty()) Log::Info("response error: {0}", result.error);
  return result.error.empty();
}

SocialProvider::Profile FacebookProvider::PrepareProfile(std::string_view response) const {
  const base::Value parsed = ParseOrNull(response);
  // An unreadable response gives a placeholder with an empty id, which is not cached. A readable
  // one without a text id gives null instead.
  if (parsed.IsNull()) return std::make_shared<SocialUserProfile>("", "__");
  const auto fields = base::Convert<base::Map>(parsed);

  std::optional<std::string> id;
  if (!DictionaryUtility::TryGetString(fields, "uid", id) &&
      !DictionaryUtility::TryGetString(fields, "id", id)) {
    Log::Error("PrepareProfile failed");
    return nullptr;
  }
  const Profile profile = std::make_shared<FacebookUserProfile>(*id, NetworkType());
  DictionaryUtility::TryGetString(fields, "first_name", profile->FirstName);
  DictionaryUtility::TryGetString(fields, "last_name", profile->LastName);
  ReadPhotos(fields, *profile);
  AddProfileToCache(profile);
  Log::Info("PrepareProfile {0}", profile->ToJSONString(true));
  return profile;
}

}  // namespace Tavro::Social
