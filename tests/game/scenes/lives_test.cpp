// Three lives, the hearts that show them, and the three ways out of the lose popup.
#include <gtest/gtest.h>

#include "base/convert.h"
#include "game/play/level_loader.h"
#include "game/play/session/health_system.h"
#include "tests/support/game/test_app.h"
#include "tests/support/sdk/test_services.h"

namespace {

using support::TestApp;

// Gives the result of each reported finish in the order of the events. Tests compare the whole
// list, so a second report of the same level fails them as well as a wrong one.
std::vector<std::string> FinishResults() {
  std::vector<std::string> results;
  for (const base::Map& finish : support::Events("product_analytics", "Level finish")) {
    results.push_back(base::ToText(finish["result"]));
  }
  return results;
}

// Counts the hearts whose "Broken" child is switched on. Every child of the row must have such a
// child, as the lookup is dereferenced directly.
int HeartsBroken(TestApp& app) {
  const engine::Object& hearts = base::Require(app.Visible("Header/Hearts"), "The hearts");
  return static_cast<int>(std::ranges::count_if(hearts.Children(), [](const auto& heart) {
    return heart->FindChild("Broken")->ActiveSelf();
  }));
}

TEST(Lives, EachMissBreaksAHeartAndTheThirdOpensTheLosePopupOnce) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  for (int miss = 1; miss <= 3; ++miss) {
    app.Player().Miss();
    EXPECT_EQ(HeartsBroken(app), miss);
    EXPECT_TRUE(app.Shows("Miss"));
  }
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("LosePopup"); }, 5s));
  // The count covers the whole run, so it also shows that no other window was reported before this
  // one.
  EXPECT_EQ(support::Events("product_analytics", "Window shown").size(), 1U);
  // A fourth miss with the popup already open, then a second in which another popup would have
  // time to report itself.
  app.Player().Miss();
  app.Advance(1s);
  EXPECT_EQ(support::Events("product_analytics", "Window shown").size(), 1U);
}

TEST(Lives, TryingAgainReplaysTheSameLevelWithEveryZoneOpenAndThreeLives) {
  TestApp app{{.level = 4}};
  // Two finds and all three lives are used up first, so five open zones and three lives afterwards
  // can only come from a reset.
  app.Player().StartLevel().Find(2).Miss(3);
  app.Tap("LosePopup/TryAgain");
  app.Player().WaitForLevel();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 4);
  EXPECT_EQ(app.Player().ZonesLeft(), 5);
  EXPECT_EQ(HealthSystem::Instance()->CurrentHealth(), 3);
  EXPECT_EQ(HeartsBroken(app), 0);
  EXPECT_EQ(FinishResults(), std::vector<std::string>{"LOSS"});
  // Winning the replay shows that the level can really be played to its end after a loss.
  app.Player().Win();
}

TEST(Lives, TheMenuChoiceReportsALossAndTheNextLevelBeginsWithThreeLives) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel().Miss(3);
  app.Tap("LosePopup/Menu");
  ASSERT_TRUE(app.WaitForMenu());
  EXPECT_EQ(FinishResults(), std::vector<std::string>{"LOSS"});
  // The lives are read only after another level has begun; what they are in the menu is left open.
  app.Player().StartLevel();
  EXPECT_EQ(HealthSystem::Instance()->CurrentHealth(), 3);
}

TEST(Lives, TheNextChoiceGoesOnWithoutAReport) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel().Miss(3);
  app.Tap("LosePopup/Next");
  app.Player().WaitForLevel();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 5);
  // Unlike the other two choices, this one must leave the list empty: not even a loss is reported.
  EXPECT_TRUE(FinishResults().empty());
  EXPECT_EQ(HeartsBroken(app), 0);
}

// In the moment between the last find and the win's lock, a stray tap must not lose a won level.
TEST(Lives, AMissJustAfterTheLastFindCostsNothing) {
  TestApp app{{.level = 4}};
  // Two misses leave one life of three, so a single further miss that counted would lose the
  // level.
  app.Player().StartLevel().Miss(2);
  app.Player().Find(app.Player().ZonesLeft());
  // No time is advanced here between the last find and this tap, which keeps it ahead of the win.
  app.Player().Miss();
  EXPECT_EQ(HealthSystem::Instance()->CurrentHealth(), 1);
  app.Player().Win();
  EXPECT_FALSE(app.Shows("LosePopup"));
  EXPECT_EQ(FinishResults(), std::vector<std::string>{"WIN"});
}

// Leaving with three of five found and lives left is a break, not a loss.
TEST(Lives, LeavingThroughTheMenuIsABreak) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel().Find(3).Miss();
  app.Player().OpenList();
  const auto finishes = support::Events("product_analytics", "Level finish");
  ASSERT_EQ(finishes.size(), 1U);
  EXPECT_EQ(base::ToText(finishes[0]["result"]), "BREAK");
  // Progress is a whole percentage of the zones found: 3 of 5 gives 60.
  EXPECT_EQ(base::ToText(finishes[0]["progress"]), "60");
  EXPECT_EQ(base::ToText(finishes[0]["misclicks"]), "1");
}

}  // namespace
