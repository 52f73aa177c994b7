#include "sdk/tuner/local_tuner.h"

#include "base/runtime.h"
#include "sdk/journal.h"

namespace sdk {
namespace {

constexpr Journal kJournal("tuner");

}  // namespace

TunerError LocalTuner::Start() {
  kJournal.Record("Start");
  return std::exchange(_started, true) ? TunerError::AlreadyStarted : TunerError::Ok;
}

std::optional<Tuner::LoadingHandle> LocalTuner::StartRecordingLoadingTime(LoadingState state,
                                                                          Annotation annotation) {
  std::optional<LoadingHandle> handle;
  if (_started) {
    handle = ++_lastHandle;
    _startTimes[*handle] = base::Now();
  }
  kJournal.Record(
      "StartRecordingLoadingTime",
      {{"state", static_cast<int>(state)}, {"scene", annotation.scene}, {"handle", handle}});
  return handle;
}

TunerError LocalTuner::StopRecordingLoadingTime(LoadingHandle handle) {
  const auto recording = _startTimes.extract(handle);
  base::Map values{{"handle", handle}};
  if (recording) values.Set("milliseconds", base::ToMilliseconds(base::Now() - recording.mapped()));
  kJournal.Record("StopRecordingLoadingTime", values);
  if (!_started) return TunerError::NotStarted;
  return recording ? TunerError::Ok : TunerError::InvalidLoadingHandle;
}

}  // namespace sdk
