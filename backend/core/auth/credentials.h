// The login and the secret key of an account, as the device keeps them for one context. Main
// thread.
#pragma once

#include <string>

#include "backend/core/config/vocabulary.h"
#include "backend/core/message/quarn_object.h"
#include "backend/core/services/services.h"

namespace Tavro::Quarn {

struct Credentials {
  static Credentials FromAnswer(const QuarnObject& data) {
    return {data.SafeGetString("uid"), data.SafeGetString("password")};
  }

  static Credentials Load(const std::string& contextId) {
    const auto prefs = QuarnServices::SharedPrefs();
    return {prefs->GetString(QuarnPrefs::GetAuthUID(contextId), ""),
            prefs->GetString(QuarnPrefs::GetAuthKey(contextId), "")};
  }

  static void Delete(const std::string& contextId) {
    const auto prefs = QuarnServices::SharedPrefs();
    prefs->DeleteKey(QuarnPrefs::GetAuthUID(contextId));
    prefs->DeleteKey(QuarnPrefs::GetAuthKey(contextId));
  }

  // They reach the device with the store's next save.
  void Store(const std::string& contextId) const {
    const auto prefs = QuarnServices::SharedPrefs();
    prefs->SetString(QuarnPrefs::GetAuthUID(contextId), uid);
    prefs->SetString(QuarnPrefs::GetAuthKey(contextId), key);
  }

  bool AreComplete() const { return !uid.empty() && !key.empty(); }

  std::string uid;
  std::string key;
};

}  // namespace Tavro::Quarn
