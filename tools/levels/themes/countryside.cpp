/*
 * Paints the outdoor levels: a farm, a garden, a camp and a winter scene. Each theme works roughly
 * from back to front, sky and far land first, because later paint covers earlier; then it sets the
 * horizon and puts its casts. InTurn varies a theme by its visit and the dice vary the rest.
 * Neither depends on Differs, so a branch on them goes the same way in each run of a level, even
 * where its sides declare different numbers of details.
 */
#include "tools/levels/themes/scenery.h"
#include "tools/levels/themes/themes.h"

namespace levels {
namespace {

constexpr Color kPondWater = 0x48aee8;
constexpr Color kNeedles = 0x2a8458;

void Barn(Stage& s, double x, double y, Color paint) {
  s.Object(x, y, 1, [&] {
    Shadow(s, 10, 0, 110);
    // The silo goes first so that the barn wall, which ends at 58, overlaps its edge at 54.
    s.Arch(54, -112, 40, 112).FillAcross(0xe4e8ee, 0x9aa4b8).Inside([&] {
      s.Rect(54, -112, 40, 22).Shade(s.Repaintable(0x586488));
      for (const double band : Steps(-74, -10, 16)) s.Rect(54, band, 40, 1.5).Fill({0x1c1638, 0.2});
    });
    const Polygon roof{{-64, -58}, {-44, -98}, {0, -120}, {44, -98}, {64, -58}};
    s.Poly({{-58, 0}, {-58, -66}, roof[1], roof[2], roof[3], {58, -66}, {58, 0}}).Shade(paint);
    s.Inside([&] { Stripes(s, {-58, -120, 58, 0}, 6, {0x1c1638, 0.08}); });
    s.Line(roof).Stroke(0x54404a, 9).Stroke(kCream, 2.5);
    // Asked once and kept, for a second Differs would take a new number and could give another
    // answer.
    const bool open = s.Differs();
    s.Rect(-27, -50, 54, 49).Fill(open ? 0x2c1c22 : paint.Dark(0.12)).Stroke(kCream, 3.5);
    // One unbroken line crosses both leaves of the door and draws the seam between them.
    if (!open)
      s.Line({{0, -50}, {-27, -1}, {-27, -50}, {0, -1}, {0, -50}, {27, -1}, {27, -50}, {0, -1}})
          .Stroke(kCream, 3);
    Window(s, 0, -82, 24, 24, false);
  });
}

void Windmill(Stage& s, double x, double y) {
  s.Object(x, y, 0.9, [&] {
    Shadow(s, 0, 0, 45);
    s.Poly({{-27, 0}, {-17, -76}, {17, -76}, {27, 0}}).FillAcross(kCream, 0xcdb99c);
    s.Arch(-21, -97, 42, 23).Shade(0x9c4a3a);
    Door(s, 0, 0, 18, 28, kDarkWood);
    // Four sails look the same after a quarter turn, 1.57, so the other form turns them by 0.7,
    // near the middle of that.
    const double turn = s.Either(0.7, 1.4);
    for (int sail = 0; sail < 4; ++sail) {
      // Each sail is drawn lying along the x axis and then turned about the hub at (0, -80).
      s.At(
          0, -80, 1,
          [&] {
            s.Rect(14, 0, 44, 14).Fill(kWhite).Stroke(kWood, 1.5).Inside([&] {
              Stripes(s, {14, 0, 58, 14}, 4, {0x74492e, 0.2});
            });
            s.Line({{0, 0}, {60, 0}}).Stroke(kDarkWood, 3);
          },
          turn + sail * kPi / 2);
    }
    s.Circle(0, -80, 4.5).Fill(kIron);
  });
}

void Haystack(Stage& s, double x, double y) {
  s.Object(x, y, 1, [&] {
    Shadow(s, 0, 0, 60);
    for (const Point bale : Polygon{{-30, -15}, {0, -15}, {30, -15}, {-15, -40}, {15, -40}}) {
      // The upper right bale, on which no other rests, is the one that may be missing; the test of
      // x comes first, so the others take no detail.
      if (bale.x == 15 && s.Differs()) continue;
      s.Circle(bale.x, bale.y, 15).Shade(0xf0c050).Stroke(0xb07c28, 2);
      s.Arc(bale.x, bale.y, 9, 0, 5).Arc(bale.x, bale.y, 4, 2, 7).Stroke(0xb07c28, 1.5);
    }
  });
}

void Fields(Stage& s, double y, Color grass, Color haze) {
  Land(s, y - 14, 22, grass.Mixed(0x5a9ac8, 0.5).Mixed(haze, 0.45), grass, kNone);
  s.Below(Wavy(s, y + 8, 14, 260)).Fill(grass).Mark(kNone).Inside([&] {
    // Strips lean 70 to the left on the way down, so they must begin left of the picture to fill
    // its upper corner. At 130 wide and 125 apart they overlap by 5.
    for (const double x : Steps(-200, kWidth, 125)) {
      const Color crop =
          s.Pick<Color>({0xf2d468, grass, 0xc8dc70, grass.Dark(0.12)}).Mixed(haze, 0.25);
      s.Poly({{x + 70, y - 20}, {x + 200, y - 20}, {x + 130, y + 70}, {x, y + 70}}).Fill(crop);
      for (const double row : Steps(x, x + 115, 14)) s.Line({{row + 70, y - 20}, {row, y + 70}});
      s.Stroke({0x1c1638, 0.07}, 3);
    }
  });
}

void Tent(Stage& s, double x, double y, double scale, Color cloth) {
  s.Object(x, y, scale, [&] {
    Shadow(s, 16, 0, 90);
    Flag(s, -14, -72, 32, kRed);
    s.Poly({{-14, -76}, {52, -70}, {88, -6}, {36, 2}}).Shade(cloth.Dark(0.2));
    if (!s.Differs()) s.Poly({{22, -50}, {44, -49}, {56, -28}, {34, -27}}).Fill(kCream);
    s.Poly({{-62, 0}, {-14, -76}, {36, 2}}).Shade(cloth);
    s.Poly({{-33, 0}, {-14, -58}, {6, 1}}).Fill(s.Either<Color>(0x38243c, cloth.Light(0.3)));
    s.Line({{-76, 3}, {-14, -76}}).Line({{100, -2}, {52, -70}}).Stroke({0xfff6e2, 0.8}, 1.2);
  });
}

void Campfire(Stage& s, double x, double y) {
  s.Glow(x, y - 10, 130, 60, {0xffb850, 0.45});
  s.Object(x, y, 1, [&] {
    s.Line({{-22, -2}, {20, -13}}).Line({{22, -2}, {-20, -13}}).Stroke(kDarkWood, 8);
    // Stones further from the middle sit higher, from 4.7 at 6 to -1.9 at 30, which bows the row
    // toward the viewer.
    for (const double stone : Steps(-30, 30, 12))
      s.Oval(stone, 5 - stone * stone / 130, 7, 5).Shade(0xa0a4b4);
    s.Pin(0, -5, 52, U"🔥");
  });
}

void Aurora(Stage& s) {
  for (const Color color : {Color(0x50ffb0, 0.09), Color(0xd070ff, 0.06)}) {
    const Polygon ribbon = Wavy(s, s.Between(50, 90), 32, 150);
    // Translucent strokes of growing width lie on one another, so the ribbon is strongest in the
    // middle and fades outward.
    for (const double width : Steps(10, 70, 12)) s.Curve(ribbon).Stroke(color, width);
  }
}

void Picnic(Stage& s, double x, double y) {
  const Color check = s.Pick(kBright).Alpha(0.42);
  // `u` runs from -1 to 1 across the cloth and `v` from 0 at the far edge to 1 at the near one.
  // The half width grows from 125 to 160, so on(1, 1) is (x + 160, y + 112).
  const auto on = [&](double u, double v) { return Point{x + u * (125 + 35 * v), y + v * 112}; };
  s.Poly({on(-1, 0), on(1, 0), on(1, 1), on(-1, 1)})
      .Stroke({0x141030, 0.2}, 7)
      .Fill(kCream)
      .Mark(kNone);
  // Thirteen columns, every other one coloured: the last coloured one starts at 11 / 13 and ends
  // at 1, so both edges match. The rows below do the same with 7, and the check is deepest where
  // the translucent bands cross.
  for (const double u : Steps(-1, 0.9, 4.0 / 13)) {
    s.Poly({on(u, 0), on(u + 2.0 / 13, 0), on(u + 2.0 / 13, 1), on(u, 1)}).Fill(check);
  }
  for (const double v : Steps(0, 0.9, 2.0 / 7)) {
    s.Poly({on(-1, v), on(1, v), on(1, v + 1.0 / 7), on(-1, v + 1.0 / 7)}).Fill(check);
  }
  // Must follow the kNone above, as it opens the inner part of the cloth again for kTable things.
  s.Poly({on(-0.95, 0.15), on(0.95, 0.15), on(0.95, 0.95), on(-0.95, 0.95)}).Mark(kTable);
}

}  // namespace

void Farm(Stage& s) {
  // The two lists have 4 and 5 entries, so the same two entries meet again only after 20 visits.
  const Daylight light = s.InTurn({kNoon, kMorning, kSunset, kDawn});
  const Foliage green = s.InTurn({kSummer, kAutumn, kSummer, kSpring, kSpring});
  std::array sites{s.Around(225, 15), s.Around(410, 15), s.Around(600, 10)};
  s.Shuffle(sites);
  const auto [barn, mill, yard] = sites;
  // Only the site near 600 passes 500; the pond then moves to the left, away from the trail that
  // runs down from the barn.
  const bool pondLeft = barn > 500;
  Sky(s, light, 190, s.Between(660, 730));
  Fields(s, 165, green.grass, light.haze);
  Meadow(s, 208, green.grass);
  Trail(s, {barn, 244}, s.Around(pondLeft ? 520 : 330, 50), kSand);
  const Point pond{s.Around(pondLeft ? 160 : 645, 15), s.Between(385, 425)};
  Pond(s, pond.x, pond.y, 128, 52, kPondWater, kSand);
  Reeds(s, pond.x + 112, pond.y - 18, 1);
  Windmill(s, mill, 222);
  if (s.InTurn({true, false})) {
    Haystack(s, yard, 240);
  } else {
    Cottage(s, yard, 232, 0.8, kCream, 0xc05a44, false);
  }
  Barn(s, barn, 246, s.InTurn<Color>({0xd8473c, 0xd8473c, 0x4a86b8}));
  Tree(s, s.Between(50, 100), 244, 0.95, green.leaves);
  Tree(s, s.Between(715, 750), 250, 0.85, green.leaves);
  // The two fences leave the barn and its trail free from barn - 80 to barn + 130; the gap is
  // wider on the right for the silo, which reaches 94.
  Fence(s, 4, barn - 80, 280, kCream);
  Fence(s, barn + 130, 800, 276, kCream);
  s.SetHorizon(215);
  s.Put({{kGround, 1, 112, U"🚜🛻"},
         {kGround, 3, 98, U"🐄🐎🐂🦙"},
         {kWater, 2, 54, U"🦆🦢"},
         {kGround, 4, 70, U"🐖🐑🐐🐏🐕🦃"},
         {kGround, 4, 52, U"🐓🐈🐇🪿🐓"},
         {kGround, 3, 50, U"🌻🌾🌷🌽"},
         {kGround, 3, 42, U"🧺🪣🪵🥕🐥🐤"},
         {kFar, 2, 42, U"🐑🐄🐎"},
         {kWater, 1, 38, U"🪷"},
         {kOpen, 3, 44, U"🕊🐦🪁🎈🦅"}});
}

void Garden(Stage& s) {
  const Daylight light = s.InTurn({kMorning, kNoon, kDawn});
  const Foliage green = s.InTurn({kSpring, kSummer, kAutumn, kSummer});
  const double house = s.Between(150, 220);
  Sky(s, light, 190, s.Between(330, 370), s.InTurn<std::optional<double>>({580, {}}));
  Woods(s, 190, green.grass.Mixed(0x3a8a80, 0.5).Mixed(light.haze, 0.3), false);
  Meadow(s, 196, green.grass);
  Fence(s, 4, 800, 226, kWhite);
  Trail(s, {house, 252}, s.Between(150, 260), 0xe0d4c4);
  // The cloth reaches 160 to either side at its near edge, so this range keeps it between 380 and
  // 770.
  Picnic(s, s.Between(540, 610), s.Between(355, 372));
  Cottage(s, house, 254, 1.45, s.Pick(kPastel), s.Pick<Color>({0xc05a44, 0x586488, 0x3f8f84}),
          false);
  Tree(s, s.Between(690, 730), 264, 1.4, green.leaves);
  for (const double x : {38.0, house + 135, 560.0})
    Bush(s, x, 258, s.Between(0.9, 1.1), kSummer.leaves);
  s.SetHorizon(200);
  s.Put({{kTable, 1, 66, U"🧺"},
         {kTable, 5, 46, U"🍉🥧🥪🍰🧃🫖🍇🥖🧀🍎"},
         {kGround, 1, 100, U"🚲⛲🛝"},
         {kGround, 3, 68, U"🐕🐩🐈🦚🪿"},
         {kGround, 5, 54, U"🌷🌻🌹🪻🪴"},
         {kGround, 4, 44, U"🦔🐇🐿🐌🐢🍄"},
         {kGround, 2, 40, U"⚽🪣👒🥾"},
         {kOpen, 4, 42, U"🦋🐝🪁🐦🎈"}});
}

void Camp(Stage& s) {
  const Daylight light = s.InTurn({kNight, kMorning, kSunset, kNoon});
  const Foliage green = light.night ? kSummer : s.InTurn({kSummer, kAutumn, kSummer});
  Sky(s, light, 200, s.Between(480, 680));
  Mountains(s, 205, 110, 0x7c88bc, light.haze);
  Woods(s, 204, kNeedles.Mixed(light.haze, 0.35), true);
  Meadow(s, 208, green.grass.Dark(0.08));
  Pond(s, 640, 278, 215, 52, kPondWater, kSand.Dark(0.1));
  const double fire = s.Between(330, 430);
  s.Glow(fire - 40, 385, 230, 70, kSand.Dark(0.15).Alpha(0.8));
  Pine(s, 130, 250, 0.9, kNeedles);
  Tree(s, s.Between(330, 380), 244, 0.75, green.leaves);
  Pine(s, 46, 290, 1.4, kNeedles);
  // A cottage comes on visits 1, 4, 7 and so on. Visit 4 also takes kNight, so its windows have to
  // follow the light.
  if (s.InTurn({true, false, true})) {
    Tent(s, s.Between(190, 230), 335, 1.15, s.Pick<Color>({0xff9a3c, 0xffc93c, 0xff7868}));
  } else {
    Cottage(s, s.Between(190, 230), 325, 1.1, kWood, 0x8a4a3c, light.night);
  }
  Campfire(s, fire, s.Between(390, 415));
  Reeds(s, 470, 322, 0.9);
  Rock(s, 720, 350, 0.9, 0x9aa0b4);
  Bush(s, 40, 500, 1.3, kNeedles);
  s.SetHorizon(200);
  s.Put({{kWater, 1, 105, U"🛶⛵"},
         {kWater, 2, 62, U"🦆🦢🦦"},
         {kGround, 2, 98, U"🦌🦌🚙🚐"},
         {kGround, 4, 58, U"🦨🦡🦫🦔🐿🦉🐇"},
         {kGround, 5, 50, U"🎒🎸🥾🪵🔦🪓🧭🍳🪕"},
         {kGround, 4, 38, U"🍄🌰🐌🌼🌿"},
         {kOpen, 3, 44, light.night ? U"🦇⭐☄" : U"🦅🕊🚁🪂"}});
}

void Winter(Stage& s) {
  Daylight light = s.InTurn({kNoon, kNight, kDawn, kMorning});
  // Must come before Sky, which is handed the whole light.
  light.tint = light.tint.Light(0.25);
  const double lodge = s.Between(210, 300);
  Sky(s, light, 200, s.Between(560, 720));
  if (light.night) Aurora(s);
  Mountains(s, 210, 105, 0x8098cc, light.haze);
  Woods(s, 208, Color(0x4a8898).Mixed(light.haze, 0.35), true);
  Land(s, 212, 8, 0xe4f0fc, 0xa8c4e8, kFar);
  Land(s, 262, 12, 0xf6faff, 0x9cbce4, kGround);
  Land(s, 385, 22, 0xf4f9ff, 0xc0d8f2, kGround);
  Specks(s, {0, 270, kWidth, kHeight}, 120, {0x88aadc, 0.35});
  Trail(s, {lodge, 266}, s.Between(150, 300), 0xccdcf4);
  Pond(s, s.Between(560, 610), s.Between(375, 410), 170, 60, 0x8cd4f4, kWhite);
  // The smaller cottage stands higher in the picture and is drawn first, so it reads as farther
  // away.
  Cottage(s, lodge + 250, 238, 0.7, s.Pick(kPastel).Dark(0.15), 0xf4f9ff, true);
  Cottage(s, lodge, 268, 1.15, s.Pick<Color>({0xb8683c, 0xc84a44, 0x4a86a8}), 0xf4f9ff, true);
  Pine(s, 105, 255, 0.8, kNeedles, true);
  Pine(s, 42, 295, 1.25, kNeedles, true);
  Pine(s, 680, 252, 0.75, kNeedles, true);
  Pine(s, 752, 290, 1.2, kNeedles, true);
  Lamp(s, lodge + 115, 290, 0.8, true);
  // The tint for the snowflakes; set any earlier it would also reach the scenery.
  s.SetTint(kWhite);
  for (int i = 0; i < 140; ++i) {
    s.Circle(s.Between(0, kWidth), s.Between(0, kHeight), s.Between(1, 2.4)).Fill({0xffffff, 0.75});
  }
  s.SetHorizon(215);
  s.Put({{kGround, 1, 110, U"⛄"},
         {kGround, 2, 96, U"🦌🎄🦌🐎"},
         {kWater, 3, 58, U"🐧🦭🐧"},
         {kGround, 3, 66, U"🛷🐕🐧"},
         {kGround, 5, 46, U"🎁🧤🧣🪵🏒☕🔔🎁"},
         {kGround, 4, 46, U"🐇🐿🐦🦉"},
         {kGround, 3, 44, U"⛸🥌🧦🌲"},
         {kOpen, 3, 40, light.night ? U"❄⭐☄" : U"❄🕊🦅🚁"}});
}

}  // namespace levels
