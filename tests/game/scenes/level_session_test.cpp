// A level as a player plays it: finds, the counter, hints and medals.
#include <array>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/convert.h"
#include "engine/graphics/animator.h"
#include "engine/graphics/particles.h"
#include "engine/storage/settings.h"
#include "engine/ui/popup.h"
#include "game/play/level_data.h"
#include "game/play/level_loader.h"
#include "game/play/session/health_system.h"
#include "game/play/session/level_controller.h"
#include "game/play/session/mark.h"
#include "game/play/win_popup.h"
#include "tests/support/game/test_app.h"
#include "tests/support/sdk/test_services.h"

namespace {

using support::TestApp;
using support::TestContent;

int ActiveChildren(const engine::Object& parent) {
  return static_cast<int>(std::ranges::count_if(
      parent.Children(), [](const auto& child) { return child->ActiveSelf(); }));
}

int TicksShown(TestApp& app) {
  const engine::Object& counter = base::Require(app.Visible("Finds/Counter"), "The counter");
  return static_cast<int>(std::ranges::count_if(counter.Children(), [](const auto& slot) {
    return slot->ActiveSelf() && slot->Children().at(0)->ActiveSelf();
  }));
}

// A level of `zones` squares in rows, written as the content host serves it.
std::string ManyZones(int zones) {
  std::string file = "[";
  for (int i = 0; i < zones; ++i) {
    const int x = 20 + (i % 6) * 128;
    const int y = 30 + (i / 6) * 110;
    file += fmt::format(
        R"({0}{{"x":{1},"y":{2},"width":90,"height":90,"path":[{1},{2},{3},{2},{3},{4},{1},{4}]}})",
        i > 0 ? "," : "", x, y, x + 90, y + 90);
  }
  return file + "]";
}

TEST(LevelSession, EachFindLightsTheNextSlotOfTheCounter) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  EXPECT_EQ(TicksShown(app), 0);
  app.Player().Find(2, 2);
  EXPECT_EQ(TicksShown(app), 2);
  EXPECT_EQ(LevelController::Instance().FoundDiffCount(), 2);
  // Each find is outlined on both pictures, whichever was tapped.
  const auto marks = Scene::Root().FindAllInChildren<Mark>();
  EXPECT_EQ(std::ranges::count_if(marks, [](const auto& mark) { return mark->IsClicked(); }), 4);
}

// A popup takes every tap, also one that leaves the level running: the pictures are not touched.
TEST(LevelSession, APopupKeepsTapsOffThePictures) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  engine::Popup::Show("TipPopup");
  app.Advance(1s);
  ASSERT_TRUE(LevelController::Instance().InLevel());
  const engine::Rect picture = app.Visible("Picture1")->WorldRect();
  for (const Shape& zone : LevelLoader::Instance().GetLevelData()->shapes) {
    const float top = 500.0F - static_cast<float>(zone.y) - static_cast<float>(zone.height) / 2;
    const float left = static_cast<float>(zone.x) + static_cast<float>(zone.width) / 2;
    app.TapAt(picture.min + engine::Vec2{left / 800, top / 500} * (picture.max - picture.min));
    app.Frame();
  }
  app.TapAt(picture.Center());
  app.Frame();
  EXPECT_EQ(app.Player().ZonesLeft(), 5);
  EXPECT_EQ(HealthSystem::Instance()->CurrentHealth(), HealthSystem::MaxHealth);
  EXPECT_FALSE(app.Shows("LosePopup"));
}

// The counter and the all-found row grow to fit a level of any size.
TEST(LevelSession, ALevelOfTwelveZonesHasASlotForEach) {
  const TestContent content(5);
  content.Write("5_data.json", ManyZones(12));
  TestApp app{{.level = 4, .content = content.Path()}};
  app.Player().StartLevel();
  ASSERT_EQ(app.Player().ZonesLeft(), 12);
  const engine::Object& counter = *app.Visible("Finds/Counter");
  EXPECT_EQ(ActiveChildren(counter), 12);

  app.Player().Find(11);
  EXPECT_EQ(TicksShown(app), 11);
  app.Player().Find();
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("Finds/AllFound"); }, 5s));
  EXPECT_EQ(ActiveChildren(*app.Visible("Finds/AllFound")), 12);
  app.Player().Win();
}

// The next level of five zones takes the usual counter, and leaves none of the twelve slots.
TEST(LevelSession, AfterALongLevelTheUsualCounterComesBack) {
  const TestContent content(6);
  content.Write("5_data.json", ManyZones(7));
  TestApp app{{.level = 4, .content = content.Path()}};
  app.Player().StartLevel();
  ASSERT_EQ(app.Player().ZonesLeft(), 7);
  EXPECT_EQ(ActiveChildren(*app.Visible("Finds/Counter")), 7);
  app.Player().Find(3).Win().Next();
  ASSERT_EQ(app.Player().ZonesLeft(), 5);
  EXPECT_EQ(ActiveChildren(*app.Visible("Finds/Counter")), 5);
  EXPECT_EQ(TicksShown(app), 0);
}

