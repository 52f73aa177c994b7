// The level loader's start-up, numbering and preloading.
#include "game/play/level_loader.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/event_controller.h"
#include "game/foundation/game_state.h"
#include "game/foundation/localizable_text.h"
#include "game/foundation/network.h"
#include "game/foundation/notifications_manager.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/play/levels_list_controller.h"
#include "game/play/session/level_controller.h"

namespace {

// The key and the number are set before UpdateValue, so that one update sees both.
void SetLabel(LocalizableText& label, const char* key, int number) {
  label.value = key;
  label.addDataX = std::to_string(number);
  label.UpdateValue();
}

}  // namespace

void LevelLoader::OnStart() {
  startupView->SetEnabled(false);
  _inMenu = true;
  Network::Instance().VisualLevelSetter = {this, &LevelLoader::SetVisualLevel};
  Network::Instance().ChosenProgressFollower = {this, &LevelLoader::FollowChosenProgress};

  // GetFirstNonCompletedLevel below reads these states, so they have to be loaded first.
  GameState::Instance().Load();
  SetVisualLevel(Settings::GetInt(Keys::kCurrentLevel));
  SetInternalLevel(Settings::GetInt(Keys::kTrueCurrentLevel));
  // With no stored count the field keeps its own value, kDefaultLevelCount.
  _levelCount = ClampLevel(Settings::GetInt(Keys::kLevelCount, _levelCount));

  if (LevelController* session = Scene::Find<LevelController>()) {
    session->OnLevelEnded += {this, &LevelLoader::HandleOnLevelEnded};
    session->OnLevelReloaded += {this, &LevelLoader::HandleOnLevelReloaded};
  }
  Log::Info("post VisualLevel = {0} InternalLevel = {1}", _visualLevel, _internalLevel);

  // The level is passed by value, so this routine and the preloads after it keep the stored level
  // even though _internalLevel is replaced below. Whichever finds the content already delivered
  // after its delay ends without a loader.
  StartRoutine(LoadData(_internalLevel, 500ms));
  LoadAdditionLevels();
  // Compares the visual level with the offer's threshold, so it comes after the stored one has
  // been read.
  CastFacebookPopup();
  AnalyticCore::Instance()->CastAppStarrted();
  EnableLevelCanvases(false);

  _internalLevel = GetFirstNonCompletedLevel();
  SetLevelText();
  EventController::AddListener(EventMessage::OnLevelCountUpdated, this,
                               &LevelLoader::OnLevelCountUpdated);
  NotificationsManager::Instance().Init(*this);
}

// An unchanged level, judged after clamping, ends here and leaves the list alone.
void LevelLoader::SetVisualLevel(int level) {
  level = ClampLevel(level);
  if (std::exchange(_visualLevel, level) == level) return;
  if (const auto list = LevelsListController::Instance()) list->OpenLevel(level);
}

// Within the content a level is its own picture index. Past the end the generated index is capped,
// because it can reach the count itself: with 100 levels, level 172 gives 72 ^ 17 = 89, then 89 %
// 90 + 11 = 100, which becomes 99.
int LevelLoader::GetImageByLevel(int level) const {
  if (_levelCount <= 0 || level < _levelCount) return level;
  return std::min(GenerateLevelIndex(level, _levelCount), _levelCount - 1);
}

// The first eleven pictures, which every player has seen, are never used again.
int LevelLoader::GenerateLevelIndex(int level, int levelMax) {
  if (level < 12) return level;
  // The XOR breaks up the order in which pictures return: with levelMax 100, level 100 gives 17
  // and so picture 28, while level 105 gives 20 and picture 31.
  const int shuffled = (level - levelMax) ^ 17;
  const int span = levelMax - 10;
  // A levelMax of 10 makes the span zero, and a remainder by zero is undefined.
  return (span == 0 ? shuffled : shuffled % span) + 11;
}

// Once every level of the content is finished, the first unfinished one lies past its end, among
// the reused pictures: going back to the first level would lose the player's place at each start.
int LevelLoader::GetFirstNonCompletedLevel() const {
  // A level without a state counts as unfinished, so the loop ends at the first gap in the map at
  // the latest.
  const auto states = GameState::Instance().ByLevel();
  for (int level = 0;; ++level) {
    const auto state = states.find(level);
    if (state == states.end() || !state->second.IsCompleted()) return level;
  }
}

