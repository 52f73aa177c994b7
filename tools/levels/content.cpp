#include "tools/levels/content.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "base/files.h"

namespace levels {
namespace {

constexpr int kBuiltinLevels = 3;
constexpr char kLevelFolder[] = "trux/5-9b";
constexpr char kVersionFolder[] = "wuj";
constexpr char kCatalog[] = "__catalog__.txt";

// Every file of one level, in the order in which they are written.
std::vector<base::Path> FilesOf(const ContentOptions& options, int number) {
  const base::Path hosted = options.content / kLevelFolder;
  std::vector<base::Path> files{
      hosted / fmt::format("{}_0.jpg", number), hosted / fmt::format("{}_1.jpg", number),
      hosted / fmt::format("{}_preview.jpg", number), hosted / fmt::format("{}_data.json", number)};
  if (number <= kBuiltinLevels) {
    files.insert(files.end(), {options.builtin / fmt::format("img5_{}_0.jpg", number),
                               options.builtin / fmt::format("img5_{}_1.jpg", number),
                               options.builtin / fmt::format("json5_{}_data.json", number)});
  }
  return files;
}

void WriteLevel(const ContentOptions& options, int number, const Level& level) {
  const std::string zones = ZoneFile(level.zones);
  const std::string_view contents[] = {level.pictures[0], level.pictures[1], level.preview, zones,
                                       level.pictures[0], level.pictures[1], zones};
  const std::vector<base::Path> files = FilesOf(options, number);
  for (size_t i = 0; i < files.size(); ++i) base::WriteFile(files[i], contents[i]);
}

// New pictures beside an old zone file would be unplayable, and a level left from an earlier run
// would hide that this one could not be made; so a failure takes all of the level's files away.
void MakeAndWriteLevel(const ContentOptions& options, int number, Glyphs& glyphs) {
  try {
    WriteLevel(options, number, MakeLevel(number, glyphs));
  } catch (...) {
    for (const base::Path& file : FilesOf(options, number)) base::RemoveFile(file);
    throw;
  }
}

}  // namespace

void WriteContent(const ContentOptions& options, const std::function<void(int)>& onProgress) {
  Glyphs glyphs(options.font);
  // Until the run succeeds, the count promises no level, also not one of an earlier run.
  base::RemoveFile(options.content / kLevelFolder / "images.json");
  std::atomic<int> next = 1;
  std::mutex progressMutex;
  int finished = 0;
  const auto work = [&] {
    try {
      for (int number = next++; number <= options.count; number = next++) {
        MakeAndWriteLevel(options, number, glyphs);
        const std::lock_guard lock(progressMutex);
        onProgress(++finished);
      }
    } catch (...) {
      next = options.count + 1;
      throw;
    }
  };
  std::vector<std::future<void>> workers(std::max(1u, std::thread::hardware_concurrency()));
  for (auto& worker : workers) worker = std::async(std::launch::async, work);
  for (auto& worker : workers) worker.get();

  const std::string version = fmt::format("{{\"version\": {}}}\n", kContentVersion);
  base::WriteFile(options.builtin / "version.json", version);
  WriteCatalog(options.builtin);
  base::WriteFile(options.content / kVersionFolder / "version.json", version);
  // Last, so that it never promises a level that is not there.
  base::WriteFile(options.content / kLevelFolder / "images.json",
                  fmt::format("{{\"count\": {}}}\n", options.count));
}

void WriteCatalog(const std::filesystem::path& builtin) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(builtin)) {
    const std::string name = entry.path().lexically_relative(builtin).generic_string();
    if (entry.is_regular_file() && name != kCatalog) names.push_back(name);
  }
  std::ranges::sort(names);
  base::WriteFile(builtin / kCatalog, fmt::format("{}\n", fmt::join(names, "\n")));
}

}  // namespace levels
