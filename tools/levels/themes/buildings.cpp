/*
 * Draws buildings, their parts and street furniture. The larger pieces are put together from the
 * smaller: Terrace gives each house a Roof, Windows and a Door or Shopfront, and Cottage shares
 * some of these parts. Inside an Object the origin is usually the foot of the piece and y grows
 * downward, so heights are negative. Shapes gather until a Fill, Stroke or Shade paints them, and
 * later paint covers earlier. Details are numbered by the order of the Differs calls, so that
 * order must come out the same in each run of a level.
 */
#include <cmath>

#include "tools/levels/themes/scenery.h"

namespace levels {
namespace {

constexpr Color kGlass = 0x4a7fb8;

// `eaves` is the negative y of the wall's top. Each of the three shapes declares exactly one
// detail, the last through the ring of its Clock, after the one for the chimney.
void Roof(Stage& s, double half, double eaves, Color wall) {
  const Color tiles = s.Pick<Color>({0xb8503c, 0x586488, 0x8a5a48, 0x3f7f84});
  // Differs flips what the dice chose, so the change may add a chimney as well as take one away.
  // The dice are thrown either way.
  const bool chimney = s.Chance(0.5) != s.Differs();
  if (chimney)
    s.Rect(half - 27, eaves - 46, 15, 44).Rect(half - 30, eaves - 50, 21, 7).Shade(0x8c4636);
  switch (s.Index(3)) {
    case 0:
      s.Poly({{-half, eaves + 1}, {0, eaves - 46}, {half, eaves + 1}}).Fill(wall.Light(0.14));
      s.Line({{-half, eaves}, {0, eaves - 47}, {half, eaves}}).Stroke(tiles, 8);
      if (!s.Differs()) s.Circle(0, eaves - 16, 9).Fill(kGlass).Stroke(kCream, 3);
      break;
    case 1:
      s.Poly({{-half - 3, eaves},
              {-half + 13, eaves - 34},
              {half - 13, eaves - 34},
              {half + 3, eaves}});
      s.Shade(tiles).Inside(
          [&] { Bricks(s, {-half, eaves - 34, half, eaves}, 7, {0x1c1638, 0.2}); });
      if (!s.Differs()) s.Arch(-9, eaves - 27, 18, 22).Fill(0xbfe4f7).Stroke(kCream, 3);
      break;
    default:
      for (int step = 0; step < 3; ++step) {
        const double w = half * (0.8 - step * 0.27), top = eaves - 15 * (step + 1);
        s.Rect(-w, top, 2 * w, 16)
            .Fill(wall.Light(0.14))
            .Rect(-w - 2, top - 2, 2 * w + 4, 4)
            .Fill(tiles);
      }
      s.Rect(-half - 2, eaves - 2, 2 * half + 4, 5).Fill(kCream);
      Clock(s, 0, eaves - 18, 12);
  }
}

void Shopfront(Stage& s, double half, Color paint) {
  s.Rect(-half + 3, -70, 2 * half - 6, 70).Fill(paint.Dark(0.42));
  s.Rect(-half + 9, -56, 2 * half - 50, 47, 2).Fill(0xffe9b8, 0xfffaf0).Stroke(kCream, 2);
  Door(s, half - 21, 0, 25, 50, paint.Dark(0.1));
  Awning(s, -half + 6, -76, 2 * half - 12, 17, paint);
  // -16 is the middle of the display window for any `half`, since its edges lie at 9 - half and
  // half - 41.
  s.Pin(-16, -11, 37,
        s.Pick<std::u32string_view>(
            {U"🎂🥐🍩🥨", U"👗👒👠👜", U"🎸🎷🎻🥁", U"🧸🚂🎁🤖", U"💐🪴🌷", U"📚⏰🫖📷"}));
}

}  // namespace

void Window(Stage& s, double x, double y, double width, double height, bool lit) {
  const double left = x - width / 2, top = y - height / 2;
  // The changed form is the opposite of `lit`, not a closed shutter: a lit window turns to iron
  // and an unlit one to pale yellow.
  const bool shut = s.Differs();
  if (lit && !shut) s.Glow(x, y, width, height, kLamplight.Alpha(0.35));
  s.Rect(left, top, width, height, 2);
  if (shut) {
    s.Fill(lit ? kIron : 0xffe9a0);
  } else {
    s.Fill(lit ? kLamplight : kGlass, lit ? kLamplight : kGlass.Light(0.35));
    if (lit) s.Inside([&] { s.Glow(x, y, width * 1.4, height * 1.4, 0xffe88c); });
  }
  s.Rect(left, top, width, height, 2).Line({{x, top}, {x, top + height}});
  s.Line({{left, y - 2}, {left + width, y - 2}}).Stroke(kCream, 2.2);
  s.Rect(left - 3, top + height, width + 6, 3.5, 1).Fill(kCream.Dark(0.12));
}

void Door(Stage& s, double x, double y, double width, double height, Color color) {
  s.Arch(x - width / 2, y - height, width, height).Shade(s.Repaintable(color)).Stroke(kCream, 2.2);
  s.Rect(x - width * 0.27, y - height * 0.4, width * 0.54, height * 0.3, 1)
      .Stroke({0x1c1638, 0.25}, 1.2);
  s.Circle(x, y - height * 0.72, width * 0.18).Fill(0xd8f0ff);
  s.Circle(x + width * 0.3, y - height * 0.48, 1.7).Fill(kLamplight);
}

void Clock(Stage& s, double x, double y, double radius) {
  s.At(x, y, radius / 30, [&] {
    s.Circle(0, 0, 30).Fill(kCream).Stroke(s.Repaintable(kDarkWood), 7);
    for (int hour = 0; hour < 12; ++hour) {
      s.Line({Polar({}, 21, hour * kPi / 6), Polar({}, 23, hour * kPi / 6)}).Stroke(kIron, 1.6);
    }
    // The short hand stays 2.1 radians, about 120 degrees, from the long one, so the two can't
    // cover each other at any angle drawn.
    const double minute = s.Between(0, 2 * kPi);
    s.Line({Polar({}, 18, minute), {0, 0}, Polar({}, 12, minute + 2.1)}).Stroke(kIron, 3.2);
  });
}

void Flag(Stage& s, double x, double y, double height, Color color) {
  const double way = s.Either(1, -1), top = y - height;
  s.Line({{x, y}, {x, top}}).Stroke(kIron, 2.2);
  s.Poly({{x, top},
          {x + 15 * way, top + 1},
          {x + 34 * way, top + 10},
          {x + 15 * way, top + 16},
          {x, top + 20}})
      .Shade(color);
}

// Upright joints stand two sizes apart and shift by one size in every other row: from left 0 with
// size 10 they fall at 0, 20, 40, then at 10, 30. The last row may run past the bottom, so clip
// with Inside or paint over the rest.
void Bricks(Stage& s, const Box& area, double size, Color joint) {
  bool odd = false;
  for (const double y : Steps(area.top, area.bottom, size)) {
    s.Line({{area.left, y}, {area.right, y}});
    for (const double x : Steps(area.left + (odd ? size : 0), area.right, 2 * size)) {
      s.Line({{x, y}, {x, y + size}});
    }
    odd = !odd;
  }
  s.Stroke(joint, 0.7 + size / 22);
}

void Stripes(Stage& s, const Box& area, double width, Color color) {
  for (const double x : Steps(area.left, area.right, 2 * width))
    s.Rect(x, area.top, width, area.Height());
  s.Fill(color);
}

void Awning(Stage& s, double x, double y, double width, double height, Color color) {
  // An odd number, so both outer strips get `color` and not cream. A width of 106 and a height of
  // 17 give 106 / 26.1, cut to 4, and so 9 strips.
  const int count = static_cast<int>(width / (height * 1.3 + 4)) * 2 + 1;
  const double flare = height * 0.25, above = width / count, below = (width + 2 * flare) / count;
  color = s.Repaintable(color);
  s.Rect(x, y + height, width, below * 0.9, 4).Fill({0x1c1638, 0.25}, {0x1c1638, 0});
  for (int i = 0; i < count; ++i) {
    const Color cloth = i % 2 ? kCream : color;
    const double top = x + i * above, hem = x - flare + i * below;
    // The rounded hem goes first and half a pixel high, so that the strip drawn next hides the
    // join.
    s.Arc(hem + below / 2, y + height - 0.5, below / 2, 0, kPi).Fill(cloth.Dark(0.12));
    s.Poly({{top, y}, {top + above + 0.5, y}, {hem + below + 0.5, y + height}, {hem, y + height}})
        .Fill(cloth.Dark(0.06), cloth.Light(0.12));
  }
}

void Bunting(Stage& s, Point from, Point to, double sag) {
  // A parabola added to the straight line: 4t(1 - t) is 0 at both ends and 1 halfway, where the
  // string hangs by the full `sag`.
  const auto along = [&](double t) {
    return Point{std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t) + sag * 4 * t * (1 - t)};
  };
  const int count = static_cast<int>(Distance(from, to) / 30);
  s.Object(0, 0, 1, [&] {
    s.Curve({from, along(0.25), along(0.5), along(0.75), to}).Stroke(kDarkWood, 1.5);
    for (int i = 0; i < count; ++i) {
      const Point a = along((i + 0.1) / count), b = along((i + 0.9) / count);
      // One flag in four may be missing, beginning with the third. The test of `i` comes first so
      // that the others use up no detail; a string of 400 has 13 flags and 3 details.
      if (i % 4 == 2 && s.Differs()) continue;
      s.Poly({a, b, {(a.x + b.x) / 2, (a.y + b.y) / 2 + 26}}).Shade(kBright[i % kBright.size()]);
    }
  });
}

