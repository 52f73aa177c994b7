// Where a level's content comes from, and what becomes of content that is missing or spoilt.
#include <gtest/gtest.h>

#include "base/files.h"
#include "engine/graphics/bitmap.h"
#include "engine/storage/settings.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;
using support::TestContent;

// Follows a level's content from the game's own data, the content hosts or the device cache into
// play, and checks what happens when it is missing or spoilt. Tests switch the network off, damage
// cached files or serve a TestContent folder of their own, then read the source from the log and
// the result from the files in dataDir. File numbers count from 1 and the level option from 0, so
// level 4 uses the files of number 5. A level counts as cached only when both pictures and the
// data file exist.
bool Cached(const TestApp& app, int number) {
  for (const auto* name : {"img5_{0}_0.jpg", "img5_{0}_1.jpg", "json5_{0}_data.json"}) {
    if (!base::FileExists(app.dataDir / fmt::format(fmt::runtime(name), number))) return false;
  }
  return true;
}

TEST(LevelContent, WithoutANetworkBuiltInAndCachedLevelsPlay) {
  {
    // A new player starts at the first level, which comes with the game: it plays offline and is
    // not copied to the cache. The block ends this app before the next one is made.
    TestApp fresh{{.online = false}};
    fresh.Player().StartLevel();
    EXPECT_TRUE(fresh.log.Has("Загрузка уровня 1 из данных игры"));
    EXPECT_FALSE(Cached(fresh, 1));
  }
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  EXPECT_TRUE(app.log.Has("Загрузка уровня 5 из СДН"));
  // The next two levels are fetched ahead. The network may go only once they are complete, or the
  // offline run below would have nothing to play.
  ASSERT_TRUE(app.RunUntil([&] { return Cached(app, 6) && Cached(app, 7); }));

  app.SetOnline(false);
  app.Restart();
  // Cleared so that the lines found below belong to the offline run.
  app.log.Clear();
  app.Player().StartLevel().Win().Next();
  EXPECT_TRUE(app.log.Has("Загрузка уровня 5 из кеша"));
  EXPECT_TRUE(app.log.Has("Загрузка уровня 6 из кеша"));
  EXPECT_FALSE(Cached(app, 5)) << "A won level leaves the cache";
}

TEST(LevelContent, ALevelThatCannotBeHadWaitsBehindTheDisconnectPopup) {
  TestApp app{{.level = 4, .online = false}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Menu/Start");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("DisconnectPopup"); }, 60s));
  EXPECT_TRUE(app.Shows("Shutter"));

  // One attempt every two seconds, not one for every failure there has been.
  app.log.Clear();
  app.Advance(60s);
  // Sixty seconds at one attempt every two seconds make 30; the bounds leave some room for timing.
  // A retry started by each past failure would soon go far beyond them.
  EXPECT_LE(app.log.Count("RunLoad 5"), 32);
  EXPECT_GE(app.log.Count("RunLoad 5"), 25);

  // Once the player has seen it, the shutter says enough.
  app.Tap("DisconnectPopup/Ok");
  // Attempts go on failing during these ten seconds, yet the dismissed popup must not come back.
  app.Advance(10s);
  EXPECT_FALSE(app.Shows("DisconnectPopup"));
  app.SetOnline(true);
  // Nothing is tapped after the network returns: the waiting load has to pick it up by itself.
  app.Player().WaitForLevel();
  EXPECT_FALSE(app.Shows("DisconnectPopup"));
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 4);
}

TEST(LevelContent, TheDisconnectPopupGoesWhenTheContentArrives) {
  TestApp app{{.level = 4, .online = false}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Menu/Start");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("DisconnectPopup"); }, 60s));
  app.SetOnline(true);
  app.Player().WaitForLevel();
  EXPECT_FALSE(app.Shows("DisconnectPopup"));
  // However many attempts failed, the level is started once.
  EXPECT_EQ(app.log.Count("DoStartLevel"), 1);
}

TEST(LevelContent, SpoiltCacheFilesAreDownloadedAgain) {
  TestApp app{{.level = 4}};
  ASSERT_TRUE(app.RunUntil([&] { return Cached(app, 5) && Cached(app, 6); }));
  // The app is closed first, so the files change between two runs and not under a running one.
  app.Quit();
  // Two kinds of damage in two levels: a picture that isn't one, and a data file that is there but
  // empty.
  base::WriteFile(app.dataDir / "img5_5_1.jpg", "not a picture");
  base::WriteFile(app.dataDir / "json5_6_data.json", "");

  app.log.Clear();
  app.Restart();
  app.Player().StartLevel().Win().Next();
  // Each loader of the two levels finds its copy spoilt.
  EXPECT_GE(app.log.Count("Level data has been corrupted"), 2);
  // Level 6 had only its data file spoilt; its picture must still match the served one byte for
  // byte.
  EXPECT_EQ(base::ReadBytes(app.dataDir / "img5_6_0.jpg"),
            base::ReadBytes(TestApp::ContentFolder() / "trux/5-9b/6_0.jpg"));
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 5);
}