// The current level is passed over even when it is unfinished, as after a loss. From the last open
// level the search begins again at 0.
int LevelLoader::GetNextNonCompletedLevel() const {
  const bool isLastOpen = _internalLevel == _visualLevel + kOpenLevels - 1;
  return FirstNonCompletedFrom(isLastOpen ? 0 : _internalLevel + 1);
}

// The fallback can also return a level before the given one: if 50 to 99 of 100 are finished and 7
// is not, a search from 50 gives 7.
int LevelLoader::FirstNonCompletedFrom(int level) const {
  const auto states = GameState::Instance().ByLevel();
  for (; level < _levelCount; ++level) {
    const auto state = states.find(level);
    if (state == states.end() || !state->second.IsCompleted()) return level;
  }
  // Not the first level, which may be finished too: after the last level of a finished content,
  // each next level would be the first one again.
  return GetFirstNonCompletedLevel();
}

void LevelLoader::FollowChosenProgress() {
  SetInternalLevel(GetFirstNonCompletedLevel());
  PrefsHelper::Instance()->SetInt(Keys::kTrueCurrentLevel, _internalLevel);
  SetLevelText();
}

// Levels are indexed from 0 and shown from 1.
void LevelLoader::SetLevelText() {
  SetLabel(*levelText, "GAME_SCREEN_LEVEL", _internalLevel + 1);
  SetLabel(*startLevelBtText, "MAIN_SCREEN_BTN_START", _internalLevel + 1);
}

Routine LevelLoader::LoadData(int level, base::Duration delay) {
  Log::Info("LoadData {0}", level + 1);
  if (delay > 0s) co_await RealTime(delay);
  // Worked out after the wait, so a level count that changed meanwhile is respected. Content
  // numbers start at 1, picture indices at 0.
  const int number = GetImageByLevel(level) + 1;
  if (FindContent(number)) co_return;

  const auto loader = std::make_shared<LevelDataLoader>(*this, number);
  // The handlers are attached before the start, so that no event can be missed.
  loader->OnLoadColmlete += {this, &LevelLoader::HandleOnLoadComplete};
  loader->OnLoadFailed += {this, &LevelLoader::HandleOnLoadFailed};
  loader->OnWebLoading += {this, &LevelLoader::HandleOnWebLoading};
  loader->StartLoad();
}

// Can be called repeatedly, since a level whose content is there by the end of its delay is not
// loaded again. The delays spread out the work, with the current level first.
void LevelLoader::LoadAdditionLevels() {
  StartRoutine(LoadData(_internalLevel, 100ms));
  StartRoutine(LoadData(_internalLevel + 1, 300ms));
  StartRoutine(LoadData(_internalLevel + 2, 700ms));
}

void LevelLoader::RemoveOldLevels() {
  std::erase_if(_levelsData, [&](const LevelData& data) { return data.levelInd < _visualLevel; });
}

// The pointer leads into _levelsData, so adding or erasing an entry can invalidate it; use it at
// once.
const LevelData* LevelLoader::FindContent(int number) const {
  const auto found = std::ranges::find(_levelsData, number, &LevelData::levelInd);
  return found == _levelsData.end() ? nullptr : &*found;
}

// Two loaders can run for the same number, and the first result stays. Nothing starts from here:
// OnUpdate looks for the content in each frame while a start waits.
void LevelLoader::HandleOnLoadComplete(const LevelData& data) {
  if (!FindContent(data.levelInd)) _levelsData.push_back(data);
}

void LevelLoader::OnLevelCountUpdated(int newCount) {
  if (newCount <= 0) return;
  // Has to be taken before the count changes, because the picture of a level past the end depends
  // on it.
  const int awaited = CurrentContentNumber();
  const int oldCount = std::exchange(_levelCount, ClampLevel(newCount));
  if (_levelCount > oldCount) {
    Log::Error("Изменилось levelCount = {0}", oldCount);
    // A player among the reused pictures is taken back to the first new level: at 105, when the
    // count grows from 100 to 120, the internal level becomes 100. A player already at 100 stays
    // there, but gets its own picture in place of a reused one.
    if (oldCount < _internalLevel) {
      _internalLevel = oldCount;
      Log::Error("Установлене новый индекс = {0}", _internalLevel);
      // The menu's button would still offer the level past the old end.
      SetLevelText();
      LoadAdditionLevels();
    }
  }
  // Another count can give the level other pictures, which nobody has asked for yet.
  if (_inLoad && CurrentContentNumber() != awaited) Retry(_quickRetry, 100ms);
  if (const auto list = LevelsListController::Instance()) list->Refresh();
}
