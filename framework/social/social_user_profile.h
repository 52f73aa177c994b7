// A user of a social network. Two profiles are equal when id and network are.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace Tavro::Social {

// Identity is the id together with the network. Names, photos and the other public fields take no
// part in comparison or hashing, so they may change freely.
class SocialUserProfile {
 public:
  SocialUserProfile(std::string id, std::string networkType)
      : mID(std::move(id)), mSocialNetworkType(std::move(networkType)) {}
  virtual ~SocialUserProfile() = default;

  const std::string& Id() const { return mID; }
  // This changes equality, hash and combined id at once. Don't call it on a key in a hashed
  // container; a map keyed by the combined id won't follow the change either.
  void SetId(std::string id) { mID = std::move(id); }
  const std::string& NetworkType() const { return mSocialNetworkType; }
  // Joined without a separator: network "A" with id "B1" and network "AB" with id "1" both give
  // "AB1".
  std::string CombinedUserID() const { return mSocialNetworkType + mID; }
  std::string ToString() const { return CombinedUserID(); }

  bool Equals(std::string_view id, std::string_view networkType) const {
    return mID == id && mSocialNetworkType == networkType;
  }
  bool operator==(const SocialUserProfile& other) const {
    return Equals(other.mID, other.mSocialNetworkType);
  }

  virtual base::Map ToObject(bool full) const;
  virtual std::string ToJSONString(bool full) const;

  std::optional<std::string> FirstName;
  std::optional<std::string> LastName;
  std::optional<std::string> PhotoSmallURL;
  std::optional<std::string> PhotoMediumURL;
  std::optional<std::string> Link;
  int Gender = 0;
  bool Online = false;
  bool Invitable = false;

 private:
  std::string mID;
  std::string mSocialNetworkType;
};

class FacebookUserProfile final : public SocialUserProfile {
 public:
  using SocialUserProfile::SocialUserProfile;

  // Only the full form has the photos.
  base::Map ToObject(bool full) const override;
};

}  // namespace Tavro::Social

template <>
struct std::hash<Tavro::Social::SocialUserProfile> {
  // Equal profiles have equal combined ids and so equal hashes, as unordered containers require.
  // Different profiles that share a combined id merely collide, and operator== still tells them
  // apart.
  std::size_t operator()(const Tavro::Social::SocialUserProfile& profile) const {
    return std::hash<std::string>()(profile.CombinedUserID());
  }
};
