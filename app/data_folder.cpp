#include "app/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {
namespace {

[[noreturn]] void ThrowUnwritable(const base::Path& path, int error) {
  throw std::runtime_error(fmt::format(
      "cannot write to the data folder {0} ({1}); make it writable or name another with --data-dir",
      path.string(), std::generic_category().message(error)));
}

base::Path Absolute(const base::Path& path) {
  if (path.empty()) {
    throw std::runtime_error("the data folder has no name; name one with --data-dir");
  }
  std::error_code error;
  base::Path absolute = std::filesystem::absolute(path, error);
  if (error) ThrowUnwritable(path, error.value());
  return absolute;
}

}  // namespace

DataFolder::DataFolder(const base::Path& path) : _path(Absolute(path)) {
  // Whatever the game makes from here on, in this folder or on the way to it, only its owner may
  // read: SQLite, the log's rotation and the local hosts make files of their own, and this reaches
  // them all. A folder that is already there keeps its mode: it may be the player's home, or one
  // shared with others on purpose.
  umask(S_IRWXG | S_IRWXO);
  std::error_code error;
  std::filesystem::create_directories(_path, error);
  if (error) ThrowUnwritable(_path, error.value());
  if (access(_path.c_str(), R_OK | W_OK | X_OK) != 0) ThrowUnwritable(_path, errno);

  // The system lets go of the lock however the game ends.
  _lock = open((_path / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (_lock < 0) ThrowUnwritable(_path, errno);
  if (flock(_lock, LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    close(_lock);
    if (cause != EWOULDBLOCK) ThrowUnwritable(_path, cause);
    throw std::runtime_error(fmt::format(
        "another game is using the data folder {0}; close it or name another with --data-dir",
        _path.string()));
  }
}

DataFolder::~DataFolder() { close(_lock); }

base::Path DataFolder::Usual() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && base::Path(data).is_absolute()) return base::Path(data) / "lookalike";
  const char* home = std::getenv("HOME");
  if (home && *home) return base::Path(home) / ".local/share/lookalike";
  throw std::runtime_error("HOME is not set; name a data folder with --data-dir");
}

}  // namespace app
