// The colours, sizes and drawing order of every screen. Sizes are canvas units, of which a screen
// is 1080 across. Text keeps a contrast of 4.5:1 or more with what it stands on.
#pragma once

#include "engine/graphics/color.h"
#include "engine/ui/text.h"

namespace theme {

using engine::Color;
using engine::TextStyle;

// The night sky behind everything, and what stands on it.
inline constexpr Color kSkyTop = Color::Hex(0x3B3A9E);
inline constexpr Color kSkyBottom = Color::Hex(0x16174A);
inline constexpr Color kLight = Color::Hex(0xFFFFFF);
inline constexpr Color kLightMuted = Color::Hex(0xCDD0F8);
inline constexpr Color kGlass = Color::Hex(0xFFFFFF, 0.12F);
inline constexpr Color kWell = Color::Hex(0x0E0F38, 0.42F);
inline constexpr Color kDim = Color::Hex(0x090A26, 0.76F);

// Cards, and what stands on them.
inline constexpr Color kPaper = Color::Hex(0xFFFBF2);
inline constexpr Color kPaperEdge = Color::Hex(0xC9C3E6);
inline constexpr Color kPaperShade = Color::Hex(0xECE9F8);
inline constexpr Color kInk = Color::Hex(0x22255C);
inline constexpr Color kInkMuted = Color::Hex(0x53578C);

inline constexpr Color kGreen = Color::Hex(0x22B873);
inline constexpr Color kRed = Color::Hex(0xFF4D6D);
inline constexpr Color kGold = Color::Hex(0xFFC53D);
inline constexpr Color kGoldPale = Color::Hex(0xFFF0C2);
inline constexpr Color kBlue = Color::Hex(0x58B7FF);

struct ButtonLook {
  Color top;
  Color bottom;
  // The side that shows below the face.
  Color edge;
  Color ink;
};

// The way on.
inline constexpr ButtonLook kPrimary{Color::Hex(0x14945F), Color::Hex(0x0B7549),
                                     Color::Hex(0x075233), kLight};
// Hints and rewards.
inline constexpr ButtonLook kAccent{Color::Hex(0xFFD760), Color::Hex(0xFFB92B),
                                    Color::Hex(0xC47F08), kInk};
// Other choices: on the sky, and on a card.
inline constexpr ButtonLook kSecondary{Color::Hex(0x6467DB), Color::Hex(0x4E50C0),
                                       Color::Hex(0x2C2C80), kLight};
inline constexpr ButtonLook kQuiet{kPaperShade, Color::Hex(0xE2DEF5), kPaperEdge, kInk};
// What loses something.
inline constexpr ButtonLook kDanger{Color::Hex(0xDE3558), Color::Hex(0xC22445),
                                    Color::Hex(0x8A1730), kLight};

inline constexpr TextStyle kHeading{.size = 68, .color = kLight};
inline constexpr TextStyle kCaption{.size = 42, .color = kLightMuted};
inline constexpr TextStyle kCardTitle{.size = 68, .color = kInk};
inline constexpr TextStyle kCardText{
    .size = 44, .color = kInkMuted, .weight = engine::FontWeight::Regular};
inline constexpr TextStyle kCardCaption{.size = 40, .color = kInkMuted};

inline constexpr float kMargin = 36;
// The least side of anything that is touched.
inline constexpr float kTouchSize = 132;
inline constexpr float kButtonHeight = 148;
inline constexpr float kButtonRadius = 46;
inline constexpr float kButtonEdge = 10;
inline constexpr float kCardWidth = 900;
inline constexpr float kCardRadius = 64;
// What the content of a card may take.
inline constexpr float kContentWidth = 760;

// The orders of the outermost canvases, from the back to the front.
enum Order {
  kBackdropOrder = 0,
  kMenuOrder = 10,
  kLevelOrder = 20,
  kBannerOrder = 50,
  kPopupOrder = 100,
  kShutterOrder = 200,
  // What must be answered even while the shutter is closed.
  kAlertOrder = 300,
  // The screens of outside services.
  kServiceOrder = 400,
};

}  // namespace theme
