// The push service on its own, without the notification planner. Main thread.
#pragma once

#include <string_view>

class OneSignalManager {
 public:
  // Once a run.
  static void Init();
  // Kept until Init() when it comes earlier.
  static void SetConsentGranted(bool granted);
  static void SetExternalUserId(std::string_view uid);
};
