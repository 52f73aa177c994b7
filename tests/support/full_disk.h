// While it lives, no file of the process can be written, as on a disk with no room.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace support {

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

}  // namespace support
