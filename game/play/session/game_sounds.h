// Answers what happens in the game with short sounds over a quiet loop, as far as the "sounds" and
// "music" settings allow. All of it is synthesised here. Main thread.
#pragma once

#include <array>

#include "engine/graphics/audio.h"
#include "game/foundation/prelude.h"

class GameSounds : public Component {
 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  struct Bank {
    engine::Sound press, miss, hint, win, loss, music;
    // Each find of a level sounds a step higher.
    std::array<engine::Sound, 8> finds;
  };

  static Bank Compose();
  Routine Load();
  void OnFind();
  void OnMiss() { Play(_bank.miss); }
  static void Play(const engine::Sound& sound);

  Bank _bank;
  std::size_t _finds = 0;
};