// Two forced downloads would not mend it; the hosts are given up on as for a failed transfer.
TEST(LevelContent, ContentThatStaysSpoiltCountsAsAFailedTransfer) {
  const TestContent content(8);
  // This is well-formed JSON, so it is the check of the level data that has to refuse it.
  content.Write("5_data.json", R"([{"x": 1, "y": 1, "width": 5, "height": 5, "path": [1, 1]}])");
  TestApp app{{.level = 4, .content = content.Path()}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Menu/Start");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("DisconnectPopup"); }, 60s));
  EXPECT_TRUE(app.log.Has("CDN fallback link activated"));
  app.log.Clear();
  app.Advance(20s);
  // The limit keeps spoilt content to the pace of failed transfers and rules out a tight loop of
  // downloads.
  EXPECT_LE(app.log.Count("Level data has been corrupted"), 12);

  // Mended on the host while the app runs, so the next attempt succeeds without a restart or a
  // tap.
  content.Write("5_data.json",
                base::ReadText(TestApp::ContentFolder() / "trux/5-9b/5_data.json").value());
  app.Player().WaitForLevel().Win();
}

engine::Bitmap Plain(int width, int height) {
  engine::Bitmap bitmap(width, height);
  for (auto& pixel : bitmap.pixels) pixel = 0xFFC87828;
  return bitmap;
}

// Claims a size that no decoder should take on.
base::Bytes Huge(base::Bytes jpeg) {
  // Looks for the JPEG frame header, FF C0 or FF C2. Two marker bytes, two of length and one of
  // precision come first, so height and width fill offsets 5 to 8; all FF claims 65535 by 65535.
  // The loop's bound keeps these offsets inside the data.
  for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      for (std::size_t k = 5; k < 9; ++k) jpeg[i + k] = 0xFF;
      return jpeg;
    }
  }
  // Without this, an unchanged picture would be returned and the test would not try what it is
  // meant to.
  throw std::runtime_error("No frame header");
}

TEST(LevelContent, PicturesOfAnotherSizePlay) {
  const TestContent content(8);
  // The two pictures differ in size and in shape, yet touches must still hit the zones on both.
  base::WriteFile(content.File("5_0.jpg"), engine::EncodeJpeg(Plain(1600, 1000)));
  base::WriteFile(content.File("5_1.jpg"), engine::EncodeJpeg(Plain(90, 40)));
  TestApp app{{.level = 4, .content = content.Path()}};
  app.Player().StartLevel().Find(2, 1).Find(1, 2).Win();
}

TEST(LevelContent, AnAbsurdlyLargePictureIsAFailedTransfer) {
  const TestContent content(8);
  base::WriteFile(content.File("5_0.jpg"), Huge(engine::EncodeJpeg(Plain(16, 16))));
  TestApp app{{.level = 4, .content = content.Path()}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Menu/Start");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("DisconnectPopup"); }, 60s));
  // The refused picture must not reach the cache, where a later run would find it.
  EXPECT_FALSE(base::FileExists(app.dataDir / "img5_5_0.jpg"));
}

TEST(LevelContent, AWildLevelCountIsIgnored) {
  // Too large, negative, zero, not a number and beyond the range of an int. Each is put into the
  // JSON as it stands, so "many" keeps its quotes and is a string there.
  for (const char* count : {"2000000000", "-4", "0", "\"many\"", "1e40"}) {
    const TestContent content(8);
    content.Write("images.json", fmt::format(R"({{"count": {0}}})", count));
    TestApp app{{.level = 4, .content = content.Path()}};
    app.Player().StartLevel().Win().Next();
    EXPECT_EQ(LevelLoader::Instance().levelCount(), 100) << count;
    // The default is 100 too, so this holds whether nothing was stored or 100 was.
    EXPECT_EQ(engine::Settings::GetInt(Keys::kLevelCount, 100), 100) << count;
  }
}

TEST(LevelContent, ANegativeLevelIsTheFirst) {
  TestApp app{{.level = 3}};
  ASSERT_TRUE(app.WaitForMenu());
  engine::Settings::SetInt(Keys::kCurrentLevel, -5);
  // The smallest int is the hardest case, since subtracting one from it or negating it overflows.
  engine::Settings::SetInt(Keys::kTrueCurrentLevel, std::numeric_limits<int>::min());
  engine::Settings::Save();
  app.Restart();
  app.Player().StartLevel();
  EXPECT_EQ(LevelLoader::Instance().VisualLevel(), 0);
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 3);
}

}  // namespace
