// Finds where two pictures differ, outlines it, and judges whether a level is fair. Any thread.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "tools/levels/geometry.h"
#include "tools/levels/image.h"

namespace levels {

constexpr double kSmallestZone = 56;
// A difference is plainly visible from this many pixels of clearly changed lightness.
constexpr int kLeastStrength = 160;

struct Contrast {
  Polygon hull;      // Around every pixel that differs; empty when none does.
  int strength = 0;  // Pixels whose lightness differs clearly, also to a colour-blind eye.
};

Contrast Compare(const Image& a, const Image& b, const Box& area = kPicture);

// A smooth convex outline around `hull` with a margin, in whole pixels.
Polygon ZoneAround(const Polygon& hull);

// What makes a level unfair, or nothing when it is fair.
std::optional<std::string> FindUnfairness(const Image& a, const Image& b,
                                          std::span<const Polygon> zones);

}  // namespace levels