void Fence(Stage& s, double from, double to, double y, Color color) {
  s.Rect(from - 6, y - 30, to - from + 12, 32).Mark(kNone);
  s.Rect(from - 6, y - 2, to - from + 12, 6, 3).Fill({0x141030, 0.13});
  s.Rect(from - 6, y - 23, to - from + 12, 4)
      .Rect(from - 6, y - 11, to - from + 12, 4)
      .Fill(color.Dark(0.16));
  int post = 0;
  for (const double x : Steps(from, to, 17)) {
    // Posts 3, 8, 13 and so on are details, so two neighbours can't both be missing.
    if (++post % 5 == 3 && s.Differs()) continue;
    s.Poly({{x - 4.5, y}, {x - 4.5, y - 28}, {x, y - 34}, {x + 4.5, y - 28}, {x + 4.5, y}})
        .FillAcross(color, color.Dark(0.1));
  }
}

void Lamp(Stage& s, double x, double y, double scale, bool lit) {
  const bool banner = s.Chance(0.5) != s.Differs();
  s.Object(x, y, scale, [&] {
    Shadow(s, 0, 0, 18);
    if (banner) s.Poly({{3, -84}, {22, -84}, {22, -52}, {12, -58}, {3, -52}}).Shade(0xb02a48);
    s.Rect(-2.2, -96, 4.4, 96).Rect(-6, -15, 12, 15, 3).Rect(-7, -98, 14, 4, 2).Fill(kIron);
    s.Poly({{-6, -98}, {-10, -117}, {10, -117}, {6, -98}}).Fill(0xfff3c0).Stroke(kIron, 2);
    s.Poly({{-14, -117}, {0, -128}, {14, -117}}).Fill(kIron);
    if (lit) s.Glow(0, -107, 34, 34, kLamplight.Alpha(0.65));
  });
}

