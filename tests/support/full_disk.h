// Disks with no room. FullDisk refuses every write of the process, which is enough to see that a
// failure is reported. SmallDisk is a real filesystem of its own that fills up: a write that finds
// no room fails with "no space left on device", and one that finds a little gets part of its bytes
// in, as on a device. Main thread of the test.
#pragma once

#include <csignal>
#include <cstddef>
#include <functional>

#include <sys/resource.h>

#include "base/files.h"

namespace support {

// While it lives, no file of the process can be written or grown.
class FullDisk {
 public:
  FullDisk() {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &_usual);
    const rlimit none{0, _usual.rlim_max};
    setrlimit(RLIMIT_FSIZE, &none);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  ~FullDisk() { setrlimit(RLIMIT_FSIZE, &_usual); }

 private:
  rlimit _usual{};
};

// A filesystem of `size` bytes in memory, mounted over a folder in a set of mounts that only this
// process and its children see, so that the kernel takes it away with them however they end. Make
// it in a process of one thread, such as the body of RunInChild().
class SmallDisk {
 public:
  // Throws std::system_error, saying why, when the process may not mount one.
  SmallDisk(base::Path folder, std::size_t size);
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk();

  // The folder on the disk that is free for the test; the disk's own filler lies beside it.
  base::Path Folder() const { return _mount / "free"; }

  // Takes all the room but `left` bytes, which is rounded up to whole pages.
  void Fill(std::size_t left = 0);
  // Gives back what Fill() took.
  void Empty();
  std::size_t FreeBytes() const;
  std::size_t FilledBytes() const;

 private:
  base::Path _mount;
};

// Runs `body` in a child process, with the child's failures and skips reported as this test's
// own. The child dies with the test.
void RunInChild(const std::function<void()>& body);

}  // namespace support
