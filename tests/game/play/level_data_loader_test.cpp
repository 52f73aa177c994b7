// One level's content loader on its own, with the game around it.
#include "game/play/level_data_loader.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "engine/storage/settings.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "game/play/level_files.h"
#include "game/play/level_loader.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;
using support::TestContent;

// Runs single loaders inside a started TestApp and checks which level numbers or failures they
// report, what they log and what they leave in the data folder. Load subscribes to both result
// events, starts the loader and hands back an Outcome that is still empty or half filled. The
// handlers go on filling it while app.Advance runs the game, so a test has to advance before it
// reads the results. Line turns the order of two log entries into numbers that can be compared.
struct Outcome {
  std::vector<int> loaded;
  std::vector<LevelDataLoader::LoadFailData> failed;
};

// The handlers hold the Outcome by shared_ptr, so a result that arrives after this function has
// returned still has somewhere to go.
std::shared_ptr<Outcome> Load(int number) {
  auto outcome = std::make_shared<Outcome>();
  const auto loader = std::make_shared<LevelDataLoader>(LevelLoader::Instance(), number);
  // Both handlers are attached before StartLoad, so a result reported during that call would be
  // recorded too.
  loader->OnLoadColmlete +=
      [outcome](const LevelData& data) { outcome->loaded.push_back(data.levelInd); };
  loader->OnLoadFailed +=
      [outcome](const LevelDataLoader::LoadFailData& data) { outcome->failed.push_back(data); };
  loader->StartLoad();
  return outcome;
}

// Text that was never logged gives the number of lines, which is greater than the position of any
// line that was found.
std::size_t Line(const TestApp& app, std::string_view text) {
  const auto lines = app.log.Lines();
  const auto found = std::ranges::find_if(
      lines, [text](const std::string& line) { return line.find(text) != std::string::npos; });
  return static_cast<std::size_t>(found - lines.begin());
}

TEST(LevelDataLoader, ALevelPastTheSavedCountWaitsForTheHostsCount) {
  TestApp app{{.level = 2}};
  ASSERT_TRUE(app.WaitForMenu());
  // With 100 saved, level 100 still counts as within the content and 101 is the first one past it,
  // while the host's own count is 120.
  engine::Settings::SetInt(Keys::kLevelCount, 100);
  app.log.Clear();
  // Level 101 is asked for first and yet runs last: the wait depends on the number, not on the
  // order of the calls.
  const auto beyond = Load(101);
  const auto within = Load(100);
  app.Advance(3s);
  EXPECT_EQ(beyond->loaded, std::vector{101});
  EXPECT_EQ(within->loaded, std::vector{100});
  EXPECT_LT(Line(app, "RunLoad 100"), Line(app, "Всего 120 уровней"));
  EXPECT_GT(Line(app, "RunLoad 101"), Line(app, "Всего 120 уровней"));
}

TEST(LevelDataLoader, WithoutTheHostsCountTheLoadStartsAnyway) {
  TestApp app{{.level = 2}};
  ASSERT_TRUE(app.WaitForMenu());
  engine::Settings::SetInt(Keys::kLevelCount, 100);
  // The connection goes after the menu has appeared, so the count for level 101 cannot come. The
  // load must still run, and end in one reported failure instead of waiting for good.
  app.SetOnline(false);
  const auto outcome = Load(101);
  app.Advance(3s);
  EXPECT_TRUE(app.log.Has("RunLoad 101"));
  EXPECT_EQ(outcome->failed.size(), 1u);
}

TEST(LevelDataLoader, OneLoaderFailsOnceHoweverManyOfItsFilesFail) {
  const TestContent content(8);
  // A picture and the zones of the same level are both missing, so one loader meets two failures.
  base::RemoveFile(content.File("6_0.jpg"));
  base::RemoveFile(content.File("6_data.json"));
  TestApp app{{.level = 1, .content = content.Path()}};
  ASSERT_TRUE(app.WaitForMenu());
  // Sets a known starting point, whatever start-up left in the counter. The first loader then
  // raises it from 1 to 2, not to 3, because its two missing files count as one failure.
  LevelDataLoader::SetLoadFailCount(1);
  const auto first = Load(6);
  app.Advance(3s);
  ASSERT_EQ(first->failed.size(), 1u);
  EXPECT_EQ(first->failed[0].levelInd, 6);
  EXPECT_EQ(first->failed[0].url, TestLogic::GetBaseImageUrl(0));
  EXPECT_EQ(LevelDataLoader::LoadFailCount(), 2);
  EXPECT_FALSE(app.log.Has("CDN fallback link activated"));

  // This load still begins on host 0, and its failure is what switches to the fallback. The third
  // load therefore reports host 1, and the switch is not logged again.
  const auto second = Load(6);
  app.Advance(3s);
  EXPECT_EQ(second->failed.at(0).url, TestLogic::GetBaseImageUrl(0));
  EXPECT_EQ(app.log.Count("CDN fallback link activated"), 1);

  const auto third = Load(6);
  app.Advance(3s);
  EXPECT_EQ(third->failed.at(0).url, TestLogic::GetBaseImageUrl(1));
  EXPECT_EQ(app.log.Count("CDN fallback link activated"), 1);
}

