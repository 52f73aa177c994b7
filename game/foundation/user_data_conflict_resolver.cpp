/*
 * Shows one of two popups, chosen by which side has the higher level, and hands the level and
 * level data that the player picks to the caller's callback. Both sides are stored in the
 * component before the popup opens, because the answer comes with a later click. The callback is
 * copied into the click handlers for the same reason, and runs once a button is pressed.
 */
#include "game/foundation/user_data_conflict_resolver.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/popup.h"
#include "game/foundation/level_loader_state.h"
#include "game/foundation/localizable_text.h"

using engine::Popup;

void UserDataConflictResolver::ResolveUserData(int currentDataLevel, int loadedDataLevel,
                                               std::string currentLevelsData,
                                               std::string loadedLevelsData,
                                               const Callback& callback) {
  _current = {currentDataLevel, std::move(currentLevelsData)};
  _loaded = {loadedDataLevel, std::move(loadedLevelsData)};
  // Equal levels count as the device being further: with 12 and 12 this is false and merge2Popup
  // is shown.
  const bool serverIsFurther = _current.level < _loaded.level;
  const Handle<Popup> popup = Popup::Create(serverIsFurther ? merge1Popup : merge2Popup);

  // The player knows a progress by how many levels of the list it opens.
  const auto [behind, further] = std::minmax(_current.level, _loaded.level);
  AddVariablesInText(popup->Owner(), std::to_string(further + LevelLoaderState::kOpenLevels),
                     std::to_string(behind + LevelLoaderState::kOpenLevels));

  const auto buttons = popup->Owner().FindAllInChildren<engine::Button>(true);
  const auto offer = [&](std::size_t button, auto choice) {
    buttons.at(button)->Clicked += {this, [this, popup, choice, callback] {
                                      popup->Hide();
                                      (this->*choice)(callback);
                                    }};
  };
  // The first button belongs to the side that is further. With the device at 5 and the server at
  // 9, button 0 replaces the data and button 1 keeps it; with 9 and 5 it is the other way round.
  offer(serverIsFurther ? 0 : 1, &UserDataConflictResolver::ReplaceData);
  offer(serverIsFurther ? 1 : 0, &UserDataConflictResolver::StayWithCurrentData);
  popup->Show();
}

void UserDataConflictResolver::StayWithCurrentData(const Callback& callback) {
  Log::Info("STAY WITH LOCAL DATA");
  callback(_current.level, _current.levelsData);
}

void UserDataConflictResolver::ReplaceData(const Callback& callback) {
  Log::Info("SWITCH TO SERVER DATA");
  callback(_loaded.level, _loaded.levelsData);
}

// The order of the texts in the popup matters: text 1 takes both numbers, text 2 the greater and
// text 3 the smaller, in step with the buttons in ResolveUserData().
void UserDataConflictResolver::AddVariablesInText(Object& popup, const std::string& value1,
                                                  const std::string& value2) {
  const auto texts = popup.FindAllInChildren<LocalizableText>(true);
  texts.at(1)->addDataX = value1;
  texts.at(1)->addDataY = value2;
  texts.at(2)->addDataX = value1;
  texts.at(3)->addDataX = value2;
  for (const auto& text : texts) text->UpdateValue();
}
