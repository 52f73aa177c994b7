// What the services need to know of level loading, which lives above them. Main thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/foundation/prelude.h"

// Level numbers and counts from files, hosts and the player are held to this, which keeps the
// lists and the sums that are made of them in bounds.
inline constexpr int kMaxLevel = 100'000;

constexpr int ClampLevel(std::int64_t level) {
  return static_cast<int>(std::clamp<std::int64_t>(level, 0, kMaxLevel));
}

// The level loader as it is seen from below.
class LevelLoaderState : public Component {
 public:
  // The levels below the visual level plus this are open.
  static constexpr int kOpenLevels = 20;

  // How many levels have been finished for the first time.
  virtual int VisualLevel() const = 0;
  virtual bool InMenu() const = 0;
};

// The level loads that have failed in this run, which decide the content host.
struct LoadFailures {
  static constexpr int kUntilFallback = 3;

  static LoadFailures& Current() { return base::Slot<LoadFailures>(); }

  // For TestLogic::GetBaseImageUrl().
  int Source() const { return count >= kUntilFallback ? 1 : 0; }

  int count = 0;
};
