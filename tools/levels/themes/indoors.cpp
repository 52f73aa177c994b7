/*
 * Paints the indoor levels: a bakery, a playroom and a wizard's study. Each theme paints the whole
 * wall and the floor first, then asks Sections for the left edges of three stretches of wall and
 * sets its furniture by them, so the stretches can trade places without running into each other.
 * Furniture marks its faces solid and then opens strips on them as shelf or table, so the order of
 * the Mark calls matters. The casts at the end name those places. No theme here sets a horizon.
 */
#include "tools/levels/themes/scenery.h"
#include "tools/levels/themes/themes.h"

namespace levels {
namespace {

// The line where wall meets floor. The panel in Wallpaper ends on it by its own numbers, 292 + 80,
// and the rows in Floor are spaced from it, so they change together.
constexpr double kFloor = 372;

void Wallpaper(Stage& s, Color paper) {
  // kNone for the whole picture; the floor and the furniture then mark the places for things.
  s.Rect(0, 0, kWidth, kHeight).Fill(paper.Light(0.3), paper).Mark(kNone);
  switch (s.Index(3)) {
    case 0:
      Stripes(s, {0, 0, kWidth, kFloor}, 22, {0xffffff, 0.25});
      break;
    case 1:
      Bricks(s, {0, 0, kWidth, kFloor}, 22, {0xffffff, 0.45});
      break;
    default:
      for (const double y : Steps(10, kFloor, 44)) {
        for (const double x : Steps(10, kWidth, 44))
          s.Star(x, y, 6, 4).Circle(x + 22, y + 22, 2.5).Fill({0xffffff, 0.5});
      }
  }
  s.Rect(0, 292, kWidth, 80).Fill(paper.Dark(0.2)).Rect(0, 288, kWidth, 7).Shade(kCream);
  for (const double x : Steps(8, kWidth, 66)) s.Rect(x, 305, 54, 48, 3).Stroke({0xffffff, 0.25}, 2);
}

void Floor(Stage& s, Color color, bool tiled) {
  // Gives x on a line of the floor, all of which run to the point (400, 120). A column is 50.4
  // wide at the wall and 76 at y = 500, so nine to each side reach past the picture's edges even
  // at the wall: 9 * 50.4 = 453.6.
  const auto at = [](double column, double y) { return Point{400 + column * (y - 120) / 5, y}; };
  s.Rect(0, kFloor, kWidth, kHeight - kFloor).Fill(tiled ? kCream : color).Mark(kGround);
  const std::array rows{kFloor, 396.0, 425.0, 459.0, 500.0};
  for (int column = -9; column < 9; ++column) {
    for (int row = 0; row < 4; ++row) {
      s.Poly({at(column, rows[row]), at(column + 1, rows[row]), at(column + 1, rows[row + 1]),
              at(column, rows[row + 1])});
      // On tiles the alpha is 1 or 0, so cream shows through every other one; `& 1` also works for
      // negative columns. On boards the + 9 keeps the remainder from going negative, and the alpha
      // runs 0, 0.06, 0.12.
      s.Fill(tiled ? color.Alpha((column + row) & 1) : Color(0x54331e, (column + 9) % 3 * 0.06));
    }
    if (!tiled) s.Line({at(column, kFloor), at(column, kHeight)}).Stroke({0x54331e, 0.3}, 1.3);
  }
  s.Rect(0, kFloor, kWidth, 45).Fill({0x1c1638, 0.22}, {0x1c1638, 0});
  s.Rect(0, kFloor - 9, kWidth, 10).Shade(tiled ? kCream : color.Dark(0.2));
}

// Where the left edges of three sections of the wall lie when they stand in a random order.
std::array<double, 3> Sections(Stage& s, std::array<double, 3> widths) {
  std::array order{0, 1, 2};
  s.Shuffle(order);
  std::array<double, 3> lefts{};
  double next = 0;
  for (const int section : order) {
    // Indexed by section, not by position, so the caller's names stay with their widths. For
    // widths 195, 385, 220 in the order 2, 0, 1 the result is 220, 415, 0.
    lefts[section] = next;
    next += widths[section];
  }
  return lefts;
}

void Rug(Stage& s, double x, double y, Color color) {
  for (int ring = 0; ring < 5; ++ring) {
    s.Oval(x, y, 215 - ring * 32, 48 - ring * 8).Fill(ring % 2 ? color.Light(0.55) : color);
  }
}

void View(Stage& s, double x, double y, double width, double height, const Daylight& light,
          Color curtain) {
  s.Object(x, y, 1, [&] {
    s.Arch(0, 0, width, height).Fill(light.zenith, light.haze).Inside([&] {
      if (light.night) Specks(s, {0, 0, width, height}, 24, {0xffffff, 0.7});
      if (!s.Differs()) s.Circle(width * 0.66, 44, 15).Fill(light.night ? 0xfff6c8 : 0xfff07a);
      s.Oval(width * 0.2, height, width * 0.6, 46).Fill(Color(0x8cd070).Under(light.tint));
      s.Oval(width * 0.9, height, width * 0.6, 32).Fill(Color(0x58b058).Under(light.tint));
    });
    // Drawn again after the view, so that the frame covers its edge.
    s.Arch(0, 0, width, height).Stroke(kCream, 8);
    s.Line({{width / 2, 0}, {width / 2, height}})
        .Line({{0, width / 2}, {width, width / 2}})
        .Stroke(kCream, 4);
    for (const double side : {-1.0, 1.0}) {
      const double edge = width / 2 + side * (width / 2 + 18);
      s.Poly({{edge, -8},
              {edge - side * 48, -8},
              {edge - side * 38, height * 0.35},
              {edge - side * 16, height * 0.62},
              {edge - side * 26, height},
              {edge, height}});
      // Each curtain asks for itself, so one can differ from the other.
      s.Shade(s.Repaintable(curtain)).Inside([&] {
        Stripes(s, {edge - 50, -8, edge + 50, height}, 6, {0x1c1638, 0.1});
      });
      s.Line({{edge, height * 0.62}, {edge - side * 17, height * 0.62}}).Stroke(kLamplight, 5);
    }
    s.Line({{-26, -9}, {width + 26, -9}}).Stroke(kDarkWood, 6);
  });
  // Things on the sill may cover the panes.
  s.Rect(x + 14, y + height - 70, width - 28, 76).Mark(kNone);
  Board(s, x - 16, y + height + 6, width + 32, kCream.Dark(0.08));
}

// Open shelves that stand on the floor, above a row of drawers.
void Dresser(Stage& s, double x, double width, int shelves, Color wood) {
  // Counts up from the drawers at 326: two shelves give a top of 174 and three give 98. The body
  // starts at top - 10 and is 400 - top high, so it ends at 390 either way.
  const double top = 326 - shelves * 76;
  Shadow(s, x + width / 2, 390, width * 0.65);
  s.Rect(x, top - 10, width, 400 - top, 4).Shade(wood).Mark(kSolid);
  s.Rect(x - 8, top - 18, width + 16, 13, 4).Shade(wood.Light(0.15)).Mark(kSolid);
  // The open back loses the solid mark of the body, so that things on the boards may stand in
  // front of it.
  s.Rect(x + 10, top, width - 20, 326 - top)
      .Fill(wood.Dark(0.42), wood.Dark(0.28))
      .Mark(kNone)
      .Inside([&] { Stripes(s, {x, top, x + width, 326}, 17, {0xffffff, 0.05}); });
  for (int i = 1; i <= shelves; ++i) Board(s, x + 6, top + i * 76 - 6, width - 12, wood.Light(0.1));
  const double drawer = (width - 16) / 3;
  for (int i = 0; i < 3; ++i) {
    const double left = x + 8 + i * drawer;
    s.Rect(left + 4, 345, drawer - 8, 34, 4)
        .Shade(s.Repaintable(wood.Light(0.2)))
        .Stroke(wood.Dark(0.3), 1.5);
    s.Circle(left + drawer / 2, 362, 4).Shade(0xf0c050);
  }
}

void WallShelf(Stage& s, double x, double y, double width, Color wood) {
  for (const double bracket : {x + 22, x + width - 30})
    s.Poly({{bracket, y + 10}, {bracket + 9, y + 10}, {bracket + 7, y + 28}, {bracket + 2, y + 28}})
        .Fill(wood.Dark(0.3));
  Board(s, x, y, width, wood);
}

void Frame(Stage& s, double x, double y, std::u32string_view subjects) {
  s.Object(x, y, 1, [&] {
    s.Line({{-18, -34}, {0, -47}, {18, -34}}).Stroke(kDarkWood, 1.3);
    s.Rect(-30, -30, 66, 68, 3).Fill({0x1c1638, 0.18});
    s.Rect(-30, -32, 60, 64, 2).Fill(0xe4f4ff, kCream).Stroke(s.Repaintable(0xa86c30), 6);
    s.Pin(0, 23, 45, subjects);
  });
}

void Pendant(Stage& s, double x, double length, Color shade) {
  // Added before the cord is drawn, so that the cord still starts at the picture's top when the
  // other form hangs 22 lower.
  length += s.Either(0, 22);
  s.Object(x, length, 1, [&] {
    s.Line({{0, -length}, {0, 0}}).Stroke(kIron, 2);
    s.Glow(0, 26, 34, 26, {0xfff4c0, 0.7});
    s.Circle(0, 23, 7).Fill(0xfff8d0).Arch(-23, 0, 46, 23).Shade(s.Repaintable(shade));
  });
}

// Leaves the top free for things, from `y` - 22 to `y`.
void Table(Stage& s, double x, double y, double width, double height, Color cloth) {
  Shadow(s, x + width / 2, y + height, width * 0.62);
  s.Rect(x + 4, y, width - 8, height + 4).Mark(kSolid);
  s.Rect(x + 18, y, 12, height, 3)
      .Rect(x + width - 30, y, 12, height, 3)
      .FillAcross(kWood, kDarkWood);
  s.Poly({{x + 20, y - 28}, {x + width - 20, y - 28}, {x + width, y}, {x, y}})
      .Fill(cloth.Light(0.4), cloth.Light(0.6))
      .Mark(kSolid);
  // The scallops are left unpainted here, so the band below paints them and itself as one shape.
  // With a radius of a 24th and a step of a 12th of the width they just touch.
  for (const double scallop : Steps(x + width / 24, x + width, width / 12))
    s.Circle(scallop, y + 18, width / 24);
  s.Rect(x, y, width, 18).Shade(cloth);
  for (const double dot : Steps(x + width / 24, x + width, width / 12))
    s.Circle(dot, y + 17, 3).Fill(kCream);
  // The top was marked solid above; this frees it, and then only the strip from y - 16 to y - 6
  // takes things.
  s.Rect(x + 16, y - 30, width - 32, 28)
      .Mark(kNone)
      .Rect(x + 16, y - 16, width - 32, 10)
      .Mark(kTable);
}

void Counter(Stage& s, double x, double width, Color paint) {
  Shadow(s, x + width / 2, 482, width * 0.6);
  s.Rect(x, 356, width, 126, 5).Shade(paint).Mark(kSolid);
  s.Rect(x + 12, 372, width - 24, 72, 5)
      .Fill(0xd8ecf0, 0xfffaec)
      .Stroke(kCream, 3)
      .Mark(kNone)
      .Inside([&] {
        for (const double shine : Steps(x + 50, x + width, 130))
          s.Line({{shine, 365}, {shine - 40, 450}}).Stroke({0xffffff, 0.6}, 14);
      });
  // The first of two rows for kTable: this one lies behind the glass, the one at 344 on top.
  s.Rect(x + 12, 432, width - 24, 12).Fill(0xe8d4b4).Rect(x + 16, 436, width - 32, 4).Mark(kTable);
  for (const double heart : Steps(x + width / 8, x + width, width / 4)) {
    if (!s.Differs()) s.Rect(heart - 26, 456, 52, 15, 7).Fill(paint.Light(0.7));
  }
  s.Poly({{x + 8, 334}, {x + width - 8, 334}, {x + width + 8, 354}, {x - 8, 354}})
      .Fill(0xe8dcd0, kWhite)
      .Mark(kNone);
  s.Rect(x - 8, 354, width + 16, 9, 3)
      .Shade(0xdccab8)
      .Mark(kSolid)
      .Rect(x + 6, 344, width - 12, 5)
      .Mark(kTable);
}

void Oven(Stage& s, double x) {
  s.Object(x, 384, 1, [&] {
    // The origin lies at y = 384, so the flue starts exactly at the top of the picture.
    s.Rect(-22, -384, 44, 220).FillAcross(0x9ca4b8, 0x646c84);
    s.Arch(-82, -200, 164, 200).Shade(0xc86848).Inside([&] {
      Bricks(s, {-82, -200, 82, 0}, 13, {0xfff6e2, 0.35});
    });
    s.Arch(-48, -160, 96, 74).Stroke(0xecd4b0, 11).Fill(0x381820, 0x882c18).Inside([&] {
      s.Glow(0, -86, 60, 52, 0xffa830);
    });
    s.Rect(-66, -88, 132, 9, 3).Shade(0xecd4b0).Rect(-50, -58, 100, 52, 6).Fill(0x40242c);
    for (const Point log :
         Polygon{{-33, -18}, {-11, -18}, {11, -18}, {33, -18}, {-22, -38}, {0, -38}, {22, -38}}) {
      // Only the three logs of the upper row can be missing, as the lower four carry them.
      if (log.y < -20 && s.Differs()) continue;
      s.Circle(log.x, log.y, 10)
          .Fill(0xe8bc80)
          .Stroke(kWood, 2.5)
          .Circle(log.x, log.y, 4)
          .Stroke(kWood, 1);
    }
    s.Pin(0, -89, 54, U"🍞🥧🥐🥨");
  });
}

void Cauldron(Stage& s, double x, double y, Color brew) {
  s.Glow(x, y - 80, 120, 100, brew.Alpha(0.35));
  s.Object(x, y, 1, [&] {
    Shadow(s, 0, 0, 70);
    s.Line({{-30, -20}, {-38, -2}}).Line({{30, -20}, {38, -2}}).Stroke(0x24243c, 9);
    s.Oval(0, -42, 54, 38).FillAcross(0x585c80, 0x20203c);
    s.Oval(0, -72, 46, 11).Stroke(0x686c90, 9).Fill(brew.Light(0.4), brew);
    // Two separate calls, so star and bubbles are two details and can change apart.
    if (!s.Differs()) s.Star(0, -34, 15).Fill(kLamplight);
    if (!s.Differs())
      s.Circle(-16, -88, 8)
          .Circle(10, -100, 10)
          .Circle(-6, -120, 6)
          .Fill(brew.Light(0.3))
          .Stroke(kWhite, 1);
  });
}

}  // namespace

void Bakery(Stage& s) {
  const Color paper = s.InTurn<Color>({0xffd4c4, 0xbce8d8, 0xffe8a8, 0xdcd0f4, 0xc4e0f8});
  // As long as the list above, so paper and paint keep their pairs: visit 6 takes the second of
  // both.
  const Color paint = s.InTurn<Color>({0x48a8a0, 0xe87088, 0x5888c8, 0xd86058, 0xe89848});
  Wallpaper(s, paper);
  Floor(s, paint.Light(0.45), true);
  const auto [oven, counter, dresser] = Sections(s, {195, 385, 220});
  // One visit in three, starting with visit 1, has a window in place of the oven.
  if (s.InTurn({true, false, true})) {
    Oven(s, oven + 98);
  } else {
    View(s, oven + 32, 84, 132, 160, kMorning, paint);
  }
  const double width = s.Between(300, 345);
  // Centred on 192, the middle of the 385 wide stretch, so both shelves stay inside it whatever
  // width is drawn.
  for (const double y : {140.0, 236.0}) WallShelf(s, counter + 192 - width / 2, y, width, kWood);
  s.Object(0, 0, 1, [&] { Awning(s, -10, -4, 820, 34, paint); });
  Dresser(s, dresser + 12, 196, 2, s.InTurn<Color>({kWood, 0xe8d8bc}));
  s.Object(dresser + 60, 108, 1, [&] { Clock(s, 0, 0, 28); });
  Frame(s, dresser + 155, 108, U"🍓🍒🍋🌾");
  Counter(s, counter + 14, 357, paint);
  s.Put({{kTable, 4, 60, U"🎂🍰🥧🥞🍮🍨"},
         {kTable, 6, 46, U"🧁🍩🍪🧇🍫🥮🍡"},
         {kShelf, 6, 54, U"🍞🥖🥐🥨🥯"},
         {kShelf, 8, 46, U"🫖☕🍯🥛🧈🫙🍓🧺🍬🍭"},
         {kGround, 3, 68, U"🐈🐕🪴🪑🧺🧹"},
         {kGround, 2, 40, U"🐁🎁📦🪣"}});
}

void Playroom(Stage& s) {
  const Color paper = s.InTurn<Color>({0xb4dcf8, 0xffe4a0, 0xc8ecc0, 0xf8ccdc, 0xd4ccf8});
  Wallpaper(s, paper);
  Floor(s, 0xe0b078, false);
  // The rug comes before the furniture, so that whatever overlaps it stands on top.
  Rug(s, s.Between(300, 460), 444, s.Pick(kBright).Light(0.15));
  const auto [dresser, window, desk] = Sections(s, {270, 250, 280});
  Dresser(s, dresser + 24, 222, 3, s.InTurn<Color>({0xf0e4d0, kWood.Light(0.15), 0x78b8c8}));
  View(s, window + 50, 78, 150, 160, s.InTurn({kNoon, kNight, kSunset}), s.Pick(kBright));
  Bunting(s, {0, 2}, {400, 2}, 16);
  Bunting(s, {400, 2}, {800, 2}, 16);
  Frame(s, desk + 55, 108, U"🌈🦄🦁🐼🐯");
  Frame(s, desk + 140, 112, U"⛵🌻🦋🐳");
  s.Object(desk + 228, 100, 1, [&] { Clock(s, 0, 0, 28); });
  WallShelf(s, desk + 20, 224, 240, kCream.Dark(0.1));
  Table(s, desk + 25, 346, 230, 62, s.Pick(kBright));
  s.Put({{kGround, 3, 82, U"🧸🎠🚂🛴🎸🐕"},
         {kTable, 3, 52, U"🎨🫖🧩🖍🍪🧃"},
         {kShelf, 7, 54, U"🤖🦖🦕🚀🪆🚁⛵🧸"},
         {kShelf, 7, 46, U"📚⏰🏆🎲🪀🌵🎺📷🎁"},
         {kGround, 4, 56, U"🚗🚒🚜🥁🐈🛹"},
         {kGround, 4, 42, U"⚽🏀🧶🧦👟🧩🦆"}});
}

void WizardsStudy(Stage& s) {
  const Color stone = s.InTurn<Color>({0x7c6cb0, 0x588498, 0x9c7480});
  const Color velvet = s.InTurn<Color>({0xb83860, 0x6848b8, 0x2c8878, 0x3860b8});
  s.Rect(0, 0, kWidth, kHeight).Fill(stone.Dark(0.3)).Mark(kNone);
  for (int row = 0; row < 12; ++row) {
    // Odd rows start half a stone to the left, at -34. Twelve rows of 32 reach 384, past kFloor,
    // and the floor drawn later covers the rest.
    for (const double x : Steps(row % 2 * -34, kWidth, 68)) {
      s.Rect(x + 1.5, row * 32 + 1.5, 65, 29, 6).Shade(stone.Dark(s.Between(0, 0.16)));
    }
  }
  s.Glow(400, 240, 420, 260, {0xffd890, 0.3});
  Floor(s, 0xb88858, false);
  Rug(s, 400, 448, velvet);
  const auto [dresser, window, desk] = Sections(s, {265, 255, 280});
  Dresser(s, dresser + 18, 230, 3, kWood);
  View(s, window + 80, 44, 130, 160, kNight, velvet);
  Pendant(s, window + 28, 30, 0xc89838);
  // Opens a bare piece of wall below the window sill, whose front ends at 223, for the kWall
  // casts.
  s.Rect(window + 5, 236, 245, 84).Mark(kWall);
  // Each shelf is shifted on its own; at most it ends at 40 + 225 = 265, within the 280 of the
  // stretch.
  for (const double y : {116.0, 212.0}) WallShelf(s, desk + s.Between(15, 40), y, 225, kWood);
  Table(s, desk + 15, 348, 245, 66, velvet);
  Cauldron(s, window + s.Between(90, 165), 432, s.InTurn<Color>({0x70f080, 0xff80d8, 0x60e0ff}));
  s.Put({{kTable, 3, 58, U"🔮📖⚗🕯⚖"},
         {kShelf, 3, 54, U"🦉🐍🦎🐀"},
         {kShelf, 7, 50, U"🧪⏳📜🕯🏺📚🫙🎩"},
         {kShelf, 6, 44, U"🍄💎🗝📕🪶🐌🧿🪄"},
         {kGround, 3, 80, U"🧹🔭🐈🪴🐉"},
         {kGround, 5, 50, U"🎃📚🐢🐁💰👢🧺🪵"},
         {kWall, 2, 42, U"🦇🕷✨"}});
}

}  // namespace levels
