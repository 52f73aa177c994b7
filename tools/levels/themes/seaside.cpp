/*
 * Paints three complete scenes by the sea: a reef under water, a harbour and a beach. Each scene
 * function picks its colours, paints from the background to the foreground with the helpers here
 * and the shared scenery pieces, and ends with a Put call. The rows of that call name places,
 * which match the areas marked while painting, so moving or removing a marked shape also changes
 * where its row applies. The helpers mostly draw around a local origin at their foot, and their
 * Differs() calls settle which details appear.
 */
#include <cmath>

#include "tools/levels/themes/scenery.h"
#include "tools/levels/themes/themes.h"

namespace levels {
namespace {

void Kelp(Stage& s, double x, double y, double height, Color color) {
  const double phase = s.Between(0, 6);
  // The two heights differ by three steps of 16. The stem is built from the bottom, so the shorter
  // plant lacks its top three leaves and the rest stay in place. The height passed in should be
  // well over 48.
  height -= s.Either(0, 48);
  Polygon stem;
  for (const double up : Steps(0, height, 16))
    stem.push_back({x + 7 * std::sin(up / 24 + phase), y - up});
  // The stem points are already in picture coordinates, so the piece is placed at the origin with
  // scale 1.
  s.Object(0, 0, 1, [&] {
    s.Curve(stem).Stroke(color.Dark(0.2), 3);
    for (size_t i = 0; i < stem.size(); ++i)
      Leaf(s, stem[i].x, stem[i].y, 32, i % 2 ? -0.9 : -2.25, color);
  });
}

// Each segment splits into two shorter ones until forks reaches 0, so forks must not start below
// zero. A start of 3 gives 1 + 2 + 4 + 8 = 15 segments, and 2 gives 7.
void Branch(Stage& s, Point from, double angle, double length, int forks, Color color) {
  const Point to = Polar(from, length, angle);
  // From forks 3 down to 0 the width falls from 9.3 to 4.5 and the lightening rises from 0 to
  // 0.36, so the tips are thin and pale.
  s.Line({from, to}).Stroke(color.Light(0.36 - forks * 0.12), 4.5 + forks * 1.6);
  if (forks == 0) return;
  for (const double side : {-1.0, 1.0}) {
    Branch(s, to, angle + side * s.Between(0.35, 0.6), length * s.Between(0.7, 0.9), forks - 1,
           color);
  }
}

void CoralHead(Stage& s, double x, double y, double scale) {
  s.Object(x, y, scale, [&] {
    Shadow(s, 0, 0, 85);
    Branch(s, {-20, -24}, -1.7, 25, 3,
           s.Repaintable(s.Pick<Color>({0xff6c84, 0xff8c50, 0xe868c8})));
    const Color sponge = s.Pick<Color>({0xffc84c, 0xc890f8, 0x70e4c0});
    // The points hold an x and a height, not a position. Each tube stops 8 above the foot, where
    // the boulder painted next hides its end.
    for (const Point tube : Polygon{{24, 74}, {54, 48}, {39, 60}}) {
      // Differs() is reached for the tallest tube alone, as the height test comes first.
      if (tube.y == 74 && s.Differs()) continue;
      s.Rect(tube.x - 8, -tube.y, 16, tube.y - 8, 6)
          .FillAcross(sponge.Light(0.2), sponge.Dark(0.2));
      s.Oval(tube.x, 4 - tube.y, 5.5, 2.6).Fill(sponge.Dark(0.55));
    }
    s.Blob({{-66, 0}, {-52, -24}, {-14, -34}, {22, -22}, {58, -20}, {68, 2}, {0, 6}})
        .Shade(0x6c70ac);
    // Still clips to the boulder, the last shape drawn.
    s.Inside([&] { Specks(s, {-66, -34, 68, 4}, 26, {0xffffff, 0.2}); });
    if (!s.Differs()) s.Star(-12, -13, 12).Fill(0xffd060).Stroke(0xffd060, 3);
  });
}

void Wreck(Stage& s, double x, double y) {
  s.Object(x, y, 1, [&] {
    // The inner frame turns the whole ship by -0.12 radians, so mast, sail and portholes tilt with
    // the hull.
    s.At(
        0, 0, 1,
        [&] {
          // Painted before the hull, which hides the foot of the mast: it ends at -40, below the
          // deck at -52.
          s.Line({{-6, -40}, {-6, -150}}).Line({{-44, -126}, {34, -126}}).Stroke(0x54403c, 6);
          if (!s.Differs())
            s.Poly(
                 {{-40, -123}, {31, -123}, {36, -84}, {16, -94}, {4, -76}, {-14, -92}, {-34, -80}})
                .Shade(0xd4e4dc);
          s.Poly({{-112, -70},
                  {-62, -70},
                  {-58, -52},
                  {70, -52},
                  {122, -72},
                  {98, -20},
                  {66, 12},
                  {-92, 12}});
          s.Stroke(0x54403c, 4).Shade(0x8a6448).Inside([&] {
            Bricks(s, {-112, -72, 122, 12}, 14, {0x1c1638, 0.25});
          });
          for (const double port : {-56.0, -8.0, 40.0}) {
            // Asked once per porthole, so each can be missing on its own.
            if (!s.Differs()) s.Circle(port, -28, 9).Fill(0x14284c).Stroke(0xf0c860, 4);
          }
        },
        -0.12);
  });
}

void SunkenTemple(Stage& s, double x, double y) {
  s.Object(x, y, 1, [&] {
    const Color marble = 0xc4dce0;
    for (const double column : Steps(-66, 66, 44)) {
      // A whole column reaches from -8 to -100 and meets the beam, whose lower edge is at -99. A
      // broken one stops at -54 and leaves a gap. The base painted later covers the feet.
      const double height = s.Either(92, 46);
      s.Rect(column - 10, -height - 8, 20, height).FillAcross(marble, marble.Dark(0.3)).Inside([&] {
        Stripes(s, {column - 8, -100, column + 10, 0}, 2.5, {0x1c1638, 0.1});
      });
    }
    s.Rect(-86, -112, 172, 13, 2).Rect(-92, -12, 184, 26, 3).Shade(marble.Dark(0.08));
    s.Poly({{-90, -112}, {0, -148}, {90, -112}}).Shade(marble).Stroke(marble.Dark(0.25), 2);
    if (!s.Differs()) s.Star(0, -127, 12, 8, 0.6).Fill(0x3a6c94);
  });
}

void Sea(Stage& s, double y, Color water, Color haze) {
  s.Rect(0, y, kWidth, kHeight - y).Fill(water.Mixed(haze, 0.3), water.Dark(0.25)).Mark(kWater);
  for (const double swell : Steps(y + 30, kHeight, 44)) {
    // Each layer runs from its swell to the bottom, so the faint tints add up towards the viewer.
    s.Below(Wavy(s, swell, 4, 50)).Fill({0xffffff, 0.07}, {0x0a3a70, 0.04});
  }
  Ripples(s, {0, y + 8, kWidth, kHeight}, 60);
}

void Lighthouse(Stage& s, double x, double y, double scale, bool lit) {
  s.Object(x, y, scale, [&] {
    if (lit)
      s.Poly({{0, -128}, {-260, -165}, {-260, -100}}).FillAcross({0xfff0a0, 0}, {0xfff0a0, 0.7});
    s.Poly({{-24, 0}, {-15, -112}, {15, -112}, {24, 0}}).Fill(kWhite).Inside([&] {
      for (const double band : {-96.0, -54.0}) {
        if (!s.Differs()) s.Rect(-25, band, 50, 22).Fill(kRed);
      }
      // Comes after the red bands so that they are shaded along with the white wall.
      s.Rect(-24, -112, 48, 112).FillAcross({0x1c1638, 0}, {0x1c1638, 0.22});
    });
    s.Rect(-11, -138, 22, 24).Fill(s.Either<Color>(kLamplight, 0x3d5fb8)).Stroke(kIron, 2);
    s.Rect(-21, -117, 42, 6, 2).Fill(kIron).Poly({{-17, -138}, {0, -155}, {17, -138}}).Shade(kRed);
    s.Arch(-7, -24, 14, 24).Fill(kIron);
    // The outer stones sit higher, at about 5 against 8, and are painted first, so the inner ones
    // lie in front.
    for (const double stone : {-38.0, 36.0, -14.0, 14.0})
      s.Oval(stone, 10 - std::abs(stone) / 8, 22, 13).Shade(0x848ca4);
  });
}

void Parasol(Stage& s, double x, double y, Color cloth) {
  s.Object(x, y, 1, [&] {
    s.Poly({{-34, -8}, {52, -8}, {70, 20}, {-50, 20}}).Fill(kCream).Inside([&] {
      Stripes(s, {-50, -8, 70, 20}, 11, s.Repaintable(cloth.Dark(0.15)));
    });
    Shadow(s, 6, 2, 60);
    s.At(
        0, 0, 1,
        [&] {
          s.Line({{0, 0}, {0, -104}}).Stroke(kDarkWood, 3.5);
          for (int panel = 0; panel < 3; ++panel) {
            // Half widths of 60, 37 and 14 share one top and one lower edge. Each narrower panel
            // covers the middle of the last, which leaves cloth and cream in turn across the
            // canopy.
            const double w = 60 - panel * 23;
            s.Curve({{-w, -68}, {-w * 0.68, -91}, {0, -101}, {w * 0.68, -91}, {w, -68}});
            s.Shade(panel == 1 ? s.Repaintable(kCream) : cloth);
          }
        },
        -0.14);
  });
}

void Sandcastle(Stage& s, double x, double y) {
  s.Object(x, y, 1, [&] {
    const Color sand = 0xd8a458;
    Shadow(s, 0, 0, 56);
    // Painted before the towers, so the middle one hides the foot of the pole.
    Flag(s, 0, -56, 30, kRed);
    s.Rect(-34, -26, 68, 26).Shade(sand.Dark(0.1));
    for (const Point tower : Polygon{{-32, 38}, {32, 38}, {0, 54}}) {
      if (s.Differs() && tower.x != 0) continue;
      // Three teeth of 6 with gaps of 3 span the width of 24. They reach 2 into the tower and are
      // painted together with it by the fill below.
      for (const double tooth : {-12.0, -3.0, 6.0}) s.Rect(tower.x + tooth, -tower.y - 6, 6, 8);
      s.Rect(tower.x - 12, -tower.y, 24, tower.y).FillAcross(sand.Light(0.15), sand.Dark(0.15));
      s.Arch(tower.x - 3, 8 - tower.y, 6, 10).Fill(kDarkWood);
    }
    s.Arch(-7, -20, 14, 20).Fill(kDarkWood);
  });
}

}  // namespace

void Reef(Stage& s) {
  const Color shallow = s.InTurn<Color>({0x5cdcec, 0x7ce8d0, 0x60b8f8});
  const Color deep = s.InTurn<Color>({0x1468b8, 0x10749c, 0x3840a0});
  s.Rect(0, 0, kWidth, kHeight).Fill(shallow, deep).Mark(kOpen);
  for (const double x : Steps(40, kWidth, 125)) {
    const double width = s.Between(20, 55);
    // The beams lean left and widen by 2.2 on the way down, and they fade out at 400, where the
    // sand begins.
    s.Poly({{x, 0}, {x + width, 0}, {x + width * 2.2 - 110, 400}, {x - 110, 400}})
        .Fill({0xffffff, 0.22}, {0xffffff, 0});
  }
  for (const double y : {6.0, 17.0}) s.Curve(Wavy(s, y, 5, 40)).Stroke({0xffffff, 0.22}, 6);
  for (int school = 0; school < 3; ++school) {
    const Point middle{s.Between(80, 720), s.Between(80, 240)};
    for (int i = 0; i < 12; ++i) {
      // The square root of i with a turn of 2.4 radians spaces the fish evenly. The last is about
      // 30 from the middle, and doubling x makes the school wider than tall.
      const Point p = Polar({}, 9 * std::sqrt(i), i * 2.4);
      s.At(middle.x + 2 * p.x, middle.y + p.y, 1,
           [&] { s.Oval(0, 0, 6, 2.6).Poly({{5, 0}, {10, -3}, {10, 3}}).Fill(deep.Alpha(0.25)); });
    }
  }
  for (const double y : {300.0, 345.0}) {
    // The farther ridge takes more of the shallow colour: about 0.23 at y 300 against 0.06 at y
    // 345.
    const Color far = deep.Mixed(shallow, (360 - y) / 260);
    const Polygon ridge = Wavy(s, y, 30, 85);
    // The corals start 6 below the ridge line and are painted before it is filled, so their feet
    // are buried.
    for (const Point& p : ridge) Branch(s, {p.x, p.y + 6}, -kPi / 2, 15, 2, far);
    s.Below(ridge).Fill(far, deep);
  }
  const double site = s.Between(320, 500);
  // Both functions take the same arguments, so either can be called here. The sand painted next
  // covers the foot of the wreck or temple.
  s.InTurn({Wreck, SunkenTemple})(s, site, 392);
  Land(s, 394, 7, kSand.Mixed(shallow, 0.3), kSand.Mixed(deep, 0.3), kGround);
  Land(s, 445, 10, kSand, kSand.Dark(0.15), kGround);
  Specks(s, {0, 405, kWidth, kHeight}, 150, {0x9c7040, 0.35});
  for (const double x : {24.0, 62.0, 742.0, 778.0})
    Kelp(s, x, s.Between(415, 430), s.Between(130, 250), 0x38b870);
  CoralHead(s, s.Between(125, 160), 424, 1.1);
  CoralHead(s, s.Between(660, 690), 432, 0.95);
  for (int i = 0; i < 30; ++i) {
    s.Circle(s.Between(0, kWidth), s.Between(20, 360), s.Between(2, 6))
        .Fill({0xffffff, 0.12})
        .Stroke({0xffffff, 0.4}, 1);
  }
  s.Put({{kOpen, 2, 104, U"🦈🐢🦭"},
         {kOpen, 4, 70, U"🐙🦑🪼🐡"},
         {kOpen, 10, 52, U"🐠🐟🐡🦐"},
         {kGround, 2, 62, U"⚓🏺🪸🤿"},
         {kGround, 3, 52, U"🦀🦞🐚🦪"},
         {kGround, 3, 40, U"💎👑🗝🐚⭐🍾"}});
}

void Harbour(Stage& s) {
  const Daylight light = s.InTurn({kNoon, kSunset, kMorning, kNight, kDawn});
  const double quay = s.Between(400, 480);
  Sky(s, light, 195, s.Between(520, 600));
  // The crest swings between 164 and 196, and the sea painted next starts at 196, so it closes the
  // foot of the hills. Being kNone, they keep no claim to the kOpen of the sky.
  Land(s, 180, 16, Color(0x5a9a98).Mixed(light.haze, 0.5), 0x5a9a98, kNone);
  Sea(s, 196, s.InTurn<Color>({0x2c9ce0, 0x28a8c8}), light.haze);
  Terrace(s, 0, quay - 16, 206, 0.72, light.night, false);
  // A dark reflection under the wall, which is painted next and hides its upper edge.
  s.Rect(-5, 228, quay, 34).Fill({0x0a3a70, 0.3}, {0x0a3a70, 0});
  s.Rect(-5, 206, quay, 25, 3).Shade(0xa8a4ac).Mark(kNone).Inside([&] {
    Bricks(s, {0, 206, quay, 230}, 8, {0x1c1638, 0.2});
  });
  for (const double x : Steps(60, quay - 30, 120)) {
    if (!s.Differs()) s.Circle(x, 220, 8).Stroke(kIron, 6);
  }
  Lighthouse(s, s.Between(690, 740), 222, 1.05, light.night);
  const double end = s.Between(480, 600);
  s.Poly({{-10, 408}, {end, 408}, {end + 50, 505}, {-10, 505}})
      .Stroke(kDarkWood, 7)
      .Shade(0xd0a068)
      .Mark(kGround)
      .Inside([&] {
        // The planks spread out from x = 200: that one is vertical, while one at 340 ends at 360.
        // At 550 the shift is 50, the same as the slanted end of the jetty.
        for (const double x : Steps(-100, end, 30)) s.Line({{x, 408}, {x + (x - 200) / 7, 505}});
        s.Stroke({0x54331e, 0.4}, 1.6);
        Specks(s, {0, 410, end, 500}, 50, {0x54331e, 0.2});
      });
  // The step places four posts, the last 10 short of the end: for an end of 520 it is 160, giving
  // 30, 190, 350 and 510.
  for (const double x : Steps(30, end, (end - 40) / 3)) {
    if (s.Differs()) continue;
    s.Object(x, 414, 1, [&] {
      s.Rect(-9, -36, 18, 38, 4).FillAcross(kWood, kDarkWood).Oval(0, -34, 9, 3.5).Fill(kSand);
      s.Line({{-9, -20}, {9, -18}}).Line({{-9, -15}, {9, -13}}).Stroke(kCream, 3);
    });
  }
  s.SetHorizon(170);
  s.Put({{kWater, 2, 132, U"🚢⛴🛳🛥"},
         {kWater, 3, 88, U"⛵🚤🛶⛵"},
         {kWater, 3, 62, U"🐳🐬🦭🦦"},
         {kWater, 3, 44, U"🦆🦢🛟"},
         {kGround, 3, 58, U"📦🛢⚓🧳🎣"},
         {kGround, 4, 46, U"🐈🦀🪣🦞🐦🧺🐕"},
         {kOpen, 3, 44, light.night ? U"⭐☄🚁" : U"🕊🛩🚁🪁"}});
}

void Beach(Stage& s) {
  const Daylight light = s.InTurn({kNoon, kMorning, kSunset, kDawn});
  Sky(s, light, 150, s.Between(420, 700));
  const double isle = s.Between(280, 600);
  // The foot of the island lies at 154, and the sea painted next starts at 150 and gives it a
  // level waterline.
  s.Blob({{isle - 90, 154}, {isle - 40, 128}, {isle + 5, 134}, {isle + 40, 122}, {isle + 95, 154}})
      .Shade(Color(0x48a880).Mixed(light.haze, 0.3))
      .Mark(kNone);
  Sea(s, 150, s.InTurn<Color>({0x18b0dc, 0x20c4c8, 0x2c9ce8}), light.haze);
  // One line is kept for shallows, sand, wet edge and foam; a new Wavy call for any of them would
  // not match the others.
  const Polygon shore = Wavy(s, 296, 16, 150);
  // Both strokes are painted before the sand, which covers their lower halves and leaves pale
  // shallows on the sea side.
  s.Curve(shore).Stroke({0xa0fff0, 0.25}, 90).Stroke({0xc8fff4, 0.35}, 48);
  s.Below(shore).Fill(kSand.Light(0.3), kSand.Dark(0.04)).Mark(kGround).Inside([&] {
    // Clipped to the sand, so about half of the 42 shows as a wet edge below the waterline.
    s.Curve(shore).Stroke({0xb88848, 0.3}, 42);
    Specks(s, {0, 290, kWidth, kHeight}, 260, {0xb88848, 0.35});
  });
  s.Curve(shore).Stroke(kWhite, 9).Curve(Wavy(s, 262, 8, 90)).Stroke({0xffffff, 0.45}, 3);
  Palm(s, 44, 352, 1.5, 42);
  // The shore points lie no lower than 312, so the hut at 348 stands on sand. Inside it, the flag
  // comes before the gable, which hides the foot of its pole.
  s.Object(s.Between(715, 740), 348, 1, [&] {
    const Color paint = s.Pick(kBright);
    Shadow(s, 0, 0, 62);
    Flag(s, 0, -104, 32, 0xffd84a);
    s.Poly({{-40, 0}, {-40, -74}, {0, -104}, {40, -74}, {40, 0}}).Fill(kCream).Inside([&] {
      Stripes(s, {-40, -104, 40, 0}, 8.9, paint);
    });
    s.Line({{-47, -70}, {0, -105}, {47, -70}}).Stroke(paint.Dark(0.4), 7);
    Door(s, 0, 0, 32, 58, 0x2c6ca8);
  });
  Parasol(s, s.Between(200, 330), s.Between(385, 420), s.Pick(kBright));
  Sandcastle(s, s.Between(480, 600), s.Between(430, 475));
  s.SetHorizon(110);
  s.Put({{kWater, 3, 110, U"⛵🚤🛶🛥"},
         {kWater, 3, 70, U"🐬🐳🦭"},
         {kWater, 1, 50, U"🛟🦆"},
         {kGround, 4, 60, U"🦀🐢🐕🦩🦞"},
         {kGround, 7, 50, U"🪣🩴👒🕶🏐🤿🧴📻"},
         {kGround, 4, 42, U"🐚🍉🍹🥥🍍⭐"},
         {kOpen, 3, 46, U"🪁🕊🛩🪂"}});
}

}  // namespace levels
