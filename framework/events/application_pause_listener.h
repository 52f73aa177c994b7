// What the game tells when the app goes to the background and comes back. Main thread.
#pragma once

namespace Tavro::Framework {

class IOnApplicationPauseListener {
 public:
  virtual ~IOnApplicationPauseListener() = default;

  virtual void OnApplicationPause(bool pause) = 0;
};

}  // namespace Tavro::Framework
