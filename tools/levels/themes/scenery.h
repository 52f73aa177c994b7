// The pieces that backdrops are made of. A piece given as (x, y, scale) stands with its foot on
// that point, is solid, and declares its own details.
#pragma once

#include <array>

#include "tools/levels/stage.h"

namespace levels {

using enum Place;

struct Daylight {
  Color zenith;
  Color haze;
  Color tint;  // Of everything below the sky.
  bool night = false;
};

constexpr Daylight kNoon{0x3fa6f0, 0xd6f3ff, kWhite};
constexpr Daylight kMorning{0x6fc3e8, 0xfff0c8, 0xfffaea};
constexpr Daylight kDawn{0x9aa4ee, 0xffdcd8, 0xfff4fc};
constexpr Daylight kSunset{0xe8708a, 0xffdf8a, 0xffeee6};
constexpr Daylight kNight{0x141a52, 0x5a5fb4, 0xaaaaf0, true};

struct Foliage {
  Color grass;
  Color leaves;
};

constexpr Foliage kSummer{0x79c64d, 0x3f9e48};
constexpr Foliage kSpring{0x92d468, 0xf5a3c0};
constexpr Foliage kAutumn{0xb5bf52, 0xe8832e};

constexpr Color kWood = 0xb57a46;
constexpr Color kDarkWood = 0x74492e;
constexpr Color kCream = 0xfff6e2;
constexpr Color kSand = 0xf0d698;
constexpr Color kLamplight = 0xffdf7a;
constexpr Color kIron = 0x3a3f58;
constexpr Color kRed = 0xe0493f;
constexpr std::array<Color, 6> kBright{0xef5350, 0xffc93c, 0x3fa9e8, 0x5cc46a, 0xa66de0, 0xff8f4a};
constexpr std::array<Color, 7> kPastel{0xf7b8a8, 0xffe29a, 0xa8dcd0, 0xb9c9f2,
                                       0xf4c2dd, 0xd3e6a0, 0xffcf9e};

// landscape.cpp: skies, land, water and plants. Sky tints all that is painted after it.
void Sky(Stage& s, const Daylight& light, double horizon, double sunX,
         std::optional<double> rainbowX = {});
void Stars(Stage& s, int count, double bottom);

// A line across the picture that swings about `y`.
Polygon Wavy(Stage& s, double y, double swing, double step = 170);
void Land(Stage& s, double y, double swing, Color top, Color bottom, Place place);
void Mountains(Stage& s, double y, double height, Color rock, Color haze);
void Woods(Stage& s, double y, Color color, bool pines);
// Far and near ground from `y` down, with grass and small flowers.
void Meadow(Stage& s, double y, Color grass);
void Tufts(Stage& s, double top, int count, Color color);
void Specks(Stage& s, const Box& area, int count, Color color);
void Ripples(Stage& s, const Box& area, int count);
// A band that widens as it winds from `from` to the bottom of the picture at `toX`.
Stage& Winding(Stage& s, Point from, double toX, double width, double margin = 0);
void Trail(Stage& s, Point from, double toX, Color color);
void Pond(Stage& s, double x, double y, double radiusX, double radiusY, Color water, Color bank);
void Tree(Stage& s, double x, double y, double scale, Color leaves);
void Pine(Stage& s, double x, double y, double scale, Color needles, bool snowy = false);
void Palm(Stage& s, double x, double y, double scale, double lean);
void Bush(Stage& s, double x, double y, double scale, Color leaves);
void Rock(Stage& s, double x, double y, double scale, Color stone);
void Reeds(Stage& s, double x, double y, double scale);
void Leaf(Stage& s, double x, double y, double length, double angle, Color color);
void Shadow(Stage& s, double x, double y, double radius);

// buildings.cpp: what people make. Window is centred on (x, y).
void Window(Stage& s, double x, double y, double width, double height, bool lit);
void Door(Stage& s, double x, double y, double width, double height, Color color);
void Clock(Stage& s, double x, double y, double radius);
void Flag(Stage& s, double x, double y, double height, Color color);
void Bricks(Stage& s, const Box& area, double size, Color joint);
void Stripes(Stage& s, const Box& area, double width, Color color);
void Awning(Stage& s, double x, double y, double width, double height, Color color);
void Bunting(Stage& s, Point from, Point to, double sag);
void Fence(Stage& s, double from, double to, double y, Color color);
void Lamp(Stage& s, double x, double y, double scale, bool lit);
void Cottage(Stage& s, double x, double y, double scale, Color wall, Color roof, bool lit);
// Terraced houses from `from` to `to`; the ground floors are shops when `shops` is set.
void Terrace(Stage& s, double from, double to, double y, double scale, bool lit, bool shops);
// A flat top that things stand on, above a solid front edge.
void Board(Stage& s, double x, double y, double width, Color color);

}  // namespace levels
