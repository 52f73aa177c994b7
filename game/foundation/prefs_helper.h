// Writes the settings that must not be lost. Each write is saved at once; when the device is full,
// the player is told, and the save is tried again from the popup's button. Main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/prelude.h"

namespace engine {
class Popup;
}

class PrefsHelper : public Component {
 public:
  // Empty when the scene holds none.
  static Handle<PrefsHelper> Instance();

  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string value);
  int GetInt(std::string_view key, int defaultValue) const;
  // All that `writes` writes reaches the device together, or none of it does.
  void SaveAsOne(const std::function<void()>& writes);

  // Queues a write that found no room, and opens the popup unless it is open.
  void CastNoSpacePopup(std::function<void()> retry);
  void CastAllCalbacks();

  // A Popup whose first button runs the retries.
  Template NoSpacePopupTemplate;

 protected:
  void OnStart() override { Owner().KeepAcrossScenes(); }

 private:
  void Verify(bool saved);
  void OnRetryClick();

  std::vector<std::function<void()>> _callbacks;
  Handle<engine::Popup> _noSpacePopup;
};
