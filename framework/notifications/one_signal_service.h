// Starts the push service, logs the player in to it, and passes its clicks and tokens on. Main
// thread; the events may be subscribed to on any.
#pragma once

#include <string>

#include "base/event.h"

namespace Tavro::Framework {

class OneSignalService final : public base::Trackable {
 public:
  explicit OneSignalService(std::string appId) : _appId(std::move(appId)) {}

  // Only the first call acts.
  void Init();
  // Logs in now, or in Init().
  void SetUserId(std::string uid);

  // With the clicked notification's raw payload.
  base::Event<const std::string&> NotificationReceived;
  base::Event<const std::string&> PushTokenReceived;

 private:
  std::string _appId;
  bool _initialized = false;
  std::string _userID;
};

}  // namespace Tavro::Framework
