/*
 * Adds up to eight one-shot voices onto a loop, sample by sample, and clamps the sum. One mutex
 * guards the voices and their positions, since playing and mixing may happen on different threads.
 */
#include "engine/graphics/audio.h"

#include <algorithm>

#include "base/runtime.h"

namespace engine {
namespace {

constexpr std::size_t kMaxVoices = 8;

}  // namespace

Audio& Audio::Output() { return base::Slot<Audio>(); }

void Audio::Play(Sound sound) {
  if (!sound) return;
  const std::lock_guard lock(_mutex);
  // Voices are appended, so the first is the oldest.
  if (_voices.size() == kMaxVoices) _voices.erase(_voices.begin());
  _voices.push_back({std::move(sound)});
}

void Audio::SetLoop(Sound loop) {
  const std::lock_guard lock(_mutex);
  // Compares pointers, not samples: an equal copy starts from the beginning.
  if (loop != _loop.sound) _loop = {std::move(loop)};
}

void Audio::Mix(std::span<float> out) {
  const std::lock_guard lock(_mutex);
  // An empty loop would make the modulo below divide by zero.
  const bool loops = _loop.sound && !_loop.sound->empty();
  for (float& sample : out) {
    sample = loops ? (*_loop.sound)[_loop.played++ % _loop.sound->size()] : 0;
    for (Voice& voice : _voices) {
      if (voice.played < voice.sound->size()) sample += (*voice.sound)[voice.played++];
    }
    sample = std::clamp(sample, -1.0F, 1.0F);
  }
  std::erase_if(_voices, [](const Voice& voice) { return voice.played == voice.sound->size(); });
}

}  // namespace engine
