// What the services' tests put in place of the screens above them. Main thread.
#pragma once

#include "engine/storage/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node.h"
#include "engine/ui/popup.h"
#include "game/foundation/level_loader_state.h"
#include "game/foundation/settings_keys.h"

namespace support {

// A level loader that stays in the menu, at the visual level of the settings.
class MenuOnly final : public LevelLoaderState {
 public:
  int VisualLevel() const override { return engine::Settings::GetInt(Keys::kCurrentLevel); }
  bool InMenu() const override { return true; }
};

// The no-space popup, with its one button "Retry", above every other popup.
inline void NoRoom(engine::Object& root) {
  root.Add<engine::Canvas>(6);
  root.Add<engine::Popup>();
  engine::Build(root, {engine::Node("Retry").Size(300, 200).With<engine::Button>()});
}

}  // namespace support
