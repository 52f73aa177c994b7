/*
 * Tries FindUnfairness on small painted scenes and ZoneAround on awkward shapes. Each fairness
 * case paints patches of one colour on a green picture, compares it with the bare green one and
 * expects one exact verdict, where "fair" stands for no complaint.
 */
#include "tools/levels/zones.h"

#include <gtest/gtest.h>

#include "tools/levels/canvas.h"

namespace levels {
namespace {

constexpr Color kGreen = 0x3c9c3c;

Polygon Square(double x, double y, double side) {
  return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// A 32-sided outline inside the square of that corner and side.
Polygon Round(double x, double y, double side) {
  Polygon round;
  // Corners lie kPi / 16 apart, so 32 of them close the circle without repeating the first.
  for (int i = 0; i < 32; ++i)
    round.push_back(Polar({x + side / 2, y + side / 2}, side / 2, i * kPi / 16));
  return round;
}

// Pulls one corner a tenth of the way to the centre: on an outline of side 60 it moves in by 3 of
// its radius of 30. The outline is a copy, so the caller's zone keeps its shape.
Polygon Dented(Polygon outline) {
  const Point centre = Bounds(outline).Centre();
  Point& vertex = outline[3];
  vertex = {vertex.x + (centre.x - vertex.x) * 0.1, vertex.y + (centre.y - vertex.y) * 0.1};
  return outline;
}

Image GreenWith(const std::vector<Polygon>& patches, Color color) {
  Image image(kWidth, kHeight);
  Canvas(image).Rect(0, 0, kWidth, kHeight).Fill(kGreen);
  for (const Polygon& patch : patches) Canvas(image).Poly(patch).Fill(color);
  return image;
}

TEST(Fairness, NamesEachWayToBeUnfair) {
  const Polygon patch = Square(120, 120, 20);
  const Polygon zone = Round(100, 100, 60);
  const Polygon hook{{100, 100}, {300, 100}, {300, 110}, {150, 110}, {150, 300}, {100, 300}};
  // The first case is fair, and each later one departs from it in one respect. In the margin case
  // the patch ends at x = 157, and its corner (157, 120) is 28.8 from the zone's centre (130,
  // 130), barely inside the radius of 30.
  const struct {
    std::vector<Polygon> patches;
    Color color;
    std::vector<Polygon> zones;
    const char* verdict;
  } cases[] = {
      {{patch}, kWhite, {zone}, "fair"},
      {{patch, Square(500, 300, 1)}, kWhite, {zone}, "(500, 300) differs outside every zone"},
      {{patch}, kWhite, {zone, Round(300, 300, 60)}, "zone 1 shows no plain difference"},
      {{Square(120, 120, 8)}, kWhite, {zone}, "zone 0 shows no plain difference"},
      // A red as light as the green around it.
      {{patch}, 0xe05a3c, {zone}, "zone 0 shows no plain difference"},
      // Plain, but a tap just beside it would miss.
      {{Square(140, 120, 17)}, kWhite, {zone}, "zone 0 has no margin around its difference"},
      {{patch}, kWhite, {Round(100, 100, 55)}, "zone 0 is too small"},
      {{patch}, kWhite, {zone, Round(750, 100, 60)}, "zone 1 leaves the picture"},
      {{patch}, kWhite, {zone, Round(140, 140, 60)}, "zones 0 and 1 overlap"},
      {{patch}, kWhite, {zone, Round(50, 50, 200)}, "zones 0 and 1 overlap"},
      {{patch}, kWhite, {hook}, "zone 0 misses its own centre"},
      {{patch}, kWhite, {Square(100, 100, 60)}, "zone 0 is not a smooth outline"},
      {{patch}, kWhite, {Dented(zone)}, "zone 0 is not a smooth outline"},
  };
  const Image plain = GreenWith({}, kGreen);
  for (const auto& [patches, color, zones, verdict] : cases) {
    EXPECT_EQ(FindUnfairness(plain, GreenWith(patches, color), zones).value_or("fair"), verdict);
  }
}

TEST(Zones, SurroundAnyShapeWithAMargin) {
  // A point, a line and a sliver have next to no area, so the zone cannot get its size from the
  // shape alone.
  const Polygon shapes[] = {{{200, 200}},
                            {{150, 150}, {260, 240}},
                            {{100, 200}, {250, 200}, {250, 203}},
                            Square(200, 200, 120)};
  for (const Polygon& shape : shapes) {
    const Polygon zone = ZoneAround(shape);
    EXPECT_GE(std::min(Bounds(zone).Width(), Bounds(zone).Height()), kSmallestZone);
    for (const Point& corner : shape) {
      // Points 8 away from a corner, in directions all around it, stand for taps that just miss
      // the shape.
      for (const double angle : Steps(0, 2 * kPi, 0.3)) {
        EXPECT_TRUE(Contains(zone, Polar(corner, 8, angle))) << corner.x << ", " << corner.y;
      }
    }
  }
}

}  // namespace
}  // namespace levels
