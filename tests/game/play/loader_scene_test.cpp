// The loader scene, and what the main scene does first.
#include <gtest/gtest.h>

#include "engine/scene/game_time.h"
#include "game/play/game_loader_controller.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;

TEST(LoaderScene, ShowsTheLoadingScreenUntilTheMenuIsThere) {
  TestApp app{{.level = 3}};
  const auto start = app.clock.Now();
  EXPECT_TRUE(app.RunUntil([&] { return app.Shows("LoadingScreen"); }, 1s));
  ASSERT_TRUE(app.WaitForMenu());
  EXPECT_FALSE(app.Shows("LoadingScreen"));
  // The menu does not wait long for the analytics service.
  EXPECT_LE(app.clock.Now() - start, 2s);
}

TEST(LoaderScene, TheGameStandsStillWhileTheSocialNetworkCoversIt) {
  TestApp app{{.level = 3}};
  ASSERT_TRUE(app.WaitForMenu());
  GameLoaderController::OnHideEngine(false);
  EXPECT_EQ(engine::Time::Scale(), 0);
  GameLoaderController::OnHideEngine(true);
  EXPECT_EQ(engine::Time::Scale(), 1);
}

}  // namespace