struct MedalCase {
  const char* play;
  bool misses;
  bool hints;
  bool lifeMedal;
  bool hintMedal;
};

class Medals : public testing::TestWithParam<MedalCase> {};

TEST_P(Medals, TheWinPopupShowsWhatTheLevelEarned) {
  const MedalCase& play = GetParam();
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  if (play.misses) app.Player().Miss();
  if (play.hints) {
    app.Tap("Hint");
    app.Advance(2s);
  }
  app.Player().Win();
  const WinPopup& popup = base::Require(app.Visible("WinPopup"), "The win popup").Get<WinPopup>();
  EXPECT_EQ(popup.lifeMedal->ActiveSelf(), play.lifeMedal);
  EXPECT_EQ(popup.hintMedal->ActiveSelf(), play.hintMedal);
  EXPECT_NE(app.TextOf("WinPopup/Level").find('5'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(LevelSession, Medals,
                         testing::Values(MedalCase{"clean", false, false, true, true},
                                         MedalCase{"miss", true, false, false, true},
                                         MedalCase{"hint", false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.play); });

// While a hint is on its way only the hinted zone counts, and a tap elsewhere costs no life.
TEST(LevelSession, AHintLeadsToOneZoneAndForgivesMisses) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  app.Tap("Hint");
  app.Advance(2s);
  const Level& level = *LevelLoader::Instance().GetLevelData();
  ASSERT_TRUE(level.shapes.at(0).hinted);
  app.Player().Miss(3);
  EXPECT_FALSE(app.Shows("LosePopup"));
  EXPECT_EQ(HealthSystem::Instance()->CurrentHealth(), HealthSystem::MaxHealth);

  app.Player().Find();
  EXPECT_TRUE(level.shapes.at(0).hasFinded);
  const auto& record = LevelController::Instance().LevelProcess().levelProcessInfo.at(0);
  EXPECT_EQ(record.zoneInd, 0);
  EXPECT_EQ(record.zoneHint, 2);
}

std::vector<const engine::Object*> Sparks(const char* name) {
  std::vector<const engine::Object*> named;
  for (const auto& sparks : Scene::Root().FindAllInChildren<engine::ParticleSystem>(true)) {
    if (sparks->Owner().Name() == name) named.push_back(&sparks->Owner());
  }
  return named;
}

// On each picture a spark flies from the hint button to the zone's leftmost point, where a second
// one waits for it; both are gone soon after the mark's run round the outline has begun.
TEST(LevelSession, AHintFliesToWhereTheOutlineRunBegins) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  app.Tap("Hint");
  app.Frame();
  const Shape& zone = LevelLoader::Instance().GetLevelData()->shapes.at(0);
  const PointModel leftmost = *std::ranges::min_element(zone.points, {}, &PointModel::x);
  const auto targets = Sparks("HintTarget");
  ASSERT_EQ(targets.size(), 2U);
  for (int picture = 0; picture < 2; ++picture) {
    const engine::Rect rect = app.Visible(picture == 0 ? "Picture1" : "Picture2")->WorldRect();
    const engine::Vec2 expected = rect.min + engine::Vec2{static_cast<float>(leftmost.x) / 800,
                                                          static_cast<float>(leftmost.y) / 500} *
                                                 (rect.max - rect.min);
    EXPECT_NEAR(targets[picture]->WorldPosition().x, expected.x, 3) << picture;
    EXPECT_NEAR(targets[picture]->WorldPosition().y, expected.y, 3) << picture;
  }

  app.Advance(1s);
  const auto flyers = Sparks("HintFlight");
  ASSERT_EQ(flyers.size(), 2U);
  for (std::size_t i = 0; i < flyers.size(); ++i) {
    EXPECT_LT(Distance(flyers[i]->WorldPosition(), targets[i]->WorldPosition()), 1) << i;
  }
  app.Advance(2500ms);
  EXPECT_TRUE(Sparks("HintFlight").empty());
  EXPECT_TRUE(Sparks("HintTarget").empty());
}

// The fifteenth level asks for a rating once; later wins of the same run do not ask again.
TEST(LevelSession, TheFifteenthWinAsksForARatingOnce) {
  support::TestApp app{{.level = 14}};
  app.Player().StartLevel();
  app.Player().Find(app.Player().ZonesLeft());
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("RatingPopup"); }, 5s));
  EXPECT_EQ(support::Events("product_analytics", "Rate us").size(), 1U);
  app.Advance(1s);
  app.Tap("RatingPopup/Cancel");
  app.Player().Win().Next().Win();
  EXPECT_EQ(support::Events("product_analytics", "Rate us").size(), 1U);
}

// A skip in the moment before the won level locks its buttons must not finish the level twice.
TEST(LevelSession, ASkipJustAfterTheLastFindLeavesTheWinAlone) {
  support::TestApp app{{.level = 4, .remoteConfig = {{"is_live", "false"}}}};
  app.Player().StartLevel();
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("Skip"); }, 5s));
  app.Player().Find(app.Player().ZonesLeft());
  app.Tap("Skip");
  app.Player().Win();
  const auto finishes = support::Events("product_analytics", "Level finish");
  ASSERT_EQ(finishes.size(), 1U);
  EXPECT_EQ(base::ToText(finishes[0]["result"]), "WIN");
  app.Player().Next();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 5);
}

