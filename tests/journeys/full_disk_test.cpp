// The disk fills up while the game writes its settings or downloads a level. The player is told
// that there is no room, and once there is, nothing is lost: not what was written before, not
// what was written meanwhile, and no file is left half written.
#include "tests/support/full_disk.h"

#include <optional>
#include <system_error>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/database.h"
#include "engine/storage/settings.h"
#include "game/foundation/game_state.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_files.h"
#include "game/play/level_loader.h"
#include "tests/journeys/journey.h"

namespace {

using engine::Settings;
using support::SmallDisk;
using support::TestApp;

constexpr std::size_t kDiskSize = 16 << 20;
constexpr char kSettingsFailed[] = "The settings could not be saved";
constexpr char kPictureFailed[] = "[LevelDataLoader] WRITE ERROR: NO DISK SPCE";

std::uintmax_t SizeOf(const base::Path& file) {
  std::error_code missing;
  const auto size = std::filesystem::file_size(file, missing);
  return missing ? 0 : size;
}

testing::AssertionResult Same(const base::Path& file, const base::Path& original) {
  const auto bytes = base::ReadBytes(file);
  if (bytes && bytes == base::ReadBytes(original)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << file.filename() << " has " << (bytes ? fmt::format("{0} bytes", bytes->size()) : "none")
         << " of the " << SizeOf(original) << " of " << original;
}

// Plays `journey` in a process of its own, on a small disk that holds the data folder, with the
// levels before `level` won. Without a disk the test is skipped, and says why.
void OnSmallDisk(const support::TempDir& folder, int level,
                 const std::function<void(TestApp&, SmallDisk&)>& journey) {
  support::RunInChild([&] {
    std::optional<SmallDisk> disk;
    try {
      disk.emplace(folder / "disk", kDiskSize);
    } catch (const std::system_error& error) {
      fmt::print(stderr, "\n*** No small disk here, so a full disk is not tried: {0}\n\n",
                 error.what());
      GTEST_SKIP() << "No small disk can be mounted here: " << error.what();
    }
    TestApp app;
    app.host.dataPath = disk->Folder();
    app.TestEngine::Restart();
    support::WriteProgress(level);
    app.Restart();
    journey(app, *disk);
  });
}

TEST(FullDisk, ASettingsWriteAsksForRoomAndIsKeptOnceThereIs) {
  const support::TempDir folder;
  OnSmallDisk(folder, 4, [](TestApp& app, SmallDisk& disk) {
    const base::Path database = disk.Folder() / "settings.db";
    // Progress made by play, before the disk fills.
    journeys::WinLevel(app);
    app.Player().OpenList();
    // The next levels are in the cache by then, and nothing else is being written.
    app.Advance(10s);
    app.Tap("Menu/Settings");
    // A setting written before the disk fills, and one while it is full.
    app.Tap("SettingsPopup/Sounds");
    disk.Fill();
    const auto logSize = SizeOf(database.string() + "-wal");
    app.Tap("SettingsPopup/Music");
    ASSERT_TRUE(app.RunUntil([&] { return app.Shows("NoSpacePopup/Retry"); }, 5s));
    // The popup is the settings': their save failed, and no other write did.
    EXPECT_TRUE(app.log.Has(kSettingsFailed));
    EXPECT_FALSE(app.log.Has("WRITE ERROR"));
    // The log took what room there was of the commit before the rest found none.
    EXPECT_GT(SizeOf(database.string() + "-wal"), logSize);
    EXPECT_EQ(disk.FreeBytes(), 0U);
    // A retry with no room asks again.
    app.log.Clear();
    app.Tap("NoSpacePopup/Retry");
    EXPECT_TRUE(app.RunUntil([&] { return app.Shows("NoSpacePopup/Retry"); }, 5s));
    EXPECT_TRUE(app.log.Has(kSettingsFailed));

    disk.Empty();
    app.log.Clear();
    app.Tap("NoSpacePopup/Retry");
    EXPECT_TRUE(app.RunUntil([&] { return !app.Shows("NoSpacePopup"); }, 5s));
    EXPECT_FALSE(app.log.Has(kSettingsFailed));
    app.Quit();
    EXPECT_EQ(base::Database(database).Run("PRAGMA integrity_check"),
              std::vector<base::List>{base::List{"ok"}});
    app.Restart();
    ASSERT_TRUE(app.WaitForMenu());
    EXPECT_EQ(Settings::GetInt(Keys::kSounds, 1), 0);
    EXPECT_EQ(Settings::GetInt(Keys::kMusic, 1), 0);
    EXPECT_EQ(LevelLoader::Instance().VisualLevel(), 5);
    ASSERT_NE(GameState::Instance().Find(4), nullptr);
    EXPECT_TRUE(GameState::Instance().Find(4)->IsCompleted());
    EXPECT_TRUE(base::ListFiles(disk.Folder(), "settings.db.damaged").empty());
  });
}

// The levels after the player's are downloaded on a nearly full disk: a picture gets part of its
// bytes in before there is no room. The player is asked for room, and once it is given the
// levels are in the cache, whole, and play with no host.
TEST(FullDisk, ADownloadOnAFullDiskLosesNothing) {
  static constexpr std::size_t kRoom = 64 << 10;
  const support::TempDir folder;
  OnSmallDisk(folder, 4, [](TestApp& app, SmallDisk& disk) {
    const base::Path content = TestApp::ContentFolder() / "trux/5-9b";
    ASSERT_GT(SizeOf(content / "5_0.jpg"), kRoom);
    ASSERT_TRUE(app.WaitForMenu());
    disk.Fill(kRoom);
    app.Tap("Menu/Start");
    ASSERT_TRUE(app.RunUntil([&] { return app.Shows("NoSpacePopup/Retry"); }, 10s));
    // The popup is the download's: its write to the cache failed, and no save of the settings did.
    EXPECT_TRUE(app.log.Has(kPictureFailed));
    EXPECT_FALSE(app.log.Has(kSettingsFailed));
    // The half-written picture is not left behind to take the room for good, nor taken for one
    // that is whole.
    const auto cached = [&](int level) { return LevelFiles{disk.Folder(), level}; };
    EXPECT_TRUE(base::ListFiles(disk.Folder(), ".", ".tmp").empty());
    EXPECT_FALSE(cached(5).AllPresent());
    // A retry with no room asks again.
    app.log.Clear();
    app.Tap("NoSpacePopup/Retry");
    EXPECT_TRUE(app.RunUntil([&] { return app.Shows("NoSpacePopup/Retry"); }, 5s));
    EXPECT_TRUE(app.log.Has(kPictureFailed));

    disk.Empty();
    app.Tap("NoSpacePopup/Retry");
    EXPECT_TRUE(app.RunUntil([&] { return cached(5).AllPresent(); }, 10s));
    // The level whose picture found no room is in the cache as the host serves it.
    for (const int slot : {0, 1}) {
      EXPECT_TRUE(Same(cached(5).Picture(slot), content / fmt::format("5_{0}.jpg", slot)));
    }
    EXPECT_TRUE(Same(cached(5).Zones(), content / "5_data.json"));
    ASSERT_NO_THROW(journeys::WinLevel(app));
    journeys::GoOn(app);
    journeys::WinLevel(app);
    // The next level comes from the cache alone.
    app.SetOnline(false);
    app.Restart();
    journeys::DeclineOffers(app);
    EXPECT_EQ(LevelLoader::Instance().VisualLevel(), 6);
    EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 6);
    ASSERT_NE(GameState::Instance().Find(4), nullptr);
    EXPECT_TRUE(GameState::Instance().Find(4)->IsCompleted());
    EXPECT_NO_THROW(journeys::WinLevel(app));
  });
}

}  // namespace