void Cottage(Stage& s, double x, double y, double scale, Color wall, Color roof, bool lit) {
  s.Object(x, y, scale, [&] {
    Shadow(s, 0, 0, 95);
    // Smoke and chimney go together as one detail, painted first so that the roof covers the
    // chimney's foot.
    if (!s.Differs()) {
      s.Circle(39, -128, 6).Circle(47, -138, 8).Circle(59, -146, 10).Fill({0xffffff, 0.7});
      s.Rect(28, -114, 17, 34).Rect(25, -118, 23, 7, 2).Shade(0x8c4636);
    }
    s.Rect(-62, -60, 124, 60).Shade(wall).Inside([&] {
      Bricks(s, {-62, -60, 62, 0}, 10, {0x1c1638, 0.1});
      s.Rect(-62, -60, 124, 13).Fill({0x1c1638, 0.25}, {0x1c1638, 0});
    });
    // Stroke before Shade leaves only the outer half of the line, as a rim round the roof.
    s.Poly({{-73, -57}, {-52, -100}, {52, -100}, {73, -57}}).Stroke(roof.Dark(0.2), 4).Shade(roof);
    s.Inside([&] { Bricks(s, {-73, -100, 73, -57}, 8.6, {0x1c1638, 0.13}); });
    if (!s.Differs()) {
      s.Poly({{-14, -63}, {-14, -82}, {0, -95}, {14, -82}, {14, -63}}).Fill(wall.Light(0.2));
      s.Line({{-18, -80}, {0, -96}, {18, -80}}).Stroke(roof.Dark(0.3), 4);
      s.Circle(0, -76, 7).Fill(lit ? kLamplight : kGlass).Stroke(kCream, 2);
    }
    for (const double side : {-38.0, 38.0}) Window(s, side, -31, 25, 26, lit);
    Door(s, 0, 0, 25, 44, 0x2f7f74);
    s.Rect(-18, -2, 36, 5, 2).Fill(0xb8b4b0);
  });
}

