#include "tools/levels/zones.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

namespace levels {
namespace {

// Wide enough to hold every JPEG block that a difference touches.
constexpr double kMargin = 11;
constexpr int kInvisibleStep = 6;
constexpr int kClearStep = 30;
// A zone turns by no more than this at any corner, so that it reads as one rounded outline.
constexpr double kSharpestCorner = 50 * kPi / 180;
// Every clearly changed pixel lies this far inside its zone, so that a tap just beside it counts.
constexpr double kLeastMargin = 6;

int ChannelStep(uint32_t a, uint32_t b, int shift) {
  return static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255);
}

bool Differ(uint32_t a, uint32_t b) {
  return a != b && std::max({std::abs(ChannelStep(a, b, 16)), std::abs(ChannelStep(a, b, 8)),
                             std::abs(ChannelStep(a, b, 0))}) > kInvisibleStep;
}

// Lightness is weighed twice: for an eye that lacks red cones and for one that lacks green cones.
bool DifferClearly(uint32_t a, uint32_t b) {
  const int red = ChannelStep(a, b, 16), green = ChannelStep(a, b, 8), blue = ChannelStep(a, b, 0);
  return std::min(std::abs(12 * red + 77 * green + 11 * blue),
                  std::abs(34 * red + 61 * green + 5 * blue)) >= 100 * kClearStep;
}

std::optional<std::string> FindShapeFault(const Polygon& zone) {
  const Box box = Bounds(zone);
  if (!kPicture.Holds(box)) return "leaves the picture";
  if (std::min(box.Width(), box.Height()) < kSmallestZone) return "is too small";
  if (!Contains(zone, box.Centre())) return "misses its own centre";
  // Also what the overlap test below relies on: it holds for convex outlines only.
  if (SharpestTurn(zone) > kSharpestCorner) return "is not a smooth outline";
  return std::nullopt;
}

}  // namespace

Contrast Compare(const Image& a, const Image& b, const Box& area) {
  const int left = std::max(0, static_cast<int>(area.left));
  const int right = std::min(a.width, static_cast<int>(area.right));
  const int bottom = std::min(a.height, static_cast<int>(area.bottom));
  Contrast contrast;
  Polygon rowEnds;
  for (int y = std::max(0, static_cast<int>(area.top)); y < bottom; ++y) {
    int first = right, last = -1;
    for (int x = left; x < right; ++x) {
      if (!Differ(a.At(x, y), b.At(x, y))) continue;
      first = std::min(first, x);
      last = x;
      contrast.strength += DifferClearly(a.At(x, y), b.At(x, y));
    }
    if (last >= 0) rowEnds.insert(rowEnds.end(), {{first + 0.5, y + 0.5}, {last + 0.5, y + 0.5}});
  }
  contrast.hull = ConvexHull(rowEnds);
  return contrast;
}

Polygon ZoneAround(const Polygon& hull) {
  constexpr int kDirections = 96;
  constexpr int kSmoothing = 5;
  const Box box = Bounds(hull);
  const Point centre = box.Centre();
  const double radiusX = std::max(box.Width() / 2 + kMargin, kSmallestZone / 2 + 2);
  const double radiusY = std::max(box.Height() / 2 + kMargin, kSmallestZone / 2 + 2);

  // A convex shape is known by how far it reaches in each direction. Averaging that reach over
  // neighbouring directions rounds its corners and bows its sides, and keeps it convex.
  const auto angleOf = [](int direction) { return 2 * kPi * direction / kDirections; };
  const auto needed = [&](int direction) {
    const Point way = Polar({}, 1, angleOf(direction));
    double reach = std::hypot(radiusX * way.x, radiusY * way.y);
    for (const Point& p : hull) {
      reach = std::max(reach, (p.x - centre.x) * way.x + (p.y - centre.y) * way.y + kMargin);
    }
    return reach;
  };
  const auto rounded = [&](int direction) {
    double sum = 0;
    for (int i = -kSmoothing; i <= kSmoothing; ++i) sum += needed(direction + i);
    return sum / (2 * kSmoothing + 1);
  };
  double shortfall = 0;
  for (int i = 0; i < kDirections; ++i) shortfall = std::max(shortfall, needed(i) - rounded(i));

  Polygon zone;
  for (int i = 0; i < kDirections; i += 3) {
    const double slope = (rounded(i + 1) - rounded(i - 1)) / angleOf(2);
    const Point p =
        Polar(Polar(centre, rounded(i) + shortfall, angleOf(i)), slope, angleOf(i) + kPi / 2);
    zone.push_back({std::round(p.x), std::round(p.y)});
  }
  return ConvexHull(zone);
}

std::optional<std::string> FindUnfairness(const Image& a, const Image& b,
                                          std::span<const Polygon> zones) {
  for (size_t i = 0; i < zones.size(); ++i) {
    if (const auto fault = FindShapeFault(zones[i])) return fmt::format("zone {} {}", i, *fault);
    for (size_t j = 0; j < i; ++j) {
      if (Overlap(zones[i], zones[j])) return fmt::format("zones {} and {} overlap", j, i);
    }
  }
  std::vector<int> strengths(zones.size());
  std::vector<double> margins(zones.size(), kWidth);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!Differ(a.At(x, y), b.At(x, y))) continue;
      const Point pixel{x + 0.5, y + 0.5};
      const auto zone = std::ranges::find_if(
          zones, [&](const Polygon& outline) { return Contains(outline, pixel); });
      if (zone == zones.end()) return fmt::format("({}, {}) differs outside every zone", x, y);
      if (!DifferClearly(a.At(x, y), b.At(x, y))) continue;
      const auto i = zone - zones.begin();
      ++strengths[i];
      margins[i] = std::min(margins[i], DistanceToOutline(*zone, pixel));
    }
  }
  for (size_t i = 0; i < zones.size(); ++i) {
    if (strengths[i] < kLeastStrength) return fmt::format("zone {} shows no plain difference", i);
    if (margins[i] < kLeastMargin)
      return fmt::format("zone {} has no margin around its difference", i);
  }
  return std::nullopt;
}

}  // namespace levels
