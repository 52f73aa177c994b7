/*
 * Feeds a mixer's samples to SDL: the constructor opens the default device and starts it, SDL then
 * calls Fill for each buffer, and the destructor closes it. A device number of 0 means none is
 * open.
 */
#include "engine/sdl/speaker.h"

#include <SDL.h>

#include "base/log.h"

namespace engine {
namespace {

constexpr Uint16 kSamplesPerCall = 512;

void Fill(void* audio, Uint8* stream, int bytes) {
  // SDL counts in bytes: 2048 of them are 512 mono floats.
  static_cast<Audio*>(audio)->Mix({reinterpret_cast<float*>(stream), bytes / sizeof(float)});
}

}  // namespace

Speaker::Speaker(Audio& audio) {
  const SDL_AudioSpec format{.freq = Audio::kSampleRate,
                             .format = AUDIO_F32SYS,
                             .channels = 1,
                             .samples = kSamplesPerCall,
                             .callback = &Fill,
                             .userdata = &audio};
  // Opening a device that is not there makes the system's sound library fill the terminal.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && SDL_GetNumAudioDevices(0) != 0) {
    _device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
  }
  if (_device != 0) {
    SDL_PauseAudioDevice(_device, 0);
  } else {
    base::Log::Info("No sound device: the game runs silent");
  }
}

Speaker::~Speaker() {
  // Closing waits for a running Fill, so the mixer may go afterwards.
  if (_device != 0) SDL_CloseAudioDevice(_device);
}

}  // namespace engine
