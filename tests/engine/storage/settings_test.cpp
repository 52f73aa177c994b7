/*
 * Checks that settings survive restarts, kills, a full disk and a damaged file. Tests write
 * through Settings, then restart the engine or open settings.db with their own Database, so that
 * they see what reached the disk and not what is still in memory. The data directory outlives each
 * restart within a test.
 */
#include "engine/storage/settings.h"

#include <csignal>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/database.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/full_disk.h"

namespace engine {
namespace {

using support::TestEngine;

TEST(Settings, KeepTheirTypesAcrossRuns) {
  TestEngine engine;
  Settings::SetInt("number", -7);
  Settings::SetString("text", "12");
  Settings::SetInt("deleted", 1);
  Settings::Save();
  // The deletion follows the save, so the restart has to carry it to the disk by itself.
  Settings::DeleteKey("deleted");
  engine.Restart();
  EXPECT_EQ(Settings::GetInt("number"), -7);
  EXPECT_EQ(Settings::GetString("text"), "12");
  // A string is not parsed as a number, even when it holds "12": the fallback comes back.
  EXPECT_EQ(Settings::GetInt("text", 5), 5);
  EXPECT_FALSE(Settings::HasKey("deleted"));
  Settings::DeleteAll();
  engine.Restart();
  EXPECT_FALSE(Settings::HasKey("number"));
}

// A save writes its keys several to a statement: each key is kept once, with its latest value.
TEST(Settings, ASaveOfManyKeysKeepsEachOnceWithItsLatestValue) {
  TestEngine engine;
  const auto key = [](int number) { return fmt::format("key{0}", number); };
  for (int number = 0; number < 20; ++number) Settings::SetInt(key(number), number);
  ASSERT_TRUE(Settings::Save());
  // Even keys change from integer to string, which must replace the old row and not add another.
  for (int number = 0; number < 20; number += 2) Settings::SetString(key(number), key(number));
  Settings::DeleteKey(key(19));
  Settings::SetInt(key(20), 20);
  ASSERT_TRUE(Settings::Save());
  // Twenty keys less key19 plus key20 make twenty rows; a duplicate would raise the count.
  EXPECT_EQ(base::Database(engine.dataDir / "settings.db")
                .Run("SELECT COUNT(*) FROM settings WHERE key LIKE 'key%'")[0][0],
            base::Value(std::int64_t{20}));
  engine.Restart();
  for (int number = 0; number < 19; number += 2)
    EXPECT_EQ(Settings::GetString(key(number)), key(number));
  for (int number = 1; number < 19; number += 2) EXPECT_EQ(Settings::GetInt(key(number)), number);
  EXPECT_FALSE(Settings::HasKey(key(19)));
  EXPECT_EQ(Settings::GetInt(key(20)), 20);
}

TEST(Settings, AKillKeepsWhatWasSavedAndNothingOfAnUnfinishedGroup) {
  TestEngine engine;
  // The block below runs in a child process, which must open the database itself, so the engine
  // here lets go of it first.
  engine.Quit();
  const auto writeAndDie = [&] {
    engine.Start();
    Settings::SetInt("saved", 1);
    Settings::Save();
    Settings::SaveAsOne([] {
      Settings::SetInt("half", 1);
      // Inside a group this save is not final: the group counts only once its function has
      // returned.
      Settings::Save();
      // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save.
      std::raise(SIGKILL);
    });
  };
  EXPECT_EXIT(writeAndDie(), testing::KilledBySignal(SIGKILL), "");
  engine.Start();
  EXPECT_TRUE(Settings::HasKey("saved"));
  EXPECT_FALSE(Settings::HasKey("half"));
}

TEST(Settings, AFailedSaveSaysSoKeepsTheEarlierValueAndCanBeRepeated) {
  TestEngine engine;
  const auto onDevice = [&] {
    return base::Database(engine.dataDir / "settings.db").Run("SELECT value FROM settings")[0][0];
  };
  Settings::SetString("key", "old");
  ASSERT_TRUE(Settings::Save());
  Settings::SetString("key", "new");
  {
    const support::FullDisk full;
    EXPECT_FALSE(Settings::Save());
  }
  EXPECT_EQ(onDevice(), base::Value("old"));
  // The failed save kept the new value pending, so repeating it needs no second SetString.
  EXPECT_TRUE(Settings::Save());
  EXPECT_EQ(onDevice(), base::Value("new"));
}

TEST(Settings, ADamagedFileIsSetAside) {
  TestEngine engine;
  engine.Quit();
  const std::string noise(5000, 'x');
  base::WriteFile(engine.dataDir / "settings.db", noise);
  // Its log as well: the log would otherwise give back the pages that it holds.
  base::WriteFile(engine.dataDir / "settings.db-wal", noise);
  engine.Start();
  Settings::SetInt("key", 1);
  EXPECT_TRUE(Settings::Save());
  // The damaged bytes are kept unchanged under a new name while a fresh database takes their
  // place.
  EXPECT_EQ(base::ReadText(engine.dataDir / "settings.db.damaged-1"), noise);
}

}  // namespace
}  // namespace engine
