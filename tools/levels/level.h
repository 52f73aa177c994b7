// Makes one level from its number alone: the same number always gives the same bytes. Any thread.
#pragma once

#include <array>
#include <string>

#include "tools/levels/differences.h"

namespace levels {

constexpr int kLevelCount = 120;

struct LevelPlan {
  const Theme* theme;
  int visit;  // How many earlier levels have this theme.
  double fullness;
  Difficulty difficulty;
};

struct Level {
  std::array<std::string, 2> pictures;  // JPEG
  std::string preview;                  // JPEG
  std::vector<Polygon> zones;
  std::vector<Kind> kinds;
};

// Levels count from 1.
LevelPlan PlanLevel(int number);
// The level is fair as it is encoded. Throws std::runtime_error when no attempt was.
Level MakeLevel(int number, Glyphs& glyphs);

std::string ZoneFile(const std::vector<Polygon>& zones);

}  // namespace levels
