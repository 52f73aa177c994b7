// The device's vibration. Main thread.
#pragma once

namespace sdk {

class Haptics {
 public:
  virtual ~Haptics() = default;

  virtual void PlayMediumImpact() = 0;
};

}  // namespace sdk
