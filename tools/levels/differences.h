// Turns a scene into two pictures that differ in chosen places. Any thread.
#pragma once

#include <array>

#include "tools/levels/scene.h"

namespace levels {

enum class Kind : uint8_t {
  kMissing,  // From the second picture.
  kAdded,    // To the second picture.
  kMirrored,
  kRecoloured,
  kResized,
  kTurned,
  kSwapped,
  kDetail,
};

struct Difficulty {
  int differences;
  // Each difference changes the lightness of this many pixels.
  int leastStrength;
  int mostStrength;
  double subtlety;  // From 0 to 1.
  bool tutorial;    // The first zone is to be large and near the middle.
};

struct Puzzle {
  std::array<Image, 2> pictures;
  std::vector<Polygon> zones;
  std::vector<Kind> kinds;  // One for each zone.
};

// Nothing when the scene has no room for that many differences.
std::optional<Puzzle> MakePuzzle(const Scene& scene, const Difficulty& difficulty, Glyphs& glyphs,
                                 Dice& dice);

}  // namespace levels
