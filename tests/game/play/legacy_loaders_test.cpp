// The loaders of content in its older layout, which no flow of the game uses.
#include "game/play/legacy_loaders.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "game/play/level_loader.h"
#include "sdk/deployment.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;
using support::TestContent;

// Runs ImageLoader and JsonLoader against content in the older "wuj" layout and checks their
// events, the log and the files they leave in app.dataDir. The fixture copies levels from the
// current layout into the served folder, and Cache puts them straight on the device under the
// names the loaders look for. File numbers count from 1 and the index given to StartLoad from 0,
// so level 5 goes with index 4.
const base::Path kLevels = TestApp::ContentFolder() / "trux/5-9b";

struct LegacyLoaders : testing::Test {
  LegacyLoaders() {
    // Only these two levels are copied to the older layout. Level 5 has to come from the cache,
    // and level 9 can't be had there.
    for (int level : {6, 7}) {
      for (const char* part : {"_0.jpg", "_1.jpg", "_data.json"}) {
        const std::string name = fmt::format("{0}{1}", level, part);
        base::WriteFile(content.Path() / "wuj/5" / name, base::ReadBytes(kLevels / name).value());
      }
    }
    // An ASSERT can't stand in a constructor, since it returns from the function.
    EXPECT_TRUE(app.WaitForMenu());
  }

  void Cache(int number) const {
    for (const char* part : {"_0.jpg", "_1.jpg"}) {
      base::WriteFile(app.dataDir / fmt::format("img5_{0}{1}", number, part),
                      base::ReadBytes(kLevels / fmt::format("{0}{1}", number, part)).value());
    }
    base::WriteFile(app.dataDir / fmt::format("json5_{0}_data.json", number),
                    base::ReadBytes(kLevels / fmt::format("{0}_data.json", number)).value());
  }
  bool Cached(int number) const {
    return base::FileExists(app.dataDir / fmt::format("json5_{0}_data.json", number));
  }

  std::vector<int> Load(int levelInd, int index) {
    auto loader = std::make_shared<ImageLoader>(LevelLoader::Instance(), levelInd);
    std::vector<int> loaded;
    loader->OnLoadColmlete += [&loaded](const LevelData& data) {
      loaded.push_back(data.levelInd);
      EXPECT_TRUE(data.IsCorrect());
    };
    loader->StartLoad(index);
    // The caller's reference is dropped while the load is under way, so the load itself must keep
    // the loader alive until its event is raised.
    loader.reset();
    app.Advance(2s);
    return loaded;
  }

  // Made before the app, which takes its path, and destroyed after it.
  const TestContent content{1};
  TestApp app{{.level = 2, .content = content.Path()}};
};

TEST_F(LegacyLoaders, ClearsTheLevelsWellBeforeItsOwnAndReadsTheCache) {
  for (int number = 1; number <= 5; ++number) Cache(number);
  EXPECT_EQ(Load(5, 4), std::vector{5});
  // Loading level 5 clears levels 1 to 3 and spares 4, the one just before it.
  EXPECT_FALSE(Cached(1) || Cached(2) || Cached(3));
  EXPECT_TRUE(Cached(4) && Cached(5));
  EXPECT_TRUE(app.log.Has("Уровень 4Удалён с устройства"));
}

TEST_F(LegacyLoaders, DownloadsALevelThatIsNotCached) {
  EXPECT_EQ(Load(6, 5), std::vector{6});
  EXPECT_TRUE(Cached(6));
  EXPECT_TRUE(base::FileExists(app.dataDir / "img5_6_1.jpg"));
  EXPECT_TRUE(app.log.Has("img5_6_0.jpgзагружено на устройство"));
}

TEST_F(LegacyLoaders, LeavesAPartlyCachedLevelAlone) {
  // One picture without the rest is neither read as a cached level nor completed by a download,
  // although the host has all of level 7.
  base::WriteFile(app.dataDir / "img5_7_0.jpg", "part");
  EXPECT_TRUE(Load(7, 6).empty());
  EXPECT_FALSE(Cached(7));
  EXPECT_FALSE(app.log.Has("7_1.jpg"));
}

TEST_F(LegacyLoaders, AFailedPictureIsReported) {
  auto loader = std::make_shared<ImageLoader>(LevelLoader::Instance(), 9);
  std::vector<std::string> errors;
  loader->OnLoadFailed += [&errors](const std::string& error) { errors.push_back(error); };
  loader->StartLoad(8);
  app.Advance(2s);
  // One error for each of the two pictures.
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(LegacyLoaders, ATextLoaderRaisesOnlyWhatItGot) {
  std::vector<std::string> texts;
  // The first address is served by the test's content host; the second is expected to fail and
  // must raise no event.
  for (const std::string& url : {sdk::Deployment::Current().contentHosts[1] + "/wuj/version.json",
                                 std::string("https://127.0.0.1:1/none.json")}) {
    auto loader = std::make_shared<JsonLoader>(LevelLoader::Instance(), url);
    loader->OnLoadColmlete += [&texts](const std::string& text) { texts.push_back(text); };
    loader->LoadJson();
  }
  // The loaders' local pointers are gone by now, and the loads finish here, while texts is still
  // alive.
  app.Advance(2s);
  EXPECT_EQ(texts, std::vector<std::string>{"{\"version\": 1}\n"});
}

}  // namespace
