// Reads the files that ship inside the app. Main thread; the reading itself is done by a worker.
//
// A read gives nothing when it fails, which is logged, and when it is cancelled, which is not.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/event.h"
#include "base/task.h"

namespace Tavro::Engine {
namespace StreamingAssets {

class PathUtil {
 public:
  // A path that is rooted, or that starts with the root, stays as it is.
  static std::string GetFullPath(const std::string& root, const std::string& path);
};

}  // namespace StreamingAssets

class IStreamingAssetsReader {
 public:
  virtual ~IStreamingAssetsReader() = default;

  virtual bool IsInitialized() const = 0;
  virtual base::Routine Initialize(std::string streamingAssetsPath) = 0;
  virtual base::Task<std::optional<std::string>> ReadTextAsync(std::string fullPath,
                                                               std::stop_token cancellation) = 0;
  virtual base::Task<std::optional<base::Bytes>> ReadBytesAsync(std::string fullPath,
                                                                std::stop_token cancellation) = 0;
  virtual std::string GetFullPath(const std::string& path) const = 0;
};

class AndroidStreamingAssetsReader final : public IStreamingAssetsReader {
 public:
  bool IsInitialized() const override { return _catalog.has_value(); }
  // A second call with the same root waits for the first one's catalog.
  base::Routine Initialize(std::string streamingAssetsPath) override;
  base::Task<std::optional<std::string>> ReadTextAsync(std::string fullPath,
                                                       std::stop_token cancellation) override;
  base::Task<std::optional<base::Bytes>> ReadBytesAsync(std::string fullPath,
                                                        std::stop_token cancellation) override;
  std::string GetFullPath(const std::string& path) const override;

  // The files that the folder says it has. Reads do not consult it.
  const std::optional<std::vector<std::string>>& Catalog() const { return _catalog; }

 private:
  base::Routine LoadCatalog();

  std::optional<std::string> _streamingAssetsPath;
  std::optional<std::vector<std::string>> _catalog;
};

// The run's one reader. Paths are relative to the built-in folder, and the first use initializes.
class StreamingAssetsReader {
 public:
  static bool IsInitialized();
  static IStreamingAssetsReader& GetInstance();
  // The callback runs when the catalog has been loaded; reads need not wait for that.
  static void Initialize(base::Delegate<> callback = {});

  static std::string GetFullPath(const std::string& path);
  static base::Task<std::optional<std::string>> ReadTextAsync(const std::string& path,
                                                              std::stop_token cancellation = {});
  static base::Task<std::optional<base::Bytes>> ReadBytesAsync(const std::string& path,
                                                               std::stop_token cancellation = {});

 private:
  static base::Routine InternalInitializeAsync(base::Delegate<> callback);
};

}  // namespace Tavro::Engine
