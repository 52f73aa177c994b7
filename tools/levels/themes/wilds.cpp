/*
 * Paints the savanna, jungle, desert and space scenes. A scene first chooses its colours and
 * variant, then paints from far to near and finishes with Put, whose rows ask for places by the
 * labels that Mark gives. The helpers draw single landmarks, some in picture coordinates and
 * others in an Object with its own origin and scale. Several build a path in one statement and
 * paint it in the next, so nothing may be drawn between the two. Differs() can leave a detail out
 * or, for pyramid caps and the small planet's ring, flip a random choice.
 */
#include <cmath>

#include "tools/levels/themes/scenery.h"
#include "tools/levels/themes/themes.h"

namespace levels {
namespace {

void Acacia(Stage& s, double x, double y, double scale) {
  s.Object(x, y, scale, [&] {
    Shadow(s, 0, 0, 70);
    s.Curve({{0, 0}, {3, -35}, {-6, -65}, {-4, -100}}).Stroke(kDarkWood, 9);
    s.Curve({{3, -35}, {25, -62}, {42, -92}})
        .Curve({{0, -50}, {-28, -70}, {-44, -92}})
        .Stroke(kDarkWood, 5);
    // The extra branch and its leaves share one check, so neither is left without the other.
    if (!s.Differs()) {
      s.Curve({{2, -28}, {-22, -42}, {-42, -56}}).Stroke(kDarkWood, 4);
      s.Oval(-48, -60, 25, 8).Shade(0x4f8432);
    }
    // Painted after the branches, whose tips end at -92, inside the lowest ovals, so no bare ends
    // show.
    for (const Point p : Polygon{{-44, -96}, {44, -97}, {0, -102}, {-22, -112}, {22, -114}}) {
      s.Oval(p.x, p.y, s.Between(32, 40), 12).Fill(0x8cb440, 0x487c30);
    }
  });
}

void Volcano(Stage& s, double x, double y, Color rock, Color haze, Color cap) {
  s.Poly({{x - 230, y},
          {x - 110, y - 52},
          {x - 36, y - 116},
          {x, y - 111},
          {x + 32, y - 118},
          {x + 115, y - 48},
          {x + 240, y}});
  s.Fill(rock, rock.Mixed(haze, 0.6)).Mark(kNone).Inside([&] {
    // The cap's upper corners at y - 125 lie above the summit, and drawing inside the mountain
    // trims them to its rim. Only the jagged lower edge is seen as drawn.
    if (!s.Differs()) {
      s.Blob({{x - 70, y - 125},
              {x - 62, y - 82},
              {x - 35, y - 92},
              {x - 20, y - 74},
              {x, y - 92},
              {x + 22, y - 76},
              {x + 36, y - 92},
              {x + 66, y - 84},
              {x + 60, y - 125}})
          .Fill(cap);
    }
    // The shaded side reaches past the foot at x + 240 and is trimmed in the same way.
    s.Poly({{x + 12, y - 120}, {x + 50, y}, {x + 250, y}, {x + 250, y - 120}})
        .Fill({0x30306a, 0.13});
  });
}

void Waterfall(Stage& s, double x, double bottom) {
  const Color stone = 0x7c8a94;
  for (const double y : Steps(92, bottom - 10, 34)) {
    // The rocks spread out on the way down: with a bottom of 274, rows run from y 92 to 262 and
    // the spread grows from 46 to 97. The outer pair comes first, so the inner stones overlap it.
    const double spread = 46 + (y - 92) * 0.3;
    for (const double side : {-1.35, 1.35, -0.75, 0.75}) {
      s.Rect(x + side * spread - s.Between(28, 36), y - 18, 64, 48, 17)
          .Shade(stone.Dark(s.Between(0, 0.22)))
          .Mark(kNone);
      if (s.Chance(0.5)) s.Oval(x + side * spread, y - 16, 24, 6).Shade(0x62b04c);
    }
  }
  // The water ends at 72 + bottom - 64, which is 8 below bottom, where the foam painted next hides
  // its edge.
  s.Rect(x - 34, 72, 68, bottom - 64, 14).Fill(0x6cd0ec, 0xdaf8ff).Mark(kSolid).Inside([&] {
    for (int i = 0; i < 26; ++i) {
      s.Rect(s.Around(x, 32), s.Between(50, bottom), 2.5, s.Between(20, 50), 1)
          .Fill({0xffffff, 0.6});
    }
  });
  // The circles pile up in one path, so the single Fill below colours the foam as one mass.
  for (const double foam : Steps(x - 44, x + 44, 11))
    s.Circle(foam, s.Around(bottom + 6, 3), s.Between(8, 13));
  s.Fill(kWhite, 0xd0f0fa).Mark(kSolid);
}

void Frond(Stage& s, double x, double y, double length, double angle, Color color) {
  // Outer leaves come first and are darker, by 0.22 at a spread of 1 and 0.11 at 0.5, so the
  // middle leaf lies brightest on top.
  for (const double spread : {-1.0, 1.0, -0.5, 0.5, 0.0}) {
    const Color shade = color.Dark(std::abs(spread) * 0.22 + s.Between(0, 0.08));
    // Only the middle leaf can be missing. The spread is tested first, so Differs() is asked once
    // for a frond, and the shade is drawn by then, so both outcomes use the same number of random
    // draws.
    if (spread == 0 && s.Differs()) continue;
    s.Object(x, y, 1, [&] { Leaf(s, 0, 0, length, angle + spread, shade); });
  }
}

void JungleTree(Stage& s, double x, double reach) {
  s.Poly({{x - 44, 345},
          {x - 22, 305},
          {x - 18, 0},
          {x + 20, 0},
          {x + 22, 300},
          {x + 48, 348},
          {x, 338}});
  s.FillAcross(0x8a5c38, 0x54382a).Mark(kSolid).Inside([&] {
    for (int i = 0; i < 22; ++i)
      s.Rect(s.Around(x, 20), s.Between(0, 330), 2, 30, 1).Fill({0x1c1638, 0.2});
  });
  // A negative reach grows the branch to the left. For x 758 and reach -205, left is 553 and the
  // width is 205.
  const double y = s.Between(160, 195), left = std::min(x, x + reach);
  s.Rect(left, y - 2, std::abs(reach), 13, 6).Shade(0x7a5032).Mark(kNone);
  // Only a strip 3 high along the top of the branch is a shelf; the wood itself is marked kNone
  // just before. The order matters because the two overlap.
  s.Rect(left, y, std::abs(reach), 3).Mark(kShelf);
  Frond(s, x + reach, y + 8, 34, kPi / 2, 0x4cb850);
  if (!s.Differs()) s.Oval(x, y + 62, 10, 15).Fill(0x24161a).Stroke(0xa87848, 3);
}

void Pyramid(Stage& s, double x, double y, double size) {
  // Chance picks a plain or a capped pyramid and Differs() flips that pick, so a difference may
  // add a cap as well as remove one.
  const bool capped = s.Chance(0.5) != s.Differs();
  s.Poly({{x - size, y}, {x, y - size}, {x + size, y}}).Shade(0xf0c070).Mark(kSolid).Inside([&] {
    Bricks(s, {x - size, y - size, x + size, y}, 9, {0x74492e, 0.25});
    // Wider than the tip on purpose: 27 below the peak the pyramid is only 54 wide, and drawing
    // inside it trims the 80. It follows the bricks to cover them and precedes the shadow so as to
    // be darkened too.
    if (capped) s.Rect(x - 40, y - size, 80, 27).Fill(0x3a78b0);
    s.Poly({{x, y - size}, {x + size * 0.35, y}, {x + size, y}}).Fill({0x70301c, 0.3});
  });
  // The doorway ends 8 above the foot, which keeps it clear of the sand that Desert lays over the
  // base.
  if (!s.Differs()) s.Arch(x - size * 0.3, y - 34, 18, 26).Fill(0x54331e);
}

void Mesa(Stage& s, double x, double y, double width, double height) {
  const double top = y - height;
  // The free-standing pillar is painted before the mesa, whose sloping skirt then covers its foot.
  if (!s.Differs())
    s.Rect(x + width + 6, top + 16, 17, height - 16, 6).Shade(0xb85838).Mark(kSolid);
  s.Poly({{x - width - 44, y},
          {x - width - 6, y - height * 0.4},
          {x - width + 3, top + 6},
          {x - width + 12, top},
          {x + width - 10, top},
          {x + width, y - height * 0.42},
          {x + width + 56, y}});
  s.Shade(0xd87848).Mark(kSolid).Inside([&] {
    // Rock layers start 10 below the top and repeat every 17; their varied stroke widths keep them
    // from looking ruled.
    for (const double layer : Steps(top + 10, y, 17))
      s.Curve(Wavy(s, layer, 3, 60)).Stroke({0x70301c, 0.16}, s.Between(2, 7));
    s.Rect(x + width * 0.4, top, width + 60, height).Fill({0x40183c, 0.15});
  });
}

void Planet(Stage& s, double x, double y, double radius, Color color, bool ringed) {
  s.Glow(x, y, radius * 1.6, radius * 1.6, color.Alpha(0.3));
  // Everything inside is drawn for a radius of 50 and scaled, so a radius of 30 gives a scale of
  // 0.6.
  s.Object(x, y, radius / 50, [&] {
    // The ring is drawn twice: whole before the disc, then only its near half over it.
    const auto ring = [&] { s.Oval(0, 0, 82, 19, -0.3).Stroke(0xffe4b0, 7); };
    if (ringed) ring();
    s.Circle(0, 0, 50).Shade(color).Inside([&] {
      for (const double band : Steps(-42, 42, 17)) {
        s.Curve({{-55, band + 12}, {0, band + 4}, {55, band - 16}})
            .Stroke(color.Light(0.5).Alpha(0.5), s.Between(3, 9));
      }
      if (!s.Differs()) s.Oval(-14, -18, 17, 11, -0.3).Fill(color.Dark(0.5));
      s.Glow(34, 34, 70, 70, {0x141030, 0.55});
    });
    // The upper edge of this area falls 62 over 200, a slope of 0.31, which matches the ring's
    // tilt of 0.3 radians. Change one and the other has to follow, or the near half is cut off
    // askew.
    if (ringed) s.Poly({{-100, 31}, {100, -31}, {100, 60}, {-100, 60}}).Inside(ring);
  });
}

void Dome(Stage& s, double x, double y, double scale, std::u32string_view exhibit) {
  s.Object(x, y, scale, [&] {
    Shadow(s, 0, 0, 85);
    // The glass reaches down to -18, past the top of the base at -22, so the base painted next
    // closes the seam.
    s.Arch(-60, -84, 120, 66).Fill(0xbcf0ff, 0x58a8d8).Stroke(0xe8f4ff, 2.5).Inside([&] {
      s.Oval(0, -18, 38, 66)
          .Oval(0, -18, 13, 66)
          .Line({{-60, -54}, {60, -54}})
          .Stroke({0xffffff, 0.4}, 1.5);
    });
    s.Rect(-66, -22, 132, 23, 6).Shade(0xd4daea);
    for (const double port : {-42.0, 0.0, 42.0}) {
      s.Rect(port - 14, -17, 28, 12, 5).Fill(s.Either<Color>(0x2c4a8c, kLamplight));
    }
    s.Pin(0, -23, 48, exhibit);
  });
}

}  // namespace

void Savanna(Stage& s) {
  const Daylight light = s.InTurn({kSunset, kNoon, kMorning, kDawn});
  const Color grass = s.InTurn<Color>({0xe4bc54, 0xc4c458, 0xdcc468});
  Sky(s, light, 200, s.Between(520, 600));
  Volcano(s, s.Between(280, 380), 205, 0x9080b8, light.haze, kWhite);
  Woods(s, 212, Color(0x809848).Mixed(light.haze, 0.4), false);
  // Three bands from far to near, each covering the lower part of the one before. The first is
  // marked kFar and gets its own row of smaller animals below.
  Land(s, 206, 4, grass.Light(0.3), grass, kFar);
  Land(s, 255, 8, grass.Light(0.15), grass.Dark(0.15), kGround);
  Land(s, 380, 16, grass, grass.Mixed(0xa86030, 0.4), kGround);
  Tufts(s, 260, 240, 0x80702c);
  Pond(s, s.Between(300, 520), s.Between(375, 415), 155, 54, 0x48b4d8, 0xc49460);
  Acacia(s, s.Between(440, 520), 222, 0.5);
  Acacia(s, s.Between(95, 130), 268, 1.35);
  Acacia(s, s.Between(690, 720), 250, 1);
  Rock(s, 60, 488, 1.2, 0xb89478);
  Bush(s, 755, 495, 1.2, 0x6c9838);
  s.SetHorizon(200);
  s.Put({{kGround, 1, 150, U"🦒"},
         {kGround, 1, 135, U"🐘"},
         {kWater, 1, 90, U"🦛🐘"},
         {kWater, 2, 68, U"🦩"},
         {kGround, 5, 92, U"🦏🐆🐃🦒🐘🚙"},
         {kGround, 4, 50, U"🐒🐢🐍🦎🦔"},
         {kGround, 3, 44, U"🌾🌿🪨🦴🪲"},
         {kFar, 3, 44, U"🐃🐘🦒🛖"},
         {kOpen, 3, 48, U"🦅🛩🕊"}});
}

void Jungle(Stage& s) {
  const Color mist = s.InTurn<Color>({0xd8f4b8, 0xffe4a8, 0xbcf0e4});
  const Color green = s.InTurn<Color>({0x54b850, 0x38ac78});
  const double fall = s.Between(360, 440);
  // The whole picture is marked open first; the land, water and trees painted later put their own
  // marks over it.
  s.Rect(0, 0, kWidth, kHeight).Fill(mist).Mark(kOpen);
  s.Rect(0, 0, kWidth, 280).Fill(mist.Mixed(green, 0.45), mist);
  // The depth sets both opacity and width: 0.15 gives faint trunks 7.5 wide, and 0.3 then lays
  // stronger ones of 15 over them.
  for (const double depth : {0.15, 0.3}) {
    for (const double x : Steps(s.Between(0, 50), kWidth, 85)) {
      s.Curve({{x, 290}, {s.Around(x, 10), 150}, {s.Around(x, 16), 0}})
          .Stroke(green.Dark(0.2).Alpha(depth), depth * 50);
    }
  }
  Woods(s, 262, green.Mixed(mist, 0.25), false);
  Land(s, 272, 6, green.Light(0.35), green.Dark(0.15), kGround);
  Land(s, 400, 18, green.Light(0.14), green.Dark(0.22), kGround);
  Tufts(s, 290, 150, green.Dark(0.45));
  Pond(s, fall, 322, 175, 54, 0x38bcd0, 0xb8a070);
  // Follows the pond so that the foam at its foot lies on the water.
  Waterfall(s, fall, 274);
  JungleTree(s, 44, 205);
  JungleTree(s, 758, -205);
  for (const double x : Steps(130, 720, 140)) {
    // The extra 42 equals three leaf steps of 14, so the longer vine shows three more pairs of
    // leaves.
    const double length = s.Between(60, 100) + s.Either(0, 42);
    s.Object(x, 0, 1, [&] {
      s.Line({{0, 0}, {0, length}}).Stroke(green.Dark(0.4), 2.5);
      for (const double y : Steps(30, length, 14)) {
        Leaf(s, 0, y, 17, 0.6, green.Dark(0.2));
        Leaf(s, 0, y + 6, 17, 2.5, green.Dark(0.2));
      }
    });
  }
  // Hanging down from above the edge, these cover the points at y 0 where the vines begin.
  for (const double x : Steps(0, kWidth, 62)) Frond(s, x, -12, s.Between(55, 80), kPi / 2, green);
  // The two angles lie about 0.57 to either side of straight up, so the corner fronds lean inwards
  // like mirror images.
  Frond(s, 14, 508, 105, -1, 0x98d848);
  Frond(s, 786, 508, 105, -2.15, 0x98d848);
  s.SetHorizon(230);
  // One flag switches several rows together, so that extinct animals don't share a scene with the
  // modern cast.
  const bool ancient = s.InTurn({false, true, false});
  s.Put({{kShelf, 4, 56, ancient ? U"🦎🪺🐌🦤🐛" : U"🦜🐒🐍🦎🐦"},
         {kGround, 3, 104, ancient ? U"🦕🦖🦣" : U"🐅🦍🦧🐆🐘🐊"},
         {kWater, 2, 80, ancient ? U"🦕🐢" : U"🦩🦛🛶"},
         {kWater, 2, 44, U"🪷"},
         {kGround, 3, 60, ancient ? U"🦤🪺🦴🥚" : U"🦚🐢🐍🗿🐒"},
         {kGround, 6, 44, U"🌺🍍🍌🥥🍄🪲🐛🐌"},
         {kOpen, 3, 40, U"🦋🐝🦋🐞"}});
}

void Desert(Stage& s) {
  const Daylight light = s.InTurn({kNoon, kSunset, kDawn, kMorning, kNoon});
  const bool canyon = s.InTurn({false, true});
  const Color sand = canyon ? 0xecb478 : 0xf4d088;
  Sky(s, light, 215, s.Between(620, 720));
  Land(s, 205, 14, sand.Mixed(light.haze, 0.4).Dark(0.08), sand, kNone);
  // A site's y is not a position but a height; the foot is at 236 for all three. They are listed
  // from low to high, so the tallest stands in front. A height of 128 makes a pyramid 256 wide, or
  // a mesa whose top has a half width of about 54.
  for (const Point site :
       Polygon{{s.Around(500, 20), 68}, {s.Around(110, 20), 90}, {s.Around(310, 25), 128}}) {
    canyon ? Mesa(s, site.x, 236, site.y * 0.42, site.y) : Pyramid(s, site.x, 236, site.y);
  }
  // Starts near 230 and so buries the feet at 236.
  Land(s, 230, 4, sand.Light(0.2), sand.Dark(0.25), kFar);
  for (const double y : {275.0, 345.0, 430.0}) {
    Land(s, y, 18, sand.Light(0.18), sand.Mixed(0xb86030, 0.5), kGround);
    for (const double ridge : {24.0, 38.0})
      s.Curve(Wavy(s, y + ridge, 6, 70)).Stroke({0xb86030, 0.12}, 2);
  }
  Specks(s, {0, 280, kWidth, kHeight}, 150, {0x9c5828, 0.3});
  const double oasis = s.Between(590, 640);
  // The green glow comes before the pond, leaving a fringe of growth around the water.
  s.Glow(oasis, 355, 210, 80, {0x6cb84c, 0.85});
  Pond(s, oasis, 358, 120, 40, 0x30bcd8, 0xe8d8a0);
  // The canyon gets a single bush in place of the two palms.
  if (!canyon) Palm(s, oasis + 70, 316, 0.8, -24);
  canyon ? Bush(s, oasis + 90, 326, 1, 0x6c9838) : Palm(s, oasis + 128, 346, 1.05, -12);
  Reeds(s, oasis - 122, 368, 0.9);
  Rock(s, 56, 480, 1.2, 0xc08860);
  s.SetHorizon(220);
  s.Put({{kGround, 3, 108, canyon ? U"🐎🦬🐂🛻" : U"🐪🐫🚙"},
         {kGround, canyon ? 4 : 2, 84, canyon ? U"🌵" : U"🌴🌵⛺"},
         {kWater, 2, 58, canyon ? U"🦆🐢" : U"🦩🐊"},
         {kGround, 4, 52, U"🐍🦎🐢🐐🦔"},
         {kGround, 6, 46, canyon ? U"👢🪕🪵🦴⛏💰🪣" : U"🏺💎🫖🪲🧭👑🪘🪔"},
         {kFar, 2, 42, canyon ? U"🌵🐎🦬" : U"🐪🐫🌴"},
         {kOpen, 3, 46, U"🦅🛩🪂"}});
}

void Space(Stage& s) {
  const Color deep = s.InTurn<Color>({0x2c2078, 0x0c4468, 0x4c1860});
  const Color soil = s.InTurn<Color>({0xa8a4cc, 0xe08858, 0x68b8b0, 0xc888c0});
  s.Rect(0, 0, kWidth, kHeight).Fill(deep.Dark(0.6), deep.Light(0.15)).Mark(kOpen);
  for (const Color cloud : {0xff50b0u, 0x40b8ffu, 0x9860ffu, 0x40e0d0u, 0xff8060u}) {
    s.Glow(s.Between(0, kWidth), s.Between(40, 300), s.Between(180, 280), s.Between(70, 130),
           cloud.Alpha(0.24));
  }
  Stars(s, 260, 360);
  const double giant = s.Between(140, 520);
  Planet(s, giant, s.Between(90, 160), s.Between(54, 76), s.Pick(kBright), true);
  // Goes to the side that the giant leaves free, so the centres are at least 200 apart. The
  // giant's ring reaches at most 82 * 76 / 50, about 125, and the small one's 49, so the two don't
  // touch.
  Planet(s, giant > 400 ? s.Between(70, 200) : s.Between(600, 730), s.Between(60, 110), 30,
         s.Pick(kBright), s.Chance(0.5) != s.Differs());
  s.Below(Wavy(s, 312, 30, 55)).Fill(soil.Mixed(deep, 0.45), deep).Mark(kNone);
  Land(s, 342, 10, soil.Light(0.15), soil.Dark(0.35), kGround);
  Land(s, 430, 14, soil, soil.Dark(0.3), kGround);
  Specks(s, {0, 355, kWidth, kHeight}, 130, {0x1c1638, 0.2});
  for (const double step : Steps(60, 760, 135)) {
    // Place and radius are drawn before the check, so a crater that is left out uses up the same
    // random draws as one that is shown.
    const Point p{s.Around(step, 30), s.Between(385, 480)};
    const double radius = s.Between(18, 32);
    if (s.Differs()) continue;
    s.Oval(p.x, p.y, radius, radius * 0.33)
        .Stroke(soil.Light(0.3), 5)
        .Fill(soil.Dark(0.55), soil.Dark(0.25));
  }
  const double base = s.Between(480, 600);
  // A tube joins the domes and is painted first, so they hide its ends. The left base covers it up
  // to about 73 from base and the right one from about 87, which leaves a short piece in view.
  s.Rect(base, 346, 150, 15).Shade(0xb0b8d0).Mark(kSolid);
  Dome(s, base, 370, 1.1, U"🌳🌴🌻🌵");
  Dome(s, base + 140, 366, 0.8, U"🌷🍄🪴");
  s.Object(s.Between(60, 300), 362, 1, [&] { Flag(s, 0, 0, 62, 0xffd84a); });
  s.SetHorizon(240);
  s.Put({{kOpen, 3, 88, U"🚀🛸🛰"},
         {kOpen, 3, 58, U"🌍🪐🌕🌞"},
         {kOpen, 3, 54, U"☄👾🛰🛸🌙"},
         {kGround, 3, 76, U"🔭📡🤖🚙"},
         {kGround, 7, 48, U"👾💎🪨🔋🧰🐙🍄🧲"},
         {kOpen, 4, 36, U"⭐🌟💫🔧"}});
}

}  // namespace levels
