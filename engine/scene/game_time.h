// The time of frames, which stands still while the app is paused, and game time, which also
// follows the time scale. Main thread.
#pragma once

#include "base/clock.h"
#include "base/task.h"

namespace engine {

class Time {
 public:
  // Seconds since the last frame.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  // Game time since the start, as of this frame.
  static base::Duration Now();

  static float Scale();
  static void SetScale(float scale);

 private:
  friend class Engine;
  static void BeginFrame(base::Duration elapsed);
};

// Waits for game time, and for one frame at the least.
base::Routine GameTime(base::Duration delay);

}  // namespace engine
