// Asks the player which progress to keep: the device's or the server's. Main thread.
#pragma once

#include <string>

#include "game/foundation/prelude.h"

class UserDataConflictResolver : public Component {
 public:
  // Hears the visual level and the level states that were chosen.
  using Callback = base::Delegate<int, const std::string&>;

  // "Current" is the device's side and "loaded" the server's.
  void ResolveUserData(int currentDataLevel, int loadedDataLevel, std::string currentLevelsData,
                       std::string loadedLevelsData, const Callback& callback);
  void StayWithCurrentData(const Callback& callback);
  void ReplaceData(const Callback& callback);
  static void AddVariablesInText(Object& popup, const std::string& value1,
                                 const std::string& value2);

  // Each is a Popup with two buttons, the first for the side that is further, and four localized
  // texts: a title, the question, and the two buttons' labels.
  Template merge1Popup;  // the server is further
  Template merge2Popup;  // the device is

 private:
  struct Progress {
    int level = 0;
    std::string levelsData;
  };

  Progress _current;
  Progress _loaded;
};
