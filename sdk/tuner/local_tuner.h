// A tuner that measures loading times and writes them to the journal. Main thread.
#pragma once

#include <map>

#include "base/clock.h"
#include "sdk/tuner/tuner.h"

namespace sdk {

class LocalTuner final : public Tuner {
 public:
  TunerError Start() override;
  std::optional<LoadingHandle> StartRecordingLoadingTime(LoadingState state,
                                                         Annotation annotation) override;
  TunerError StopRecordingLoadingTime(LoadingHandle handle) override;

 private:
  bool _started = false;
  LoadingHandle _lastHandle = 0;
  std::map<LoadingHandle, base::Duration> _startTimes;
};

}  // namespace sdk
