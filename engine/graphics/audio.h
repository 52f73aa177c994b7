// Sound output: short sounds over one loop. The game calls it on the main thread, and the sound
// device, when there is one, on its own.
#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace engine {

// Mono samples from -1 to 1, at Audio::kSampleRate.
using Sound = std::shared_ptr<const std::vector<float>>;

class Audio {
 public:
  static constexpr int kSampleRate = 22050;

  // The run's one mixer.
  static Audio& Output();

  // Takes the place of the oldest sound when too many are playing.
  void Play(Sound sound);
  // Null for none. The loop that is already playing goes on undisturbed.
  void SetLoop(Sound loop);

  // Fills `out` with what comes next.
  void Mix(std::span<float> out);

 private:
  struct Voice {
    Sound sound;
    std::size_t played = 0;
  };

  std::mutex _mutex;
  std::vector<Voice> _voices;
  Voice _loop;
};

}  // namespace engine
