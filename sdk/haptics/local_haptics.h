// Haptics for a machine that cannot vibrate: each pulse is written to the journal. Main thread.
#pragma once

#include "sdk/haptics/haptics.h"
#include "sdk/journal.h"

namespace sdk {

class LocalHaptics final : public Haptics {
 public:
  void PlayMediumImpact() override { Journal("haptics").Record("PlayMediumImpact"); }
};

}  // namespace sdk
