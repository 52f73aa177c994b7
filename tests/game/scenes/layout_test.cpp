// The level screen stands whole inside the window, whatever its size.
#include <fmt/core.h>
#include <gtest/gtest.h>

#include "tests/support/game/test_app.h"

namespace {

using engine::Vec2;
using support::TestApp;

// The parameter is the window size, so each size in the list at the end of the file runs as a test
// of its own.
class LevelScreenLayout : public testing::TestWithParam<Vec2> {};

TEST_P(LevelScreenLayout, EveryControlIsInsideTheWindow) {
  const Vec2 window = GetParam();
  TestApp app{{.level = 4}};
  // The size is set before the restart, so the run that is measured starts with it.
  app.host.screenSize = window;
  app.Restart();
  app.Player().StartLevel();
  // Half a unit of slack keeps float rounding at the border from failing the test: a right edge at
  // 270.3 still passes in a window 270 wide.
  const engine::Rect room = engine::Rect{{}, window}.Grown(0.5F);
  for (const char* name : {"Header/Pause", "Header/Home", "Header/LevelLabel", "Header/Hearts",
                           "Finds/Counter", "Picture1", "Picture2", "HintControls/Hint"}) {
    const engine::Rect rect = base::Require(app.Visible(name), name).WorldRect();
    // The rectangles are upright, so if the two opposite corners lie inside, the whole control
    // does.
    EXPECT_TRUE(room.Contains(rect.min) && room.Contains(rect.max))
        << name << ": " << rect.min.x << "," << rect.min.y << " to " << rect.max.x << ","
        << rect.max.y;
  }
  // The third heart is the one at the edge.
  const engine::Object& hearts = *app.Visible("Header/Hearts");
  // Each heart is measured by itself, because a parent's rectangle need not enclose its children.
  for (const auto& heart : hearts.Children()) {
    const engine::Rect rect = heart->WorldRect();
    EXPECT_TRUE(room.Contains(rect.min) && room.Contains(rect.max));
  }
}

// Three sizes of about 9:16, one wider than it is high, and one narrower than the rest for its
// height.
INSTANTIATE_TEST_SUITE_P(Windows, LevelScreenLayout,
                         testing::Values(Vec2{270, 480}, Vec2{708, 1260}, Vec2{1080, 1920},
                                         Vec2{1600, 1380}, Vec2{600, 1400}),
                         [](const auto& info) {
                           // GoogleTest wants unique names of letters, digits and underscores,
                           // hence whole numbers, as in 270x480.
                           return fmt::format("{0}x{1}", static_cast<int>(info.param.x),
                                              static_cast<int>(info.param.y));
                         });

}  // namespace
