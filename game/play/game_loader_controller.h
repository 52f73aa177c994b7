// The loader scene's one component: it wakes the remote configuration and the social network, then
// brings in the main scene. Main thread.
#pragma once

#include <string>

#include "game/foundation/prelude.h"

class GameLoaderController : public Component {
 public:
  explicit GameLoaderController(std::string mainScene) : _mainScene(std::move(mainScene)) {}

  // The game stands still while the social network's screens cover it.
  static void OnHideEngine(bool isGameShown);

 protected:
  void OnCreate() override;

 private:
  void InitCallback();
  Routine StartLoad();

  std::string _mainScene;
};
