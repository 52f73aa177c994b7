// Plays a mixer on the sound device for as long as it lives, or stays silent when there is none.
// Made on a thread that the window starts for it, and destroyed on the main thread; the device asks
// for samples on a thread of its own.
#pragma once

#include <cstdint>

#include "engine/graphics/audio.h"

namespace engine {

class Speaker {
 public:
  explicit Speaker(Audio& audio);
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  ~Speaker();

 private:
  std::uint32_t _device = 0;
};

}  // namespace engine
