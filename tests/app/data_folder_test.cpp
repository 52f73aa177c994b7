#include "app/data_folder.h"

#include <string>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "base/clock.h"
#include "base/database.h"
#include "base/files.h"
#include "base/log.h"
#include "base/log_file.h"
#include "tests/support/test_run.h"

namespace {

// In octal, as the player would read it.
std::string ModeOf(const base::Path& path) {
  struct stat facts{};
  if (stat(path.c_str(), &facts) != 0) return "missing";
  return fmt::format("{:o}", facts.st_mode & 07777);
}

// The mask that a player's shell usually hands the game, put back when the test ends.
class UsualMask {
 public:
  UsualMask() : _before(umask(022)) {}
  UsualMask(const UsualMask&) = delete;
  UsualMask& operator=(const UsualMask&) = delete;
  ~UsualMask() { umask(_before); }

 private:
  mode_t _before;
};

TEST(DataFolder, OnlyTheOwnerReadsWhatTheGameMakesAndAFolderThatWasThereKeepsItsMode) {
  const struct {
    std::string name;
    // Made before the game starts, with this mode; empty for a folder that the game makes.
    std::string existing;
    std::string folder;
    // Folders that the game makes on the way to it.
    std::vector<std::string> onTheWay;
  } cases[] = {
      {"new folder", "", "made/on/the/way", {"made", "made/on", "made/on/the"}},
      {"existing folder open to all", "755", "shared", {}},
      {"existing folder open to the group", "770", "team", {}},
  };
  for (const auto& [name, existing, folder, onTheWay] : cases) {
    SCOPED_TRACE(name);
    const UsualMask mask;
    const support::TempDir dir;
    const base::Path data = dir / folder;
    if (!existing.empty()) {
      ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
      ASSERT_EQ(chmod(data.c_str(), std::stoul(existing, nullptr, 8)), 0);
    }

    const app::DataFolder opened(data);
    const base::ManualClock clock;
    const base::LogFile log(data / "log.txt", clock, /*echo=*/false);
    base::Log::Info("a line for the file");
    base::Database database(data / "settings.db");
    database.Run("CREATE TABLE settings(key TEXT PRIMARY KEY, value)");
    database.Run("INSERT INTO settings VALUES ('sounds', 1)");
    base::WriteFile(data / "cache/level_1_0.jpg", "picture");

    EXPECT_EQ(ModeOf(data), existing.empty() ? "700" : existing);
    for (const std::string& made : onTheWay) EXPECT_EQ(ModeOf(dir / made), "700") << made;
    EXPECT_EQ(ModeOf(data / "cache"), "700");
    for (const char* file : {"settings.db", "settings.db-wal", "settings.db-shm", "log.txt",
                             "cache/level_1_0.jpg", "lock"}) {
      EXPECT_EQ(ModeOf(data / file), "600") << file;
    }
  }
}

}  // namespace
