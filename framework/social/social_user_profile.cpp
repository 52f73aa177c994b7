/*
 * Turns profiles into maps and JSON, in a short form or a full one.
 */
#include "framework/social/social_user_profile.h"

#include "base/json.h"

namespace Tavro::Social {

base::Map SocialUserProfile::ToObject(bool full) const {
  base::Map object{{"id", mID},
                   {"networktype", mSocialNetworkType},
                   {"first_name", FirstName},
                   {"last_name", LastName},
                   {"photo_small", PhotoSmallURL},
                   {"photo_medium", PhotoMediumURL}};
  if (full) {
    object.Merge(
        {{"link", Link}, {"gender", Gender}, {"online", Online}, {"invitable", Invitable}});
  }
  return object;
}

std::string SocialUserProfile::ToJSONString(bool full) const {
  // ToObject() is virtual, so the JSON follows the derived class: a short Facebook profile is
  // written without photos although this method knows nothing of them.
  return base::ToJson(ToObject(full));
}

base::Map FacebookUserProfile::ToObject(bool full) const {
  base::Map object = SocialUserProfile::ToObject(full);
  if (!full) {
    object.Remove("photo_small");
    object.Remove("photo_medium");
  }
  return object;
}

}  // namespace Tavro::Social