// Otherwise the skip finishes the level without medals and goes on to the next.
TEST(LevelSession, ASkipGoesOnToTheNextLevel) {
  support::TestApp app{{.level = 4, .remoteConfig = {{"is_live", "false"}}}};
  app.Player().StartLevel().Find();
  app.Tap("Skip");
  app.Player().WaitForLevel();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 5);
  const auto finishes = support::Events("product_analytics", "Level finish");
  ASSERT_EQ(finishes.size(), 1U);
  EXPECT_EQ(base::ToText(finishes[0]["result"]), "SKIP");
}

bool Pulses(TestApp& app) {
  return base::Require(app.Visible("HintControls/Pulse"), "The hint button")
      .Get<engine::Animator>()
      .Enabled();
}

// The hint button is pointed out after a while of play without a find; a pause does not count.
TEST(LevelSession, TheHintButtonPulsesAfterAQuietSpell) {
  TestApp app{
      {.level = 4, .remoteConfig = {{"abTipAttention", "true"}, {"tip_attention_time", "10"}}}};
  app.Player().StartLevel();
  app.Advance(8s);
  app.Player().Find();
  app.Advance(8s);
  EXPECT_FALSE(Pulses(app));
  app.Tap("Header/Pause");
  app.Advance(5s);
  app.Tap("SettingsPopup/Play");
  ASSERT_TRUE(app.RunUntil([] { return LevelController::Instance().InLevel(); }, 2s));
  app.Advance(1s);
  EXPECT_FALSE(Pulses(app));
  app.Advance(1500ms);
  EXPECT_TRUE(Pulses(app));
  EXPECT_TRUE(app.RunUntil([&] { return app.Shows("TipArrow"); }, 2s));

  app.Tap("Hint");
  app.Frame();
  EXPECT_FALSE(Pulses(app));
}

TEST(LevelSession, TheTutorialDecisionIsToldOncePerInstall) {
  const auto told = [] {
    const auto attribution = support::Calls("attribution", "TrackEvent");
    return std::array{
        support::Events("app_analytics", "TutorialDecide").size(),
        support::Events("metrics", "TutorialDecide").size(),
        static_cast<std::size_t>(std::ranges::count_if(attribution, [](const base::Map& call) {
          return call["event"] == base::Value("tutorial_decide");
        }))};
  };
  TestApp app;
  app.Player().StartLevel();
  const auto once = std::array<std::size_t, 3>{1, 1, 1};
  EXPECT_EQ(told(), once);
  EXPECT_EQ(base::ToText(support::Events("app_analytics", "TutorialDecide").at(0)["tutorial"]),
            "True");
  app.Player().OpenList();
  app.Player().StartLevel();
  app.Restart();
  app.Player().StartLevel();
  EXPECT_EQ(told(), once);
}

struct FoundZoneTap {
  const char* name;
  const char* missclick;
  int vibration;
  int livesLost;
  std::size_t pulses;
};

class TappingAFoundZone : public testing::TestWithParam<FoundZoneTap> {};

// A tap on a zone already found is forgiven unless the remote configuration says otherwise; every
// tap on a picture, hit or not, gives a pulse while the vibration switch is on.
TEST_P(TappingAFoundZone, CostsALifeOnlyWhenTheRemoteSaysSo) {
  const FoundZoneTap& tap = GetParam();
  TestApp app{{.level = 4, .remoteConfig = {{"found_zone_missclick", tap.missclick}}}};
  ASSERT_TRUE(app.WaitForMenu());
  engine::Settings::SetInt("vibration", tap.vibration);
  app.Player().StartLevel().Find();
  const Shape& zone = LevelLoader::Instance().GetLevelData()->shapes.at(0);
  ASSERT_TRUE(zone.hasFinded);
  engine::Vec2 centre;
  for (const PointModel& point : zone.points) {
    centre = centre + engine::Vec2{static_cast<float>(point.x), static_cast<float>(point.y)};
  }
  centre = centre / static_cast<float>(zone.points.size());
  const engine::Rect picture = app.Visible("Picture1")->WorldRect();
  app.TapAt(picture.min +
            engine::Vec2{centre.x / 800, centre.y / 500} * (picture.max - picture.min));
  app.Frame();
  EXPECT_EQ(HealthSystem::Instance()->CurrentHealth(), HealthSystem::MaxHealth - tap.livesLost);
  EXPECT_EQ(app.Player().ZonesLeft(), 4);
  EXPECT_EQ(support::CallNames("haptics").size(), tap.pulses);
}

INSTANTIATE_TEST_SUITE_P(LevelSession, TappingAFoundZone,
                         testing::Values(FoundZoneTap{"forgiven", "false", 1, 0, 2},
                                         FoundZoneTap{"counted", "true", 1, 1, 2},
                                         FoundZoneTap{"still", "false", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
