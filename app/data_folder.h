// The folder that holds everything a player's game keeps. Only its owner may enter it, and only one
// game at a time: it is locked for as long as this lives. Made on the thread that runs main(),
// before the run begins.
#pragma once

#include "base/files.h"

namespace app {

class DataFolder {
 public:
  // Makes the folder if need be. Throws std::runtime_error, with a line for the player.
  explicit DataFolder(const base::Path& path);
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  ~DataFolder();

  // $XDG_DATA_HOME/lookalike. Throws when the user has no home.
  static base::Path Usual();

  const base::Path& Path() const { return _path; }

 private:
  base::Path _path;
  int _lock = -1;
};

}  // namespace app