TEST(LevelDataLoader, ACompleteCacheIsReadAndAnIncompleteOneIsReplaced) {
  TestApp app{{.level = 4}};
  // Start-up fills the cache by itself; the test waits until files of levels 6 and 7 are on the
  // device before it damages level 7.
  ASSERT_TRUE(app.RunUntil([&] {
    return base::FileExists(app.dataDir / "json5_7_data.json") &&
           base::FileExists(app.dataDir / "img5_6_1.jpg");
  }));
  base::RemoveFile(app.dataDir / "img5_7_1.jpg");
  // One picture is missing and the other is present but wrong. Comparing it with the host's file
  // later shows that an incomplete cache is replaced as a whole, not just filled up where a file
  // is absent.
  base::WriteFile(app.dataDir / "img5_7_0.jpg", "stale");
  app.log.Clear();
  const auto cached = Load(6);
  const auto partial = Load(7);
  app.Advance(3s);
  EXPECT_EQ(cached->loaded, std::vector{6});
  EXPECT_EQ(partial->loaded, std::vector{7});
  EXPECT_TRUE(app.log.Has("Загрузка уровня 6 из кеша"));
  EXPECT_TRUE(app.log.Has("Загрузка уровня 7 из СДН"));
  EXPECT_EQ(base::ReadBytes(app.dataDir / "img5_7_0.jpg"),
            base::ReadBytes(TestApp::ContentFolder() / "trux/5-9b/7_0.jpg"));
  EXPECT_TRUE(base::FileExists(app.dataDir / "img5_7_1.jpg"));
}

TEST(LevelDataLoader, WhatAnotherLoaderCachedMeanwhileIsNotFetchedAgain) {
  TestApp app{{.level = 1}};
  ASSERT_TRUE(app.WaitForMenu());
  app.log.Clear();
  const auto loader = std::make_shared<LevelDataLoader>(LevelLoader::Instance(), 9);
  // The handler runs once the loader has chosen the network, and writes both pictures and the
  // zones into the cache, as another loader might. The loader has to look at the cache again after
  // this event to notice them.
  loader->OnWebLoading += [](int number) {
    const LevelFiles cache = LevelFiles::Cached(number);
    const base::Path content = TestApp::LevelFolder(TestApp::ContentFolder());
    for (int slot = 0; slot < 2; ++slot) {
      base::WriteFile(cache.Picture(slot),
                      *base::ReadBytes(content / fmt::format("{}_{}.jpg", number, slot)));
    }
    base::WriteFile(cache.Zones(), *base::ReadText(content / fmt::format("{}_data.json", number)));
  };
  loader->StartLoad();
  app.Advance(3s);
  EXPECT_TRUE(app.log.Has("Загрузка уровня 9 из СДН"));
  // Content files are named by level number and underscore, so a request for a file of level 9
  // would have left this text in the log.
  EXPECT_FALSE(app.log.Has("/9_"));
}

TEST(LevelDataLoader, AnUnreadableCacheFileIsLoggedWithItsCauseAndFetchedAgain) {
  TestApp app{{.level = 4}};
  ASSERT_TRUE(app.RunUntil([] { return LevelFiles::Cached(6).AllPresent(); }));
  // One byte over the limit: 1048577 against 1048576. The file exists, so the cache counts as
  // complete and the load begins there; the read then fails, and the level must still arrive.
  base::WriteFile(app.dataDir / "json5_6_data.json", std::string((1 << 20) + 1, ' '));
  app.log.Clear();
  const auto outcome = Load(6);
  app.Advance(3s);
  EXPECT_TRUE(app.log.Has("Загрузка уровня 6 из кеша"));
  EXPECT_TRUE(
      app.log.Has("json5_6_data.json cannot be read: It is larger than the read limit of "
                  "1048576 bytes",
                  base::LogKind::Error));
  EXPECT_EQ(outcome->loaded, std::vector{6});
}

}  // namespace
