// Each file that the game writes in its data folder is in turn emptied, cut short and filled with
// noise. The game still starts and plays.
#include <filesystem>
#include <set>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "game/play/level_loader.h"
#include "tests/journeys/journey.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using support::TestApp;

enum class Damage { Empty, CutShort, Noise };

void Spoil(const base::Path& file, Damage damage, std::mt19937_64& random) {
  std::string bytes = base::ReadText(file).value_or("");
  switch (damage) {
    case Damage::Empty:
      bytes.clear();
      break;
    case Damage::CutShort:
      bytes.resize(bytes.size() / 2);
      break;
    case Damage::Noise:
      for (char& byte : bytes) byte = static_cast<char>(random());
      if (bytes.empty()) bytes.assign(64, static_cast<char>(random()));
      break;
  }
  base::WriteFile(file, bytes);
}

// Every file below the folder, by its name relative to it.
std::vector<base::Path> FilesIn(const base::Path& folder) {
  std::vector<base::Path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder));
  }
  std::ranges::sort(files);
  return files;
}

// The name with its numbers left out.
std::string KindOf(const base::Path& name) {
  std::string kind = name.string();
  std::erase_if(kind, [](char c) { return c >= '0' && c <= '9'; });
  return kind;
}

TEST(DamagedDataFolder, TheGameStartsAndPlaysWhateverFileIsSpoilt) {
  std::mt19937_64 random = journeys::JourneyRandom();
  // The short run spoils one file of each kind, the long one every file; each all three ways.
  const bool everyFile = journeys::JourneyLength(1) >= 3;
  TestApp app{{.level = 3}};
  // A folder with every kind of file in it: progress, caches, previews, medals, the logs.
  journeys::WinLevel(app);
  journeys::GoOn(app);
  app.Player().OpenList();
  app.Advance(5s);
  app.Quit();
  const support::TempDir pristine;
  fs::copy(app.dataDir.Path(), pristine.Path(), fs::copy_options::recursive);
  const std::vector<base::Path> files = FilesIn(pristine.Path());
  ASSERT_GT(files.size(), 5U);

  int spoilt = 0;
  std::set<std::string> kinds;
  for (const base::Path& name : files) {
    // The short run takes one file of each kind: one cached picture, one preview.
    if (!everyFile && !kinds.insert(KindOf(name)).second) continue;
    ++spoilt;
    for (const Damage damage : {Damage::Empty, Damage::CutShort, Damage::Noise}) {
      SCOPED_TRACE(fmt::format("{0}, damage {1}", name.string(), static_cast<int>(damage)));
      fs::remove_all(app.dataDir.Path());
      fs::copy(pristine.Path(), app.dataDir.Path(), fs::copy_options::recursive);
      Spoil(app.dataDir / name, damage, random);
      app.Restart();
      journeys::DeclineOffers(app);
      // Only the settings, in their file and its log, hold the progress; everything else can be
      // had again.
      if (!name.string().starts_with("settings.db")) {
        EXPECT_EQ(LevelLoader::Instance().VisualLevel(), 4);
      }
      ASSERT_NO_THROW(journeys::WinLevel(app));
      app.Quit();
    }
  }
  fmt::print("{0} of {1} files, each spoilt three ways\n", spoilt, files.size());
}

}  // namespace
