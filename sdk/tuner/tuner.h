// The performance tuner, which collects loading times. Main thread, and so is its event.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/event.h"

namespace sdk {

enum class TunerError { Ok, AlreadyStarted, NotStarted, InvalidLoadingHandle };

inline std::string_view NameOf(TunerError error) {
  constexpr std::string_view kNames[] = {"Ok", "AlreadyStarted", "NotStarted",
                                         "InvalidLoadingHandle"};
  return kNames[static_cast<int>(error)];
}

class Tuner {
 public:
  enum class LoadingState { Unknown, FirstRun, ColdStart, WarmStart, HotStart, InterLevel };

  struct FidelityParameters {
    int level = 0;
  };

  struct Annotation {
    int scene = 0;
  };

  using LoadingHandle = std::uint64_t;

  virtual ~Tuner() = default;

  virtual TunerError Start() = 0;
  // Nothing when the tuner has not been started.
  virtual std::optional<LoadingHandle> StartRecordingLoadingTime(LoadingState state,
                                                                 Annotation annotation) = 0;
  virtual TunerError StopRecordingLoadingTime(LoadingHandle handle) = 0;

  // With the name of the request that carried the telemetry.
  base::Event<const std::string&> Uploaded;
};

}  // namespace sdk
