/*
 * Checks the plans of all levels by number, then levels that are really made, and last the themes
 * that they are painted from. Whatever draws here gets its glyphs from one Glyphs object per test.
 * The finished pictures are decoded from JPEG before they are judged, so the losses of compression
 * count too.
 */
#include "tools/levels/level.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "tools/levels/zones.h"

namespace levels {
namespace {

TEST(Levels, GrowHarderAndNeverRepeatTheirNeighboursTheme) {
  EXPECT_EQ(PlanLevel(1).difficulty.differences, 5);
  EXPECT_EQ(PlanLevel(kLevelCount).difficulty.differences, 10);
  // Starts at 2 because each plan is compared with the one before it.
  for (int number = 2; number <= kLevelCount; ++number) {
    const LevelPlan before = PlanLevel(number - 1), plan = PlanLevel(number);
    EXPECT_NE(plan.theme, before.theme) << number;
    EXPECT_GE(plan.difficulty.differences, before.difficulty.differences) << number;
    EXPECT_LE(plan.difficulty.mostStrength, before.difficulty.mostStrength) << number;
  }
}

TEST(Levels, TheTutorialsZoneIsLargeAndAwayFromTheEdges) {
  Glyphs glyphs(kDefaultFont);
  const Box zone = Bounds(MakeLevel(1, glyphs).zones.at(0));
  EXPECT_GE(std::min(zone.Width(), zone.Height()), 100);
  // A negative growth shrinks the picture, so the zone must stay 70 clear of each edge.
  EXPECT_TRUE(kPicture.Grown(-70).Holds(zone));
}

TEST(Levels, LateOnesAreFairAndUseEveryKindOfDifference) {
  Glyphs glyphs(kDefaultFont);
  std::set<Kind> kinds;
  for (int number = kLevelCount - 4; number <= kLevelCount; ++number) {
    const Level level = MakeLevel(number, glyphs);
    EXPECT_EQ(level.zones.size(), 10u);
    EXPECT_EQ(
        FindUnfairness(DecodeJpeg(level.pictures[0]), DecodeJpeg(level.pictures[1]), level.zones),
        std::nullopt);
    kinds.insert(level.kinds.begin(), level.kinds.end());
  }
  // Right only while kDetail is the last kind and the values run from 0 without gaps.
  EXPECT_EQ(kinds.size(), static_cast<size_t>(Kind::kDetail) + 1);
}

TEST(Themes, PaintTheWholePictureAndKeepTheirThingsApart) {
  Glyphs glyphs(kDefaultFont);
  for (const Theme& theme : Themes()) {
    SCOPED_TRACE(theme.name);
    const Scene scene(theme, 1, 1.5, 7, glyphs);
    // The top byte of a pixel is its alpha, and 255 is opaque.
    EXPECT_TRUE(
        std::ranges::all_of(scene.Backdrop().pixels, [](uint32_t p) { return p >> 24 == 255; }));
    const std::vector<Thing>& things = scene.Things();
    EXPECT_GE(things.size(), 20u);
    for (size_t i = 0; i < things.size(); ++i) {
      for (size_t j = 0; j < i; ++j) EXPECT_FALSE(things[i].Bounds().Meets(things[j].Bounds()));
    }
  }
}

}  // namespace
}  // namespace levels
