// The first level teaches the game: a marker on the first difference, then the hint.
#include <gtest/gtest.h>

#include "engine/storage/settings.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_data.h"
#include "game/play/level_loader.h"
#include "game/play/session/tutorial_logic.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;

const TutorialLogic& Tutorial() { return base::Require(Scene::Find<TutorialLogic>(), "Tutorial"); }

const Shape& Zone(int index) { return LevelLoader::Instance().GetLevelData()->shapes.at(index); }

TEST(Tutorial, TheMarkerLeadsToAFindAndThenToTheHint) {
  TestApp app;
  app.Player().StartLevel();
  ASSERT_TRUE(app.Shows("TutorialTap"));
  EXPECT_TRUE(Tutorial().InTap());

  app.Tap("TutorialTap/Second");
  EXPECT_TRUE(Zone(0).hasFinded);
  EXPECT_TRUE(app.Shows("Picture2/Find"));
  EXPECT_FALSE(app.Shows("TutorialTap"));
  EXPECT_FALSE(Tutorial().InTap());
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("TutorialHint/UseHint"); }, 2s));
  EXPECT_TRUE(Tutorial().InTutorial());

  app.Tap("TutorialHint/UseHint");
  EXPECT_TRUE(Zone(1).hinted);
  EXPECT_FALSE(app.Shows("TutorialHint"));
  EXPECT_FALSE(Tutorial().InTutorial());
  app.Advance(2s);
  app.Player().Win();
  EXPECT_EQ(engine::Settings::GetInt(Keys::kTutorial), 1);

  app.Restart();
  app.Player().StartLevel();
  EXPECT_FALSE(app.Shows("TutorialTap"));
}

// Leaving at any step takes the step's markers along, and the next try starts the tutorial anew.
class LeavingTheTutorial : public testing::TestWithParam<const char*> {};

TEST_P(LeavingTheTutorial, RemovesItsMarkersAndClearsItsFlags) {
  const std::string step = GetParam();
  TestApp app;
  app.Player().StartLevel();
  if (step == "hint") {
    app.Tap("TutorialTap/First");
    ASSERT_TRUE(app.RunUntil([&] { return app.Shows("TutorialHint/UseHint"); }, 2s));
  }
  app.Player().OpenList();
  EXPECT_FALSE(app.Shows("TutorialTap"));
  EXPECT_FALSE(app.Shows("TutorialHint"));
  EXPECT_FALSE(Tutorial().InTap());
  EXPECT_FALSE(Tutorial().InTutorial());
  EXPECT_FALSE(Tutorial().InZoom());

  app.Player().StartLevel();
  EXPECT_TRUE(app.Shows("TutorialTap"));
  EXPECT_FALSE(app.Shows("TutorialHint"));
}

INSTANTIATE_TEST_SUITE_P(Tutorial, LeavingTheTutorial, testing::Values("tap", "hint"));

TEST(Tutorial, ThePopupFormLeavesTheLevelFreeAtOnce) {
  TestApp app{{.remoteConfig = {{"abNewTutor", "true"}}}};
  app.Player().StartLevel();
  ASSERT_TRUE(app.Shows("TutorialPopup"));
  EXPECT_FALSE(app.Shows("TutorialTap"));
  EXPECT_FALSE(Tutorial().InTutorial());
  app.Tap("TutorialPopup/Ok");
  app.Player().WaitForLevel().Find();
  EXPECT_EQ(app.Player().ZonesLeft(), 4);
}

// Without the hint step the clock runs as soon as the hint button is pointed at.
TEST(Tutorial, WithoutTheHintStepTheLevelGoesOnUnderThePointer) {
  TestApp app{{.remoteConfig = {{"tutorial_usehint", "false"}}}};
  app.Player().StartLevel();
  app.Tap("TutorialTap/First");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("TutorialHint/UseHint"); }, 2s));
  EXPECT_FALSE(Tutorial().InTutorial());
  app.Player().Find();
  EXPECT_EQ(app.Player().ZonesLeft(), 3);

  // Lost and tried again, the level starts the tutorial anew, without the old pointer.
  app.Player().Miss(3);
  app.Tap("LosePopup/TryAgain");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("TutorialTap"); }, 10s));
  EXPECT_FALSE(app.Shows("TutorialHint"));
  EXPECT_TRUE(Tutorial().InTap());
}

}  // namespace