void Terrace(Stage& s, double from, double to, double y, double scale, bool lit, bool shops) {
  // Rounds to whole houses, then fits them to the span: 800 at scale 1 gives 6.78, so 7 houses
  // with a `half` of 57.1 instead of 59. `half` is in the house's own units, hence the division by
  // scale.
  const int count = static_cast<int>(std::lround((to - from) / (118 * scale)));
  const double half = (to - from) / count / scale / 2;
  const size_t firstColor = s.Index(kPastel.size());
  for (int i = 0; i < count; ++i) {
    const Color wall = kPastel[(firstColor + i) % kPastel.size()].Dark(0.04);
    const int floors = s.Pick({1, 2, 2});
    const double ground = shops ? 78 : 58, eaves = -ground - 46 * floors - s.Between(4, 16);
    s.Object(from + (2 * i + 1) * half * scale, y, scale, [&] {
      s.Rect(-half, eaves, 2 * half, -eaves).Shade(wall).Inside([&] {
        if (i % 2) Bricks(s, {-half, eaves, half, 0}, 8, {0x1c1638, 0.08});
        s.Rect(half - 8, eaves, 8, -eaves).FillAcross({0x1c1638, 0}, {0x1c1638, 0.2});
      });
      Roof(s, half, eaves, wall);
      for (int floor = 0; floor < floors; ++floor) {
        for (const double side : {-half * 0.46, half * 0.46}) {
          const double middle = -ground - 26 - 46 * floor;
          // Houses take turns by `i`: flower boxes on the first of three, dark panels that show
          // 8.5 on either side of the pane on the second, neither on the third.
          if (i % 3 == 1) s.Rect(side - 20, middle - 14, 40, 28, 1).Fill(wall.Dark(0.42));
          Window(s, side, middle, 23, 28, lit);
          if (i % 3 != 0) continue;
          s.Circle(side - 8, middle + 13, 5)
              .Circle(side, middle + 12, 5)
              .Circle(side + 8, middle + 13, 5)
              .Fill(0x3f9e48);
          for (const double bloom : {-8.0, 0.0, 8.0})
            s.Circle(side + bloom, middle + 10, 2.6).Fill(0xff5c8a);
          s.Rect(side - 14, middle + 14, 28, 6, 1).Fill(kDarkWood);
        }
      }
      // Leaves only the drawing of this house; a shop gets no front door and window of a home.
      if (shops) return Shopfront(s, half, kBright[(firstColor + i) % kBright.size()]);
      Door(s, half * 0.46, 0, 26, 46, 0x8c4636);
      Window(s, -half * 0.42, -30, 32, 28, lit);
    });
  }
}

void Board(Stage& s, double x, double y, double width, Color color) {
  s.Rect(x + 3, y + 12, width - 6, 12).Fill({0x1c1638, 0.22}, {0x1c1638, 0});
  s.Poly({{x + 6, y - 6}, {x + width - 6, y - 6}, {x + width, y + 4}, {x, y + 4}})
      .Fill(color.Light(0.3));
  s.Rect(x, y + 4, width, 9, 2).Shade(color).Mark(kSolid);
  // The strip for things, y - 1 to y + 3, lies on the upper face, just behind the solid front edge
  // that starts at y + 4.
  s.Rect(x + 4, y - 1, width - 8, 4).Mark(kShelf);
}

}  // namespace levels
