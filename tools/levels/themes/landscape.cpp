/*
 * Paints skies, land, water and plants on a Stage where later painting covers earlier, so scenes
 * are built from back to front. Sky has to come first, since it fills the whole picture and ends
 * by setting the tint for what follows. Broad bands such as Land and Woods come next, and the
 * plants and stones then draw themselves around a local origin at their foot. Shapes gather on the
 * stage until a fill, stroke or shade paints them, and Inside clips further painting to the
 * current shape. The stage also supplies the random sizes, and Differs() decides whether a detail
 * is dropped or switched.
 */
#include <algorithm>
#include <cmath>

#include "tools/levels/themes/scenery.h"

namespace levels {
namespace {

void Cloud(Stage& s, double x, double y, double scale, Color top, Color bottom) {
  // Taken before the Differs() test, so this call is made whether or not the cloud is painted.
  const double lean = s.Around(0, 8);
  if (s.Differs()) return;
  s.Object(x, y, scale, [&] {
    s.Rect(-52, -10, 104, 24, 12).Circle(lean - 6, -15, 22).Circle(-29, -6, 15);
    s.Circle(22, -9, 17).Fill(top, bottom);
  });
}

void Sun(Stage& s, double x, double y) {
  s.Glow(x, y, 150, 150, {0xfffbd0, 0.55});
  s.Object(x, y, 1, [&] {
    if (!s.Differs()) s.Star(0, 0, 43, 12, 0.68).Fill(0xffb62e).Stroke(0xffb62e, 2);
    s.Circle(0, 0, 27).Fill(0xfff07a, 0xffcf3a);
  });
}

void Rainbow(Stage& s, double x, double y, double radius) {
  // The bands are 7 wide and the radius drops by 7 each time, so they meet without gaps: 185 gives
  // 185, 178, 171, 164, 157 and 150.
  for (const Color band : {0xff6b6bu, 0xffb05cu, 0xffee70u, 0x7fe08au, 0x6cb8ffu, 0xb48cf0u}) {
    // With y growing downwards, the angles from pi to 2 pi trace the upper half of the circle.
    s.Arc(x, y, radius, kPi, 2 * kPi).Stroke(band.Alpha(0.55), 7);
    radius -= 7;
  }
}

void Moon(Stage& s, double x, double y) {
  s.Glow(x, y, 110, 110, {0xcfd8ff, 0.35});
  s.Object(x, y, 1, [&] {
    s.Circle(0, 0, 29).Fill(0xfffbe0, 0xf2e6b0).Inside([&] {
      s.Circle(-9, -8, 6).Circle(10, 9, 8).Circle(-10, 13, 3.5).Circle(11, -14, 3).Fill(0xe2d49c);
      // The dark disc is clipped to the moon and sits to its right, which leaves a crescent lit on
      // the left.
      if (s.Differs()) s.Circle(14, -6, 27).Fill(0x454b8c);
    });
  });
}

}  // namespace

void Sky(Stage& s, const Daylight& light, double horizon, double sunX,
         std::optional<double> rainbowX) {
  // Haze covers the full height, so a gap in the land below the horizon shows haze and not a bare
  // picture. The kOpen mark is just as wide; pieces painted later mark their own areas.
  s.Rect(0, 0, kWidth, kHeight).Fill(light.haze).Mark(kOpen);
  s.Rect(0, 0, kWidth, horizon).Fill(light.zenith, light.haze);
  const double sunY = s.Between(58, 74);
  if (light.night) {
    Stars(s, 110, horizon);
    Moon(s, sunX, sunY);
  } else {
    for (const double x : Steps(40, kWidth, 150)) {
      s.Glow(s.Around(x, 50), s.Between(0.3, 0.8) * horizon, 120, 13, {0xffffff, 0.35});
    }
    // The centre lies 40 below the horizon, so land painted there can hide the feet of the arcs.
    if (rainbowX) Rainbow(s, *rainbowX, horizon + 40, 185);
    Sun(s, sunX, sunY);
  }
  const Color cloud = light.night ? light.haze.Light(0.2) : kWhite;
  for (const double step : Steps(s.Between(80, 160), 740, s.Between(230, 290))) {
    // Keeps clouds off the sun or moon. With sunX at 560, a cloud at 500 is 60 away and is
    // skipped, while one at 440 is 120 away and stays.
    if (std::abs(step - sunX) < 105) continue;
    Cloud(s, step, s.Between(48, 80), s.Between(0.6, 0.95), cloud,
          cloud.Mixed(light.zenith, 0.2).Mixed(light.haze, 0.3));
  }
  // Set last so that the sky, sun and clouds keep their own colours.
  s.SetTint(light.tint);
}

void Stars(Stage& s, int count, double bottom) {
  for (int i = 0; i < count; ++i) {
    const double x = s.Between(0, kWidth), y = s.Between(0, bottom);
    // Every ninth mark is a four-pointed star and the rest are dots: a count of 110 gives 13 stars
    // (i = 0, 9, ... 108) and 97 dots.
    if (i % 9 == 0) {
      s.Star(x, y, s.Between(4, 7), 4, 0.3).Fill({0xfff6c8, 0.95});
    } else {
      s.Circle(x, y, s.Between(0.6, 1.5)).Fill({0xffffff, s.Between(0.4, 0.9)});
    }
  }
}

// Points alternate above and below y, each by 20 to 100 percent of the swing: y 296 with swing 16
// puts them 3.2 to 16 away. The line begins at least 20 left of the picture and ends beyond its
// right edge, so a shape filled below it leaves no bare side. Keep step at 20 or more, the lower
// end of the range for the start.
Polygon Wavy(Stage& s, double y, double swing, double step) {
  Polygon line;
  double side = s.Chance(0.5) ? 1 : -1;
  for (const double x : Steps(-s.Between(20, step), kWidth + step + 20, step)) {
    line.push_back({x, y + side * s.Between(0.2, 1) * swing});
    side = -side;
  }
  return line;
}

void Land(Stage& s, double y, double swing, Color top, Color bottom, Place place) {
  // One crest serves both the fill and the highlight; a second Wavy call would give a line that no
  // longer fits the edge.
  const Polygon crest = Wavy(s, y, swing);
  s.Below(crest).Fill(top, bottom).Mark(place);
  s.Curve(crest).Stroke(top.Light(0.25).Alpha(0.7), 2);
}

void Mountains(Stage& s, double y, double height, Color rock, Color haze) {
  // Two ranges, the second in front. It starts about half a spacing further along, so its peaks
  // tend to stand in the gaps of the first.
  for (const double first : {s.Between(-40, 40), s.Between(70, 130)}) {
    for (const double step : Steps(first, kWidth + 60, 215)) {
      const double x = s.Around(step, 25), h = height * s.Between(0.7, 1), w = h * 1.35,
                   top = y - h;
      const bool snowy = !s.Differs();
      s.Poly({{x - w, y},
              {x - w * 0.4, top + h * 0.36},
              {x - 5, top + 1},
              {x + 4, top},
              {x + w * 0.5, top + h * 0.55},
              {x + w, y}});
      s.Fill(rock, rock.Mixed(haze, 0.65)).Mark(kNone).Inside([&] {
        const double line = top + h * 0.27;
        if (snowy) {
          // The snow is a wide patch with a jagged lower edge, about 27 percent of the way down,
          // and the clip trims it to the peak.
          s.Poly({{x - 60, top - 2},
                  {x - 45, line + 8},
                  {x - 22, line - 3},
                  {x - 12, line + 10},
                  {x + 2, line - 2},
                  {x + 16, line + 9},
                  {x + 40, line - 6},
                  {x + 60, top - 2}})
              .Fill(0xfafcff);
        }
        // Painted after the snow, so the shaded right side darkens rock and snow alike.
        s.Poly({{x, top},
                {x - 7, top + h * 0.3},
                {x + 12, top + h * 0.55},
                {x + 2, y},
                {x + w, y},
                {x + w, top}})
            .Fill({0x30306a, 0.2}, {0x30306a, 0.04});
      });
    }
  }
}

void Woods(Stage& s, double y, Color color, bool pines) {
  for (const double x : Steps(-5, kWidth + 10, pines ? 13 : 21)) {
    // The sine makes the treetops rise and fall over about 377 units (60 times 2 pi). Heights stay
    // between 12 and 44.
    const double height = s.Between(20, 36) + 8 * std::sin(x / 60);
    if (pines) {
      s.Poly({{x - 14, y + 8}, {x, y - height}, {x + 14, y + 8}});
      s.Poly({{x - 10, y - height * 0.45}, {x, y - height - 3}, {x + 10, y - height * 0.45}});
    } else {
      s.Oval(x, y, 18, height * 0.8);
    }
    s.Shade(color.Dark(s.Between(0, 0.1))).Mark(kNone);
  }
  // Hides the feet of the trees and joins them into one mass. The deepest oval reaches 0.8 * 44 =
  // 35.2 below y, so a depth of 40 covers it.
  s.Rect(0, y, kWidth, 40).Fill(color.Dark(0.12)).Mark(kNone);
}

void Meadow(Stage& s, double y, Color grass) {
  // The bands run from far to near, each covering the lower part of the one before. The flowers
  // below need y + 85 to stay above kHeight.
  Land(s, y, 7, grass.Light(0.34), grass.Dark(0.1), kFar);
  Land(s, y + 52, 9, grass.Light(0.16), grass.Dark(0.2), kGround);
  Land(s, y + 165, 16, grass.Light(0.03), grass.Dark(0.16), kGround);
  Tufts(s, y + 65, 110, grass.Dark(0.3));
  for (int i = 0; i < 22; ++i) {
    const Point patch{s.Between(0, kWidth), s.Between(y + 85, kHeight)};
    const Color petals = s.Pick<Color>({0xffffff, 0xfff09a, 0xffd0e4});
    for (int j = 0; j < 3; ++j) {
      const Point p{s.Around(patch.x, 14), s.Around(patch.y, 6)};
      // Flowers grow towards the viewer: the radius is 2 at y 340 and 2.5 at y 425.
      s.Star(p.x, p.y, p.y / 170, 5, 0.5).Stroke(petals, 1.4).Circle(p.x, p.y, 1.3).Fill(0xf5b324);
    }
  }
}

void Tufts(Stage& s, double top, int count, Color color) {
  for (int i = 0; i < count; ++i) {
    const Point p{s.Between(0, kWidth), s.Between(top, kHeight)};
    // Scale follows depth in the same way, with half size at y 210 and full size at y 420.
    s.At(p.x, p.y, p.y / 420, [&] {
      s.Poly({{-4, 0}, {-7, -7}, {-2, -3}, {0, -11}, {2, -3}, {7, -8}, {4, 0}})
          .Fill(color.Alpha(0.55));
    });
  }
}

// A Box is given by its left, top, right and bottom edges, unlike Rect, which takes a width and a
// height.
void Specks(Stage& s, const Box& area, int count, Color color) {
  for (int i = 0; i < count; ++i) {
    const Point p{s.Between(area.left, area.right), s.Between(area.top, area.bottom)};
    const double radius = s.Between(1, 3.6);
    s.Oval(p.x, p.y, radius, radius * 0.55).Fill(color);
  }
}

void Ripples(Stage& s, const Box& area, int count) {
  for (int i = 0; i < count; ++i) {
    const Point p{s.Between(area.left, area.right), s.Between(area.top, area.bottom)};
    // The size depends on p.y itself, so the area must be in picture coordinates and not those of
    // a scaled piece. At y 360, w is 6 to 12 and the ripple 24 to 48 long.
    const double w = s.Between(0.6, 1.2) * p.y / 36;
    s.Curve({{p.x - 2 * w, p.y},
             {p.x - w, p.y + 1.5},
             {p.x, p.y - 1},
             {p.x + w, p.y + 1.5},
             {p.x + 2 * w, p.y}});
    s.Stroke({0xffffff, 0.38}, 1.6);
  }
}

// Leaves the band on the stage unpainted, for the caller to fill. It uses no random values, so
// equal from and toX give the same centre line, which Trail needs for its border. For a width of
// 140 the band grows from about 25 to 140; margin adds 0.3 to 1.3 times itself on each side.
Stage& Winding(Stage& s, Point from, double toX, double width, double margin) {
  Polygon left, right;
  for (const double t : Steps(0, 1, 0.025)) {
    const double x = std::lerp(from.x, toX, t) + 70 * t * (1.15 - t) * 2 * std::sin(t * 7);
    // The factor grows slowly at first (0.39 at t = 0.5), which packs the bends together in the
    // distance. It reaches 1 at t = 1, just past the bottom edge.
    const double y = std::lerp(from.y, kHeight + 5, t * (0.55 + 0.45 * t));
    const double half = width * (0.09 + 0.41 * t) + margin * (0.3 + t);
    left.push_back({x - half, y});
    right.push_back({x + half, y});
  }
  // Down the left side and back up the right, so the outline closes without crossing itself.
  left.insert(left.end(), right.rbegin(), right.rend());
  s.Poly(left);
  return s;
}

void Trail(Stage& s, Point from, double toX, Color color) {
  Winding(s, from, toX, 140, 4).Fill(color.Dark(0.3).Alpha(0.4));
  Winding(s, from, toX, 140).Shade(color).Inside([&] {
    // The specks are spread over the full width, and the clip keeps those that fall on the trail.
    Specks(s, {0, from.y, kWidth, kHeight}, 380, color.Dark(0.3).Alpha(0.4));
  });
}

void Pond(Stage& s, double x, double y, double radiusX, double radiusY, Color water, Color bank) {
  Polygon shore;
  for (int i = 0; i < 9; ++i) {
    // Nine points 40 degrees apart on a slightly uneven unit circle, then stretched to the two
    // radii.
    const Point p = Polar({}, s.Between(0.9, 1.08), i * 2 * kPi / 9);
    shore.push_back({x + p.x * radiusX, y + p.y * radiusY});
  }
  s.Blob(shore).Stroke(bank.Dark(0.3).Alpha(0.3), 19).Stroke(bank, 13);
  // The water is filled after the bank strokes and covers their inner halves, so the bank shows
  // outside the shore alone.
  s.Fill(water.Light(0.3), water.Dark(0.08)).Mark(kWater).Inside([&] {
    // The same shore moved down by 3 and clipped to the water gives a darker rim, thickest along
    // the far side.
    s.At(0, 3, 1, [&] { s.Blob(shore).Stroke(water.Dark(0.3).Alpha(0.3), 9); });
    s.Glow(x - radiusX * 0.2, y - radiusY * 0.2, radiusX * 0.6, radiusY * 0.4, {0xffffff, 0.25});
    Ripples(s, {x - radiusX, y - radiusY, x + radiusX, y + radiusY}, 9);
  });
}

void Shadow(Stage& s, double x, double y, double radius) {
  s.Glow(x, y, radius, radius * 0.18, {0x141030, 0.35});
}

void Tree(Stage& s, double x, double y, double scale, Color leaves) {
  // Comparing with != means that Differs() switches the fruit whichever way the chance fell: a
  // tree that would bear fruit loses it, and a bare one gains it.
  const bool fruit = s.Chance(0.5) != s.Differs();
  s.Object(x, y, scale, [&] {
    Shadow(s, 0, 0, 50);
    s.Poly({{-12, 1}, {-7, -12}, {-6, -60}, {6, -60}, {7, -12}, {13, 1}})
        .FillAcross(kWood.Dark(0.1), kDarkWood);
    s.Line({{-20, -62}, {0, -36}, {22, -60}}).Stroke(kDarkWood, 6);
    s.Circle(-32, -70, 23).Circle(32, -70, 23).Circle(0, -78, 28).Shade(leaves.Dark(0.2));
    for (const Point p : Polygon{{0, -112}, {-27, -94}, {27, -95}, {-2, -87}}) {
      s.Circle(s.Around(p.x, 3), s.Around(p.y, 3), 25).Fill(leaves.Light(0.24), leaves.Dark(0.1));
    }
    for (int i = 0; i < 16; ++i) {
      // Turning by 2.4 radians, about 137.5 degrees, spreads the flecks around the crown without
      // lining them up.
      const Point p = Polar({0, -93}, s.Between(6, 38), i * 2.4);
      s.Oval(p.x, p.y, 4, 2, -0.6).Fill(leaves.Light(0.45).Alpha(0.6));
    }
    if (!fruit) return;
    for (const Point p : Polygon{
             {-30, -78}, {-12, -112}, {6, -88}, {30, -100}, {34, -68}, {-32, -100}, {-8, -68}}) {
      s.Circle(p.x, p.y, 5.5).Fill(0xc4202c).Circle(p.x - 1.5, p.y - 2, 1.5).Fill({0xffffff, 0.7});
    }
  });
}

void Pine(Stage& s, double x, double y, double scale, Color needles, bool snowy) {
  const int tiers = s.Either(4, 3);
  s.Object(x, y, scale, [&] {
    Shadow(s, 0, 0, 42);
    s.Rect(-6, -22, 12, 23, 2).Fill(kDarkWood);
    for (int i = 0; i < tiers; ++i) {
      // Tiers are painted upwards, each overlapping the one below by 22. The tops lie at -62, -86,
      // -110 and -134, so a pine with three tiers is 24 shorter.
      const double w = 40 - i * 7.5, base = -16 - i * 24, top = base - 46;
      s.Poly({{0, top},
              {w * 0.45, base - 20},
              {w, base - 2},
              {w * 0.5, base - 2},
              {w * 0.3, base + 3},
              {0, base},
              {-w * 0.3, base + 3},
              {-w * 0.5, base - 2},
              {-w, base - 2},
              {-w * 0.45, base - 20}});
      s.FillAcross(needles.Light(0.14 + i * 0.03), needles.Dark(0.28)).Inside([&] {
        if (!snowy) return;
        // The loop just gathers the lumps; the single fill after it paints them together, clipped
        // to this tier.
        for (const double lump : Steps(-w, w, 13))
          s.Oval(lump, base - 30 + std::abs(lump) / 3, 9, 17);
        s.FillAcross(kWhite, 0xd4e4f7);
      });
    }
  });
}

void Leaf(Stage& s, double x, double y, double length, double angle, Color color) {
  // Drawn at a length of 100 and scaled, with the stalk at (x, y). Angle 0 points right and
  // negative angles point up.
  s.At(
      x, y, length / 100,
      [&] {
        s.Curve({{0, 0}, {22, -17}, {58, -17}, {100, 4}}).Fill(color.Light(0.14));
        // This half starts 0.6 higher than the other one ends, so the two overlap and no seam
        // shows.
        s.Curve({{0, -0.6}, {22, 16}, {58, 19}, {100, 3.4}}).Fill(color.Dark(0.1));
        // v / 25 sets the root of each side vein on the midrib: 2 at v = 50, where the midrib is
        // at 1.9. The stroke after the loop paints veins and midrib together.
        for (const double v : Steps(14, 66, 13)) s.Line({{v + 12, -11}, {v, v / 25}, {v + 11, 13}});
        s.Line({{0, 0}, {94, 3.6}}).Stroke(color.Light(0.4).Alpha(0.5), 1.2);
      },
      angle);
}

void Palm(Stage& s, double x, double y, double scale, double lean) {
  s.Object(x, y, scale, [&] {
    Shadow(s, 0, 0, 40);
    for (const double t : Steps(0, 0.95, 0.09)) {
      // t squared bends the trunk more towards the top. Segments rise by 11.7 and are 15 high, so
      // they overlap, and the 3 * t keeps them centred as they narrow.
      s.Rect(lean * t * t - 8 + 3 * t, -14 - 130 * t, 16 - 6 * t, 15, 4)
          .Fill(kWood.Light(0.25), kDarkWood);
    }
    for (const double angle : {-1.9, -1.2, -2.6, -0.55, 3.1, 0.05, 2.5, 0.65}) {
      Leaf(s, lean, -138, s.Between(58, 70), angle, Color(0x36a852).Dark(s.Between(0, 0.2)));
    }
    if (!s.Differs()) {
      for (const double dx : {-10.0, 10.0, 0.0})
        s.Circle(lean + dx, -124 - std::abs(dx) / 2, 8).Shade(0x54331e);
    }
  });
}

void Bush(Stage& s, double x, double y, double scale, Color leaves) {
  const bool blossoms = s.Chance(0.6) != s.Differs();
  s.Object(x, y, scale, [&] {
    Shadow(s, 0, 0, 46);
    s.Circle(-24, -14, 15).Circle(24, -14, 15).Rect(-30, -16, 60, 17, 6).Shade(leaves.Dark(0.14));
    s.Circle(-8, -25, 19).Circle(11, -21, 17).Fill(leaves.Light(0.18), leaves.Dark(0.16));
    for (int i = 0; i < 12; ++i) {
      const Point p = Polar({}, s.Between(5, 16), i * 2.4);
      s.Oval(2 * p.x, p.y * 0.8 - 19, 3.6, 1.8, -0.6).Fill(leaves.Light(0.4).Alpha(0.6));
    }
    if (!blossoms) return;
    for (const Point p :
         Polygon{{-26, -16}, {-12, -32}, {6, -28}, {-6, -13}, {24, -17}, {11, -11}}) {
      s.Star(p.x, p.y, 4.5, 5, 0.5).Stroke(0xfff0f6, 3).Circle(p.x, p.y, 2).Fill(0xffb62e);
    }
  });
}

void Rock(Stage& s, double x, double y, double scale, Color stone) {
  // Outline and shaded side both use this value, so the shade follows the peak.
  const double peak = s.Around(-4, 8);
  const bool pair = !s.Differs();
  s.Object(x, y, scale, [&] {
    Shadow(s, 0, 0, 42);
    s.Poly({{-30, 0}, {-25, -19}, {peak - 6, -33}, {peak + 13, -30}, {25, -12}, {27, 0}});
    s.Stroke(stone.Dark(0.15), 3).Shade(stone).Inside([&] {
      s.Poly({{peak + 8, -34}, {peak + 3, -14}, {8, 2}, {40, 2}, {40, -34}}).Fill({0x1c1638, 0.16});
    });
    if (pair) s.Blob({{20, 3}, {23, -11}, {38, -15}, {48, -3}, {42, 5}}).Shade(stone.Dark(0.25));
  });
}

void Reeds(Stage& s, double x, double y, double scale) {
  if (s.Differs()) return;
  s.Object(x, y, scale, [&] {
    for (const double lean : {-11.0, 1.0, 12.0}) {
      // The middle stem is the tallest. Each stem ends 10 above top and its head 7 above, so a tip
      // of 3 shows.
      const double top = -46 + std::abs(lean);
      s.Curve({{lean / 4, 0}, {lean / 2, top / 2}, {lean, top - 10}}).Stroke(0x2f7a3a, 2.2);
      s.Oval(lean * 0.85, top + 2, 3.4, 9, lean / 60).Fill(0x6a3d22);
    }
    for (const double angle : {-2.3, -1.8, -1.3, -0.85}) Leaf(s, 0, 1, 27, angle, 0x2f8a40);
  });
}

}  // namespace levels
