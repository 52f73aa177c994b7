// The folder that holds everything a player's game keeps. Only one game at a time may use it: it is
// locked for as long as this lives. What the game makes in it, and the folder itself when the game
// makes it, only their owner may read. Made on the thread that runs main(), before any other
// thread starts, since it sets the process's file mode mask.
#pragma once

#include "base/files.h"

namespace app {

class DataFolder {
 public:
  // Makes the folder if need be, and from then on keeps every file and folder that the process
  // makes to its owner. Throws std::runtime_error, with a line for the player.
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
