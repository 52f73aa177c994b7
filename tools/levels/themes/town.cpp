/*
 * Paints the street, market, funfair and castle scenes. Each scene picks its light and colours,
 * lays backdrop and ground from far to near, sets its large pieces on them and ends by handing Put
 * the glyphs to place. Later shapes cover earlier ones, and the code leans on that to hide loose
 * ends, so the order of calls matters. The Put rows ask for places by the labels that Mark gives,
 * so areas have to be marked before that call. Where Differs() is true, a detail is left out.
 */
#include "tools/levels/themes/scenery.h"
#include "tools/levels/themes/themes.h"

namespace levels {
namespace {

// Rows of slabs start 8 high and grow by a tenth, as if nearing the viewer: from a top of 284 they
// begin at 284, 292, 300.8 and 310.48. A row starts up to 30 left of the picture, by chance, so
// the joints don't line up.
void Paving(Stage& s, double top, double bottom, Color stone) {
  s.Rect(0, top, kWidth, bottom - top).Shade(stone).Mark(kGround).Inside([&] {
    // The old size moves y before it grows; the other way round, a gap would open under each row.
    for (double y = top, size = 8; y < bottom; y += size, size *= 1.1) {
      for (const double x : Steps(-s.Between(0, 30), kWidth, size * 3)) {
        s.Rect(x + 1, y + 1, size * 3 - 2, size - 2, size / 3)
            .Fill({0xffffff, s.Between(0.08, 0.3)});
      }
    }
  });
}

void Stall(Stage& s, double x, double y, Color cloth, std::u32string_view wares) {
  // The origin is the middle of the foot, so heights are negative.
  s.Object(x, y, 1, [&] {
    Shadow(s, 0, 0, 135);
    s.Rect(-100, -160, 200, 120).Fill(cloth.Dark(0.55), cloth.Mixed(kCream, 0.6).Dark(0.15));
    s.Rect(-106, -170, 7, 170).Rect(99, -170, 7, 170).Fill(kDarkWood);
    s.Rect(-104, -92, 208, 6).Fill(kWood.Light(0.2));
    s.Rect(-108, -38, 216, 38, 2).Shade(kWood).Inside([&] {
      Stripes(s, {-108, -38, 108, 0}, 18, {0x1c1638, 0.1});
    });
    s.Rect(-112, -42, 224, 7, 2).Fill(kWood.Light(0.35));
    for (const double column : {-65.0, 0.0, 65.0}) {
      // The pins lie 1 and 2 units below the top edges of the shelf (-92) and the counter (-42),
      // so the goods touch the wood.
      s.Pin(column, -91, 41, wares);
      s.Pin(column, -40, 43, wares);
      // Asked for each column after its goods are pinned, so a price tag and its scribble vanish
      // together while the goods stay.
      if (s.Differs()) continue;
      s.Rect(column - 15, -29, 30, 19, 2).Fill(0x2c3c3c).Stroke(kCream, 1.5);
      s.Curve({{column - 8, -18}, {column - 3, -23}, {column + 2, -17}, {column + 8, -22}})
          .Stroke(kWhite, 1.5);
    }
    // Comes last to cover the tops of the posts, which reach up to -170.
    Awning(s, -106, -186, 212, 34, cloth);
  });
}

void FerrisWheel(Stage& s, double x, double y, bool lit) {
  s.Object(x, y, 1, [&] {
    // The rim's lowest point is at -132 + 96 = -36 and a cabin reaches 24 below its point on the
    // rim, which leaves at least 12 above the ground.
    const Point hub{0, -132};
    Shadow(s, 0, 0, 90);
    for (int i = 0; i < 10; ++i) s.Line({hub, Polar(hub, 96, i * kPi / 5)});
    s.Circle(hub.x, hub.y, 58)
        .Stroke(kCream, 2.5)
        .Circle(hub.x, hub.y, 96)
        .Stroke(0xe85888, 5)
        .Mark(kSolid);
    s.Line({{-48, 0}, hub, {48, 0}}).Stroke(0x5868b0, 8);
    s.Star(hub.x, hub.y, 20, 8, 0.6).Fill(s.Repaintable(0xffc93c));
    for (int i = 0; i < 10; ++i) {
      const Point p = Polar(hub, 96, i * kPi / 5);
      // Bulbs sit half a step, 18 degrees, past each cabin. They are drawn ahead of the check, so
      // a missing cabin doesn't take its bulb along.
      const Point bulb = Polar(hub, 96, (i + 0.5) * kPi / 5);
      s.Glow(bulb.x, bulb.y, lit ? 9 : 4, lit ? 9 : 4, 0xfff0a0);
      if (s.Differs()) continue;
      // Needs at least five colours in kBright. Cabins i and i + 5 face each other across the hub
      // and share one.
      const Color paint = kBright[i % 5];
      s.Arch(p.x - 13, p.y - 4, 26, 20).Fill(0xe4f4ff).Stroke(paint.Dark(0.2), 2.5);
      s.Rect(p.x - 15, p.y + 11, 30, 13, 5).Shade(paint);
    }
  });
}

void BigTop(Stage& s, double x, double y, Color cloth) {
  s.Object(x, y, 1, [&] {
    Shadow(s, 0, 0, 130);
    // The foot of the flag lies 4 below the roof's peak at -140, so the roof painted later hides
    // it.
    Flag(s, 0, -136, 34, 0xffc93c);
    s.Poly({{-100, 0}, {-90, -70}, {90, -70}, {100, 0}}).Fill(kCream).Inside([&] {
      Stripes(s, {-99, -70, 100, 0}, 18, cloth);
      s.Rect(-100, -70, 200, 34).Fill({0x1c1638, 0.35}, {0x1c1638, 0});
    });
    s.Poly({{-30, 0}, {-12, -30}, {0, -58}, {12, -30}, {30, 0}})
        .Fill(s.Either<Color>(0x38243c, kLamplight))
        .Stroke(0xffc93c, 3);
    // Nine panels of 24 span -108 to 108 at the hem, bend inwards at -98 and meet at the peak.
    // Panel 4 runs from -12 to 12 at the hem and from -5.4 to 5.4 at the bend. The odd number
    // gives both outer panels the cloth colour.
    for (int i = 0; i < 9; ++i) {
      const double left = -108 + i * 24;
      s.Poly({{0, -140},
              {(left + 24) * 0.45, -98},
              {left + 24, -70},
              {left, -70},
              {left * 0.45, -98}})
          .Shade(i % 2 ? kCream : cloth);
      // Radius 12 is half a panel, so the scallops meet edge to edge.
      s.Arc(left + 12, -70.5, 12, 0, kPi).Fill(i % 2 ? 0xffc93c : cloth.Dark(0.2));
    }
    if (!s.Differs()) s.Circle(0, -92, 14).Fill(0x2c3478).Star(0, -92, 11).Fill(kLamplight);
  });
}

void Kiosk(Stage& s, double x, double y, Color paint, std::u32string_view wares) {
  s.Object(x, y, 1, [&] {
    Shadow(s, 0, 0, 80);
    s.Rect(-60, -104, 120, 104).Fill(paint.Dark(0.15));
    s.Rect(-54, -100, 108, 66).Fill(0xe8c088, kCream).Rect(-65, -36, 130, 6, 2).Fill(kWhite);
    // One check covers the three stars, which share a path and a fill, so they go as a group.
    if (!s.Differs()) s.Star(-30, -14, 9).Star(0, -14, 9).Star(30, -14, 9).Fill(kCream);
    Awning(s, -60, -118, 120, 24, paint);
    for (const double column : {-26.0, 26.0}) s.Pin(column, -36, 43, wares);
  });
}

void Battlements(Stage& s, double x, double width, double height, Color stone) {
  // The teeth get no paint of their own; they wait in the path until Shade colours them with the
  // wall as one shape. They are 12 wide and 20 apart, so a width of 20n + 12 ends on a full tooth:
  // from -56 with width 112, the last runs from 44 to 56.
  for (const double tooth : Steps(x, x + width - 10, 20)) s.Rect(tooth, -height - 10, 12, 12);
  s.Rect(x, -height, width, height).Shade(stone).Inside([&] {
    Bricks(s, {x, -height, x + width, 0}, 10, {0x1c1638, 0.13});
  });
}

void Tower(Stage& s, double x, double height, Color stone, Color roof, bool lit) {
  s.Rect(x - 22, -height, 44, height).FillAcross(stone.Light(0.25), stone.Dark(0.18)).Inside([&] {
    Bricks(s, {x - 22, -height, x + 22, 0}, 10, {0x1c1638, 0.12});
  });
  Flag(s, x, -height - 46, 26, 0xffc93c);
  // Asked once, so that both sides of the roof are shaded from the same colour. This changes the
  // tower's own copy only.
  roof = s.Repaintable(roof);
  s.Poly({{x - 30, -height},
          {x - 12, -height - 22},
          {x, -height - 50},
          {x + 12, -height - 22},
          {x + 30, -height}})
      .FillAcross(roof.Light(0.2), roof.Dark(0.25));
  // The window and its glow go together, or the light would hang on bare stone.
  if (s.Differs()) return;
  s.Arch(x - 8, 14 - height, 16, 27).Fill(kIron).Stroke(stone.Light(0.5), 2);
  if (lit) s.Glow(x, 29 - height, 12, 17, kLamplight);
}

}  // namespace

void Street(Stage& s) {
  const Daylight light = s.InTurn({kNoon, kDawn, kNight, kMorning, kSunset});
  Sky(s, light, 240, s.Between(100, 700));
  for (const double x : Steps(0, kWidth, 48)) {
    s.Rect(x, s.Between(105, 170), 50, 200)
        .Fill(light.haze.Mixed(0x6878b8, s.Between(0.25, 0.4)))
        .Mark(kNone);
  }
  Paving(s, 284, 362, 0xd0c4b8);
  Terrace(s, -10, 810, 286, 1, light.night, true);
  s.Rect(0, 284, kWidth, 3).Fill({0x141030, 0.25});
  // People may pass in front of the doorsteps, below the shop windows' displays.
  s.Rect(0, 262, kWidth, 26).Mark(kNone);
  s.Rect(0, 362, kWidth, 138).Fill(0x7c8098, 0x585c74).Mark(kRoad);
  Specks(s, {0, 368, kWidth, kHeight}, 160, {0xffffff, 0.1});
  s.Rect(0, 358, kWidth, 8).Fill(0xece4dc, 0x9c98a0).Mark(kNone);
  const double crossing = s.Between(150, 650);
  for (const double y : Steps(374, 480, 25)) {
    // The stripes widen towards the viewer, from a half width of 38 at y 374 to about 52 at y 474.
    const double half = 38 + (y - 374) / 7;
    if (!s.Differs())
      s.Poly({{crossing - half, y},
              {crossing + half, y},
              {crossing + half + 2, y + 13},
              {crossing - half - 2, y + 13}})
          .Fill(0xf0ece4);
  }
  for (const double x : Steps(15, kWidth, 90)) {
    // x + 25 is the middle of a dash. The crossing reaches about 47 to either side here and half a
    // dash adds 25, so 85 leaves a gap of at least 13. The distance is tested first, so Differs()
    // isn't asked about a dash that the crossing rules out.
    if (std::abs(x + 25 - crossing) > 85 && !s.Differs()) s.Rect(x, 428, 50, 6, 2).Fill(0xffe08a);
  }
  for (const double x : {107.0, 459.0, 693.0}) Lamp(s, x, 352, 1, light.night);
  s.Put({{kRoad, 2, 112, U"🚌🚒🚚🚎🚐🚑"},
         {kRoad, 3, 88, U"🚗🚕🚙🚓🛻"},
         {kRoad, 3, 60, U"🛵🚲🏍🛴🚴"},
         {kGround, 3, 66, U"🚶🏃💃🕺"},
         {kGround, 3, 46, U"🐕🐩🐈🐦"},
         {kGround, 3, 46, U"🪴📮🗑🛒📦🚧"},
         {kOpen, 3, 40, light.night ? U"⭐🚁🛸" : U"🎈🕊🚁🛩"}});
}

void Market(Stage& s) {
  const Daylight light = s.InTurn({kMorning, kNoon, kSunset, kDawn});
  Sky(s, light, 200, s.Between(100, 700));
  Paving(s, 228, kHeight, s.InTurn<Color>({0xd8b894, 0xb8b4bc, 0xd0a48c}));
  Terrace(s, -20, 820, 230, 0.8, false, false);
  s.Rect(0, 0, kWidth, 230).Fill(light.haze.Alpha(0), light.haze.Alpha(0.3));
  Bunting(s, {-10, 8}, {400, 14}, 30);
  Bunting(s, {400, 14}, {810, 4}, 34);
  std::vector<std::u32string_view> wares{U"🍎🍐🍊🍋🍇🍓🍑🍍🍌🍉🍒", U"🥕🌽🥦🍆🍅🫑🧅🥬🥔🥒",
                                         U"🧀🥖🍯🥨🍞🥧🥚🥐",       U"💐🌷🌻🌹🪴🪻🌼🌺",
                                         U"🐟🦀🦞🦐🐙🦪🐠",         U"👒🧣👜🧦🧤👢🧢🧶"};
  s.Shuffle(wares);
  // Steps of two, wrapped round, give three different entries as long as kBright has five or more:
  // with five colours and a first of 4, the stalls take 4, 1 and 3.
  const int firstColor = s.Index(kBright.size());
  for (int i = 0; i < 3; ++i) {
    // Centres 264 apart and counters 224 wide leave 40 between neighbours before the jitter. The
    // shuffle above makes the first three lists a random choice without repeats.
    Stall(s, s.Around(136 + i * 264, 8), s.Between(325, 365),
          kBright[(firstColor + 2 * i) % kBright.size()], wares[i]);
  }
  s.SetHorizon(200);
  s.Put({{kGround, 2, 88, U"🚲🛵🐎🛒"},
         {kGround, 3, 60, U"🐕🐈🐓🪿🐐🐩"},
         {kGround, 4, 50, U"🧺📦🪴🏺🪣🍉🛍"},
         {kGround, 3, 34, U"🐦🐁🍎🐥"}});
}

void Funfair(Stage& s) {
  const Daylight light = s.InTurn({kDawn, kNight, kNoon, kSunset});
  // By night the green is fixed and InTurn isn't called for it.
  const Foliage green = light.night ? kSummer : s.InTurn({kSummer, kSpring, kAutumn});
  Sky(s, light, 230, s.Between(300, 370));
  const Polygon track = Wavy(s, 172, 42, 105);
  const Color steel = light.haze.Mixed(0x6858b0, 0.5);
  // Struts start at 110, above the track, and are trimmed by drawing them inside the area below
  // it. Their feet at 250 disappear behind the meadow, which starts at 244. The lines gather in
  // one path and are stroked once after the loop.
  s.Below(track).Inside([&] {
    for (const double x : Steps(0, kWidth, 22))
      s.Line({{x, 110}, {x, 250}}).Line({{x - 60, 250}, {x + 60, 110}});
    s.Stroke(steel.Alpha(0.55), 1.5);
  });
  s.Below(track).Mark(kNone).Curve(track).Stroke(steel, 5);
  Woods(s, 244, kSummer.leaves.Mixed(light.haze, 0.3), false);
  Meadow(s, 244, green.grass);
  s.Blob({{60, 400}, {220, 335}, {480, 325}, {740, 370}, {700, 475}, {400, 510}, {130, 480}})
      .Stroke({0x74492e, 0.2}, 8)
      .Shade(kSand)
      .Inside([&] {
        for (const Color& confetti : kBright)
          Specks(s, {0, 320, kWidth, kHeight}, 22, confetti.Alpha(0.7));
      });
  if (light.night) s.Glow(410, 390, 420, 130, {0xffc868, 0.6});
  // The ranges keep the big pieces apart: the wheel ends by 170 + 111 = 281, the tent spans at
  // least from 322 and at most to 588, and the kiosk's counter starts no further left than 625.
  FerrisWheel(s, s.Between(125, 170), 288, light.night);
  BigTop(s, s.Between(430, 480), 296, s.InTurn<Color>({kRed, 0x8050c8, 0x2c88d0}));
  Kiosk(s, s.Between(690, 725), 330, s.Pick(kBright),
        s.InTurn<std::u32string_view>({U"🍿🍦🍭🥤🌭", U"🧸🎁🦄🎯🪀"}));
  Lamp(s, 302, 312, 0.8, light.night);
  Bunting(s, {480, -6}, {810, 60}, 34);
  s.SetHorizon(230);
  s.Put({{kGround, 2, 112, U"🎠🐘🚂"},
         {kGround, 3, 78, U"🤸💃🕺🦭🐎🐩"},
         {kGround, 4, 54, U"🥁🎺🎩🐒🎁🧸🪅🛴"},
         {kGround, 4, 42, U"🍿🏀🎳🐇🥤🏆🎲"},
         {kOpen, 5, 46, light.night ? U"🎈✨🌟🎈" : U"🎈🪁🕊🛩🎈"}});
}

void Castle(Stage& s) {
  const Daylight light = s.InTurn({kDawn, kNoon, kNight, kMorning, kSunset});
  const Foliage green = s.InTurn({kSpring, kAutumn, kSummer});
  const Color stone = s.InTurn<Color>({0xf0dce0, 0xc8ccdc, 0xecdcb8});
  const Color roof = s.InTurn<Color>({0x7860d0, 0xd04858, 0x3878c8, 0x2c9488});
  const double x = s.Between(290, 380);
  Sky(s, light, 220, s.Between(60, 110), x + 250);
  Mountains(s, 230, 90, 0x9c94d0, light.haze);
  Woods(s, 226, kSummer.leaves.Mixed(light.haze, 0.4), true);
  Meadow(s, 228, green.grass);
  // The trail starts 2 above the castle's foot, so the gate painted later covers its end.
  Trail(s, {x, 268}, s.Between(300, 420), 0xe4d8c0);
  Pond(s, 655, s.Between(380, 420), 120, 48, 0x58b8ec, 0xc8ccdc);
  // Built from back to front: keep, high wall, middle towers, low wall, corner towers, gate. The
  // order makes the low wall hide the feet of what stands behind it.
  s.Object(x, 270, 1, [&] {
    Shadow(s, 0, 0, 200);
    Tower(s, 0, 178, stone, roof, light.night);
    Battlements(s, -56, 112, 118, stone.Dark(0.06));
    for (const double side : {-1.0, 1.0})
      Tower(s, side * 72, s.Between(130, 150), stone, roof, light.night);
    // Radius 14 around -100 fits between the low wall's teeth, which end at -76, and the top of
    // the high wall at -118.
    Clock(s, 0, -100, 14);
    Battlements(s, -136, 272, 66, stone);
    for (const double side : {-1.0, 1.0}) {
      Tower(s, side * 146, s.Between(92, 110), stone, roof, light.night);
      if (s.Differs()) continue;
      // At 76 the banner hangs between the gate, which ends at 23, and the corner tower, which
      // begins at 124. It uses the roof colour chosen above, whatever a tower made of its copy.
      const double b = side * 76;
      s.Poly({{b - 12, -58}, {b + 12, -58}, {b + 12, -26}, {b, -17}, {b - 12, -26}})
          .Shade(roof)
          .Star(b, -41, 8)
          .Fill(kLamplight);
    }
    s.Arch(-23, -54, 46, 54)
        .Stroke(stone.Dark(0.3), 7)
        .Fill(s.Either<Color>(kWood, 0x241c34))
        .Inside([&] { Stripes(s, {-23, -54, 23, 0}, 6.5, {0x1c1638, 0.2}); });
  });
  Tree(s, 52, 290, 1, green.leaves);
  Tree(s, s.Between(700, 750), 280, 0.95, green.leaves);
  Bush(s, x + 215, 284, 0.9, kSummer.leaves);
  s.SetHorizon(230);
  s.Put({{kGround, 1, 125, U"🐉"},
         {kGround, 2, 96, U"🐎🏇🦌🦚"},
         {kWater, 2, 56, U"🦢🦆🪷"},
         {kGround, 5, 48, U"👑🛡🏹💰💎🎺📜🏆"},
         {kGround, 3, 52, U"🐇🐑🐈🐿🦔"},
         {kGround, 4, 44, U"🍄🌹🌷🪻"},
         {kOpen, 4, 50, light.night ? U"🧚🦇⭐☄" : U"🧚🕊🦋🦅"}});
}

}  // namespace levels
