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

struct File {
  base::Path path;
  std::string_view bytes;
};

// New pictures beside an old zone file would be unplayable, so a failure takes all the files away.
void WriteTogether(const std::vector<File>& files) {
  try {
    for (const File& file : files) base::WriteFile(file.path, file.bytes);
  } catch (...) {
    for (const File& file : files) base::RemoveFile(file.path);
    throw;
  }
}

void WriteLevel(const ContentOptions& options, int number, const Level& level) {
  const std::string zones = ZoneFile(level.zones);
  const base::Path hosted = options.content / kLevelFolder;
  std::vector<File> files{{hosted / fmt::format("{}_0.jpg", number), level.pictures[0]},
                          {hosted / fmt::format("{}_1.jpg", number), level.pictures[1]},
                          {hosted / fmt::format("{}_preview.jpg", number), level.preview},
                          {hosted / fmt::format("{}_data.json", number), zones}};
  if (number <= kBuiltinLevels) {
    files.insert(files.end(),
                 {{options.builtin / fmt::format("img5_{}_0.jpg", number), level.pictures[0]},
                  {options.builtin / fmt::format("img5_{}_1.jpg", number), level.pictures[1]},
                  {options.builtin / fmt::format("json5_{}_data.json", number), zones}});
  }
  WriteTogether(files);
}

}  // namespace

void WriteContent(const ContentOptions& options, const std::function<void(int)>& onProgress) {
  Glyphs glyphs(options.font);
  std::atomic<int> next = 1;
  std::mutex progressMutex;
  int finished = 0;
  const auto work = [&] {
    try {
      for (int number = next++; number <= options.count; number = next++) {
        WriteLevel(options, number, MakeLevel(number, glyphs));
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
